/*
 * Runs the engine against the simulator's market service over a real loopback socket, in one
 * thread. A test calls a request method, whose bytes collect in CapturedNet::sent; exchange writes
 * them to the socket, receive turns the event loop until the expected answers are in, and the
 * dispatcher then updates the engine. Expected values come from the simulator's own data, so both
 * sides must agree on each format. Login state sits in one SubscriberSessions object that the
 * account and pool answers share, so what a pool request may do depends on the login before it.
 */
#include "AccountFixture.h"

#include "Simulator/AccountAnswers.h"
#include "Simulator/ContentAnswers.h"
#include "Simulator/EventLoop.h"
#include "Simulator/FundPoolAnswers.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/QuoteAnswers.h"
#include "Simulator/SimLog.h"
#include "Simulator/SubscriberSessions.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/Patience.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using fnd::plist::Value;

// The engine's requests go to qel-sim's market service over loopback and the answers come back
// through the dispatcher, so both sides of every message meet.
class SimAccount : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        // Starting from an empty user file means that whatever userInfo() returns later was
        // written during the test.
        writeUserInfo(Value::makeDictionary());
        sim::setSimLogQuiet(true);
        // Content, fund and pool answers all draw on the same market object, which lets the tests
        // compare the engine's figures with it directly.
        sim::addContentAnswers(service, market, clock);
        sim::addAccountAnswers(service, subscribers, [this] { return market.tradingDay(); });
        sim::addFundAnswers(service, market);
        // The pool answers look up rights by id at the time of the request, so a login made later
        // in the test takes effect without registering them again.
        sim::addPoolAnswers(service, market, [this](uint64_t id) { return subscribers.rights(id); },
                            [this] { return clock->clockMinute(); });
        // Pool messages would otherwise go to the user; here they are collected in order for
        // comparison.
        engine->showPoolAlert = [this](const std::string&, const std::string& message) { alerts.push_back(message); };
        // Port 0 lets the system choose a free port. It is known only after listen, so
        // connectClient, which asks for it, has to come second.
        ASSERT_TRUE(server.listen(0));
        client = connectClient();
    }
    void TearDown() override
    {
        ::close(client);
        server.close();
        // The quiet flag is not a member of the fixture and would outlast it, so it is put back
        // here.
        sim::setSimLogQuiet(false);
        AccountTest::TearDown();
    }

    int connectClient()
    {
        // An ASSERT macro needs a function returning void. This one returns the descriptor, hence
        // EXPECT, and a failed connection is still handed back.
        int fd = testing_support::connectLoopback(server.port());
        EXPECT_GE(fd, 0);
        return fd;
    }

    // Sends what the engine queued on fd and hands `expected` answers to its dispatcher.
    void exchange(int fd, size_t expected)
    {
        // The captured buffers go out unchanged and in order. A failed ASSERT leaves only this
        // helper, not the test that called it.
        for (const Bytes& buffer : CapturedNet::sent)
            ASSERT_EQ(::send(fd, buffer.data(), buffer.size(), 0), ssize_t(buffer.size()));
        // Without this the next exchange would send the old requests again and receive answers
        // nobody counted.
        CapturedNet::sent.clear();
        receive(fd, expected);
    }
    void exchange(size_t expected = 1) { exchange(client, expected); }
    // Collects bytes until the expected number of complete frames is there, then dispatches them
    // in one call. A frame is a 7-byte header plus a payload whose length stands in bytes 5 and 6,
    // low byte first: 0x2C, 0x01 means 300, so the frame takes 307 bytes.
    void receive(int fd, size_t expected)
    {
        Bytes got;
        uint8_t chunk[65536];
        size_t answers = 0, parsed = 0;
        // A steady clock bounds the wait, so a missing answer ends in a failed count instead of a
        // hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(testing_support::kPatienceSeconds);
        while (answers < expected && std::chrono::steady_clock::now() < deadline) {
            // The server runs only while this call turns the loop. That is also why recv must not
            // block: waiting there would stop the very code that has to produce the answer.
            loop.runOnce(0.01);
            ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0)
                got.insert(got.end(), chunk, chunk + n);
            // Both conditions are needed: first that the header is complete, so its length may be
            // read, then that the payload is. One read may bring several frames or part of one, so
            // the rest waits for the next turn.
            while (parsed + 7 <= got.size() && parsed + 7 + size_t(got[parsed + 5] | got[parsed + 6] << 8) <= got.size()) {
                parsed += 7 + size_t(got[parsed + 5] | got[parsed + 6] << 8);
                ++answers;
            }
        }
        // Equality also catches surplus answers that came in with the last read. Any that arrive
        // later stay in the socket for the next receive.
        ASSERT_EQ(answers, expected);
        // Only whole frames are passed on: parsed ends at the last complete one, while got may
        // hold more.
        engine->procResponse(got.data(), int(parsed), nullptr);
    }
    // Sends a login and handles its single answer. It does not judge the result, so callers check
    // userpower themselves, and it serves for refused logins too.
    void login(const char* name, const char* password)
    {
        engine->requestUserL2Login(0, "13912345678", name, password);
        exchange();
    }

    // The clock reads this member through its lambda. No test here moves it, so session time
    // stands still and the minute counts are repeatable.
    double now { 0 };
    std::shared_ptr<sim::SessionClock> clock { std::make_shared<sim::SessionClock>([this] { return now; }, 120, 60.0) };
    sim::MarketData market { 1 };
    sim::SubscriberSessions subscribers;
    sim::EventLoop loop;
    sim::MarketService service;
    // The listener is built from loop and service, so both must be declared above it; being
    // destroyed in reverse order, they also outlive it.
    sim::Listener server { loop, service };
    int client { -1 };
    std::vector<std::string> alerts;
};

TEST_F(SimAccount, StartUpContentArrivesWholeAndIsNotSentTwice)
{
    // Six requests are gathered between begin and end of the group, yet each gets its own answer,
    // hence exchange(6).
    engine->beginGroupPack();
    engine->requestIndex();
    engine->requestImageAd();
    engine->requestScrollWml();
    engine->requestUITextInfo(0, 0);
    engine->requestPromptText();
    engine->requestScrollText();
    engine->endGroupPack();
    exchange(6);
    ASSERT_EQ(engine->indexlist.size(), 6u);
    EXPECT_EQ(engine->indexlist[0].indexname, "沪指");  // the short name the ticker matches
    EXPECT_EQ(engine->indexlist[1].indexname, "深指");
    EXPECT_EQ(engine->indexlist[0].closeprice, market.security(0).prevClose);
    // Index 119 is the 120th minute, matching the 120 given to the clock: the index shows the
    // latest minute reached, not the end of the day.
    EXPECT_EQ(engine->indexlist[0].price, market.minutes(0)[119].price);
    EXPECT_EQ(engine->imageid, sim::content::kAdvertId);
    ASSERT_FALSE(engine->login_image.isNull());
    EXPECT_EQ(engine->login_image.size().width, 320);
    EXPECT_EQ(fnd::plist::readFile(file("ad.ad")).size(), 2u);
    const std::string doc = sim::content::noticeDocument();
    EXPECT_EQ(engine->scrolldata, Bytes(doc.begin(), doc.end()));
    EXPECT_EQ(engine->uiTextString, sim::content::uiText(0));
    // The check value is compared as unsigned 16 bits here and as signed 16 bits in the file
    // below. The same bits may read 65534 in one and -2 in the other, so the casts are needed.
    EXPECT_EQ(uint16_t(engine->nCrcText), sim::content::checkValue(sim::content::uiText(0)));
    EXPECT_EQ(userInfo().get("UI_CRC").toInt(), int16_t(engine->nCrcText));
    EXPECT_EQ(engine->prompttextlist.size(), 3u);
    EXPECT_EQ(engine->scrolltext.size(), 2u);

    // Held already: the texts come back empty and the advert without its image.
    listener.heard.clear();
    // Passing the held check value instead of 0 tells the server which text is already here. Both
    // requests are still answered, but only the advert is broadcast, and neither the text nor the
    // image may be lost.
    engine->requestUITextInfo(0, engine->nCrcText);
    engine->requestImageAd();
    exchange(2);
    EXPECT_EQ(engine->uiTextString, sim::content::uiText(0));
    EXPECT_FALSE(engine->login_image.isNull());
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "imagead" }));
}

TEST_F(SimAccount, BindingWithTheSmsCode)
{
    const std::string mobile = "13912345678";
    // Set by hand because the verification answer does not repeat the number, and Phone in the
    // user file is taken from here.
    engine->bindMobileNoTmp = mobile;
    engine->requestValidReg(mobile.c_str(), 1);
    exchange();
    EXPECT_EQ(engine->vaild_uservaild, 2);  // not asked for a code yet
    engine->requestUserReg(mobile.c_str());
    exchange();
    EXPECT_EQ(engine->regresult, 0);
    // One above the right code is wrong for certain. The refusal does not use up the code that was
    // issued, since the right one succeeds next.
    engine->requestValidReg(mobile.c_str(), sim::accounts::smsCode(mobile) + 1);
    exchange();
    EXPECT_EQ(engine->vaild_uservaild, 1);
    engine->requestValidReg(mobile.c_str(), sim::accounts::smsCode(mobile));
    exchange();
    EXPECT_EQ(engine->vaild_uservaild, 0);
    EXPECT_EQ(engine->vaild_userid, sim::accounts::userIdOf(mobile));
    EXPECT_EQ(userInfo().get("Phone"), Value(mobile));

    // A number that is too short is refused with result 1 at the first step.
    engine->requestUserReg("12345");
    exchange();
    EXPECT_EQ(engine->regresult, 1);
}

// Noon in Shanghai on the simulator's trading day.
double tradingNoon(int32_t date)
{
    // For 20261211 the divisions give year 126 (counted from 1900), month 11 (counted from 0) and
    // day 11. timegm reads the fields as UTC, so hour 4 is noon at UTC+8, whatever time zone the
    // machine has.
    std::tm t {};
    t.tm_year = date / 10000 - 1900;
    t.tm_mon = date / 100 % 100 - 1;
    t.tm_mday = date % 100;
    t.tm_hour = 4;
    return double(timegm(&t));
}

TEST_F(SimAccount, SubscribersWithEveryRightNoneAndExpired)
{
    // Rights are judged on the simulator's trading day, not on the machine's date, so the outcome
    // does not change with the day the test runs.
    const double today = tradingNoon(market.tradingDay());
    login("vip", "vip888");
    ASSERT_TRUE(engine->userpower);
    EXPECT_EQ(engine->userpower->login_result, 0);
    EXPECT_NE(engine->cur_sessionid, 0u);
    for (int right = 0; right < 14; ++right)
        EXPECT_TRUE(engine->userpower->isPowerValidAt(right, today)) << right;
    EXPECT_EQ(engine->userpower->powerlist[11].strprompt, "股票池 已开通");
    EXPECT_EQ(engine->bUserStatus, 0);

    login("basic", "basic888");
    for (int right = 0; right < 14; ++right)
        EXPECT_FALSE(engine->userpower->isPowerValidAt(right, today)) << right;

    login("expired", "expired888");
    // The expired subscriber still has bits 7, 8, 11 and 12 set. A set bit alone does not make a
    // right usable: right 8 ended in 2025, so isPowerValidAt refuses it.
    EXPECT_EQ(engine->userpower->login_power, (1u << 7) | (1u << 8) | (1u << 11) | (1u << 12));
    EXPECT_FALSE(engine->userpower->isPowerValidAt(8, today));
    EXPECT_EQ(engine->userpower->powerlist[8].endyaer, 2025);

    // A failed login must leave the earlier session id in place, while reg_username ends up empty.
    const uint64_t session = engine->cur_sessionid;
    login("vip", "wrong");
    EXPECT_EQ(engine->userpower->login_result, 2);
    EXPECT_EQ(engine->cur_sessionid, session);
    EXPECT_STREQ(engine->reg_username, "");
}

// A subscriber refused as a broker refuses one whose subscription lapsed: whatever the password,
// the result given and nothing else, no session; the others log in as before.
TEST_F(SimAccount, ARefusedSubscriberGetsTheRefusalAlone)
{
    // This second service has its own sessions, separate from the fixture's, but its listener uses
    // the fixture's loop. That is why exchange can serve it when given the other descriptor.
    sim::MarketService lapsed;
    sim::SubscriberSessions sessions;
    sim::addAccountAnswers(lapsed, sessions, [this] { return market.tradingDay(); }, { "vip", 2 });
    sim::Listener refusing { loop, lapsed };
    ASSERT_TRUE(refusing.listen(0));
    const int fd = testing_support::connectLoopback(refusing.port());
    ASSERT_GE(fd, 0);
    for (const char* password : { "vip888", "wrong" }) {
        SCOPED_TRACE(password);
        // A refused login leaves the old session id standing, so it is cleared first; a zero
        // afterwards then shows that none was given.
        engine->cur_sessionid = 0;
        engine->requestUserL2Login(0, "13912345678", "vip", password);
        exchange(fd, 1);
        ASSERT_TRUE(engine->userpower);
        EXPECT_EQ(engine->userpower->login_result, 2);
        EXPECT_EQ(engine->userpower->islogin, 0);
        EXPECT_EQ(engine->userpower->login_power, 0u);
        EXPECT_EQ(engine->cur_sessionid, 0u);
    }
    engine->requestUserL2Login(0, "13912345678", "basic", "basic888");
    exchange(fd, 1);
    EXPECT_EQ(engine->userpower->login_result, 0);
    EXPECT_NE(engine->cur_sessionid, 0u);
    ::close(fd);
    refusing.close();
}

TEST_F(SimAccount, LoginElsewhereIsToldOnce)
{
    login("vip", "vip888");
    // Another device logs in as the same subscriber.
    int other = connectClient();
    // The same engine builds the rival login, but the bytes are sent by hand on the other
    // connection. Through exchange the engine would handle that login's answer as its own.
    engine->requestUserL2Login(0, "13900000000", "vip", "vip888");
    const Bytes request = CapturedNet::sent.back();
    CapturedNet::sent.clear();
    ASSERT_EQ(::send(other, request.data(), request.size(), 0), ssize_t(request.size()));
    // Nothing was asked on this connection: the notice comes unrequested when the second login is
    // accepted.
    receive(client, 1);
    EXPECT_EQ(engine->bUserStatus, 2);
    EXPECT_EQ(listener.heard.back(), "accounterr");
    ::close(other);
}

TEST_F(SimAccount, WatchListKeptOnTheServerBySubscriber)
{
    engine->selfselstocklist = { "SH600103", "SZ000017", "SH601318" };
    engine->requestSelStockByUserName(1, "vip", "vip888");
    exchange();
    EXPECT_EQ(engine->selStk_Result, 0);
    // A different local list is put in place before the fetch, so the three codes can only have
    // come from the server.
    engine->selfselstocklist = { "SZ399001" };
    engine->requestSelStockByUserName(0, "vip", "vip888");
    exchange();
    EXPECT_EQ(engine->selfselstocklist, (std::vector<std::string> { "SH600103", "SZ000017", "SH601318" }));
    // The copy operation checks the password as well: a bad one gives result 1.
    engine->requestSelStockByUserName(2, "vip", "bad");
    exchange();
    EXPECT_EQ(engine->selStk_Result, 1);
}

TEST_F(SimAccount, StockPoolsFollowTheSubscribersRight)
{
    // The same request is made three times on one connection: before any login, as a subscriber
    // without the right, and as one who has it. The three alerts are compared together further
    // down.
    engine->requestSPoolMessageNote(3);
    exchange();
    login("basic", "basic888");
    engine->requestSPoolMessageNote(3);
    exchange();
    login("vip", "vip888");
    engine->tmpMsg = 3;
    engine->requestSPoolMessageNote(3);
    exchange();
    EXPECT_EQ(alerts, (std::vector<std::string> { "短信预警提示设置失败!\n错误原因:用户未登录.",
                                                  "短信预警提示设置失败!\n错误原因:用户无此权限.",
                                                  "短信预警提示设置成功!" }));
    EXPECT_EQ(engine->nMsgSuperSPool, 3);

    engine->requestSPoolConfig();
    exchange();
    // poolNum says how the flat id list is divided: the first 2 ids (11, 12), the next 3 (21, 22,
    // 23), the last 2 (104, 105). The counts must add up to the number of ids.
    EXPECT_EQ(engine->dicStockPoolList["poolNum"], (std::vector<std::string> { "2", "3", "2" }));
    EXPECT_EQ(engine->dicStockPoolList["spoolId"],
              (std::vector<std::string> { "11", "12", "21", "22", "23", "104", "105" }));

    engine->requestSPoolStockList(11, 0, 20);
    exchange();
    ASSERT_TRUE(engine->spStockList);
    EXPECT_GT(engine->spStockList->listItems.size(), 0u);
    // The announced total equals the rows received, so this pool fits on the first page of 20.
    EXPECT_EQ(engine->spl_wTotalnum, int(engine->spStockList->listItems.size()));

    // Pool 12 draws the day's minutes up to the clock's, each marked at the minute it entered the
    // pool, which the clock has reached.
    engine->requestSPoolList(12, 0, 3, 1, 8);
    exchange();
    ASSERT_TRUE(engine->spPoolList);
    ASSERT_FALSE(engine->spPoolList->listItems.empty());
    for (SPoolPoolInfoItem& item : engine->spPoolList->listItems) {
        EXPECT_EQ(item.attachType, 1);
        // The 8 in the request does not limit minute data: the number of points follows the clock.
        EXPECT_EQ(item.klineOrmin.size(), size_t(clock->minutesOpen()));
        // Has to stand before front(), which must not be called on an empty list.
        ASSERT_GT(item.poolnum, 0);
        EXPECT_EQ(item.subItems.front().poolId, 12);
        const std::string& minute = item.subItems.front().getTimeString();
        // For minute data the date field of a point holds the minute, so it can be matched with
        // the entry's time as text.
        EXPECT_TRUE(std::any_of(item.klineOrmin.begin(), item.klineOrmin.end(),
                                [&](const SPoolPoolKlineInfo& p) { return std::to_string(p.date) == minute; }));
    }
    // Pool 105 draws as many day bars as asked, its first stocks also in pool 104.
    engine->requestSPoolList(105, 0, 3, 1, 8);
    exchange();
    ASSERT_TRUE(engine->spPoolList);
    // The first stock is in both pools, so its entries carry two pool ids, that of the requested
    // pool first.
    SPoolPoolInfoItem& shared = engine->spPoolList->listItems.front();
    EXPECT_EQ(shared.attachType, 2);
    // Day bars do follow the request: the last argument was 8.
    EXPECT_EQ(shared.klineOrmin.size(), 8u);
    ASSERT_GE(shared.subItems.size(), 2u);
    EXPECT_EQ(shared.subItems[0].poolId, 105);
    EXPECT_TRUE(std::any_of(shared.subItems.begin(), shared.subItems.end(),
                            [](const SPoolPoolInfoSubItem& e) { return e.poolId == 104; }));
    for (SPoolPoolInfoSubItem& entry : shared.subItems) {
        // A stock may also have entries from other pools; only those of 104 and 105 are held
        // against the day bars.
        if (entry.poolId != 104 && entry.poolId != 105)
            continue;
        const std::string& day = entry.getDateString();
        EXPECT_TRUE(std::any_of(shared.klineOrmin.begin(), shared.klineOrmin.end(),
                                [&](const SPoolPoolKlineInfo& p) { return std::to_string(p.date) == day; }));
    }

    engine->requestSPoolNewer(0);
    exchange();
    ASSERT_TRUE(engine->spNewerInfo);
    // The notice id is kept twice, in the engine and in the user file, and the two must agree.
    EXPECT_EQ(engine->spNewerStatusId, sim::pools::kFirstNoticeId);
    EXPECT_EQ(userInfo().get("spNewerId"), Value(sim::pools::kFirstNoticeId));
}

TEST_F(SimAccount, OpenFundsWithTheirHistory)
{
    engine->requestOpenFundList(9, 0, 0, 20);
    exchange();
    EXPECT_EQ(engine->openfundstocklist.size(), 20u);
    // The total counts all funds, not the rows sent: 45 at 20 a page makes pages of 20, 20 and 5.
    // The money funds below need two, 20 and 5.
    EXPECT_EQ(engine->stockfundlistcount, 45) << "three pages";
    engine->requestOpenFundMoneyList(2, 0, 0, 20);
    exchange();
    EXPECT_EQ(engine->openfundmoneylist.size(), 20u);
    EXPECT_EQ(engine->moneyfundlistcount, 25);

    // Taken from the list just received, so the detail requests ask for a fund the simulator
    // knows.
    const std::string code = engine->openfundstocklist.front().code;
    EXPECT_EQ(engine->openfundstocklist.front().market, 7);
    engine->beginGroupPack();
    engine->requestOpenFundInfo(code.c_str());
    engine->requestOpenFundTrend(code.c_str());
    engine->requestOpenFundHolderStock(code.c_str());
    engine->requestOpenFundShares(code.c_str());
    engine->requestOpenFundStruct(code.c_str());
    engine->requestOpenFundDetail(code.c_str());
    engine->requestOpenNewsList(code.c_str());
    engine->requestRMBRate();
    engine->endGroupPack();
    exchange(8);
    ASSERT_TRUE(engine->openfund_static);
    EXPECT_EQ(engine->openfund_static->code, code);
    EXPECT_EQ(engine->openfundtrendlist.size(), 250u);
    // The trend must end at the value shown in the list, which ties two separate answers to the
    // same fund.
    EXPECT_EQ(engine->openfundtrendlist.back().value, engine->openfundstocklist.front().value);
    // A rich fund has more rows than a page of each table, a quiet one no news.
    const sim::funds::Shape shape = sim::funds::shapeOf(code);
    const bool rich = shape == sim::funds::Shape::Rich;
    // Comparing the condition with rich tests both directions: a rich fund must exceed 20 holdings
    // and any other must not.
    EXPECT_EQ(engine->openfundholdlist.size() > 20, rich);
    EXPECT_FALSE(engine->openfundholdlist.empty());
    EXPECT_EQ(engine->openfundshareslist.size(), rich ? 36u : 4u);
    EXPECT_EQ(engine->openfundstructlist.size(), rich ? 33u : 2u);
    EXPECT_FALSE(engine->openfunddetail.empty());
    // Only the quiet shape has no news; every other one has three items.
    EXPECT_EQ(engine->openfundnewslist.size(), shape == sim::funds::Shape::Quiet ? 0u : 3u);
    EXPECT_EQ(engine->rmbratelist.size(), 6u);
    EXPECT_EQ(engine->rmbratedate, market.tradingDay());

    engine->requestOpenNewsCentent(7);
    exchange();
    EXPECT_FALSE(engine->news_title.empty());
}

} // namespace
