/*
 * Feeds text requests of tag=value fields straight to TradeBackOffice::answer, with no socket, and
 * compares the reply texts, often byte for byte. The fixture owns the market, the session minute
 * and the time of day; the office reads the last two through callbacks, so a test moves time by
 * assigning a member. A test logs in first, because session commands carry the token and account
 * fields that logIn puts in the shared head. Orders and fund requests settle while a later request
 * is answered, so after moving the clock a test must ask again before it looks at balances or
 * lists. The TradeTexts tests use the parser, the reply writer and the decimal helpers without an
 * office.
 */
#include "Simulator/FundPoolAnswers.h"
#include "Simulator/MarketData.h"
#include "Simulator/SessionClock.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeBackOffice.h"
#include "Simulator/TradeTexts.h"
#include "tests/Support/SimStocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <string>
#include <vector>

namespace {

using sim::trade::Reply;
using sim::trade::Request;

// Texts are written with '|' for SOH.
std::string soh(std::string text)
{
    // One character replaces one character, so lengths and offsets are the same in both forms. A
    // value with a '|' of its own can't be written in these tests: it would split into two fields.
    for (char& c : text)
        if (c == '|')
            c = '\x01';
    return text;
}

// The inverse of soh. Text that already has '|' passes unchanged, so valueOf and rowsOf can call
// it on either form.
std::string bars(std::string text)
{
    for (char& c : text)
        if (c == '\x01')
            c = '|';
    return text;
}

// The 21 in front is the count of the function numbers after it. The login test expects 19
// dictionary rows back, so a reply may hold fewer than were asked for.
const char* const kDictionaries = "1325=21,11105,11133,11135,11141,11143,11137,11147,11151,11153,12025,11125,12075,11149,"
                                  "11917,11909,11913,11907,11927,12097,12099,12093|";

// Builds the request for function 11100 and returns it with SOH in place, ready for office.answer.
// Callers that go through ask turn it back with bars first, since ask does the conversion itself.
std::string loginText(const std::string& account, const std::string& password, const std::string& branch,
                      const std::string& mobile, bool dictionaries = true, const std::string& communication = "-1")
{
    std::string text = "8=QEL1.0|21004=11100|1030=" + password + "|1005=" + branch + "|1016=" + account
                       + "|1205=10|1203=" + mobile + "|1021=0|1019=" + account + "|";
    // "-1" means that field 1324 is left out altogether; an empty string would send the field with
    // an empty value.
    if (communication != "-1")
        text += "1324=" + communication + "|";
    // 1329 and 1330 travel with the dictionary list, so a login without dictionaries lacks all
    // three fields.
    if (dictionaries)
        text += std::string(kDictionaries) + "1329=|1330=1|";
    return soh(text);
}

// The value of the first field with the tag, in a text with '|' or SOH.
std::string valueOf(const std::string& text, const std::string& tag)
{
    // Makes the search work on a reply from ask and on the raw text of office.answer alike.
    std::string t = bars(text);
    // The bar in front lets the first field match too, and keeps 1036 from matching inside 21036.
    // It also shifts positions by one, so the bar found in the longer text has the index of the
    // tag itself in t. For "8=X|1036=600103|" the hit is at 4, where t has the '1' of 1036.
    size_t at = ("|" + t).find("|" + tag + "=");
    if (at == std::string::npos)
        return "<none>";
    // Skips the tag and its '='. In the example, 4 + 5 = 9 is the first digit of 600103. If no bar
    // follows, the count becomes huge and substr takes the rest of the text.
    at += tag.size() + 1;
    return t.substr(at, t.find('|', at) - at);
}

// The rows of a paged or indexed reply, each as the text between "21002=i|" and "21003=|".
std::vector<std::string> rowsOf(const std::string& text)
{
    // Rows are found by their markers, not by the counts in 21000 or 1289, so tests can check
    // those counts against the number of rows returned here.
    std::vector<std::string> rows;
    std::string t = bars(text);
    size_t at = 0;
    while ((at = t.find("|21002=", at)) != std::string::npos) {
        // Looks for the bar after the row's index, so the index is not part of the row.
        // "|21002=0|1036=600103|21003=|" gives "1036=600103|": the row has no bar in front, which
        // valueOf allows for.
        size_t start = t.find('|', at + 1) + 1;
        size_t end = t.find("21003=|", start);
        rows.push_back(t.substr(start, end - start));
        // Goes on from the end marker, whose own bar also opens the next "|21002=". If a row has
        // no end marker, end is npos: the row is the rest of the text, and the next search finds
        // nothing and ends the loop.
        at = end;
    }
    return rows;
}

// Holds one office and the two clocks it reads. gtest builds a new fixture for each test, so
// orders, passwords and balances changed by one test are not there in the next.
class BackOffice : public ::testing::Test {
protected:
    // The quiet setting belongs to the simulator's log and not to the fixture, so it outlives a
    // test unless TearDown turns it back.
    void SetUp() override { sim::setSimLogQuiet(true); }
    void TearDown() override { sim::setSimLogQuiet(false); }

    // Lets tests write and read '|' on both sides. Text that already holds SOH passes through soh
    // unchanged.
    std::string ask(const std::string& text) { return bars(office.answer(soh(text))); }

    // Logs in and keeps the session head for the account.
    void logIn(const std::string& account = "10086001", const std::string& password = "111111",
               const std::string& branch = "0101")
    {
        std::string reply = ask(bars(loginText(account, password, branch, "13800138000")));
        // An ASSERT leaves only logIn, not the test that called it. After a failed login the test
        // runs on with the old head, so its later failures may be mere consequences of this one.
        ASSERT_EQ(0u, reply.find("8=QEL1.0|21004=11101|")) << reply;
        // The head takes the token from the reply and repeats the branch, account and password of
        // the login. It is a snapshot: after a password change a test has to log in again to get a
        // head that matches.
        head = "|21010=" + valueOf(reply, "21010") + "|1205=10|1207=7|1203=13800138000|1005=" + branch + "|1016="
               + account + "|1030=" + password + "|";
    }
    // A session command: the number, the extra SOH where the function has one, the head, fields.
    std::string command(int function, const std::string& fields, bool extraSoh = true)
    {
        // The head begins with a bar, so extraSoh makes two bars in a row after the function
        // number, an empty field that Request::hasHead tells apart. `fields` has to end with a bar
        // of its own when it isn't empty.
        return ask("8=QEL1.0|21004=" + std::to_string(function) + (extraSoh ? "|" : "") + head + fields);
    }

    // Declared before the office because members are built in this order and the office takes the
    // market in its constructor. The day turn test assigns a new day into this same object.
    sim::MarketData market { 1 };
    // The session minute, counted from 1: the price at minute t is at index t - 1 of
    // market.minutes(i). Tests set 241 to have the day's fund orders settled.
    int now { 100 };
    int32_t timeOfDay { 100000 }; // hhmmss, what the wall clock would say
    // The callbacks capture the fixture and read its members at each call, so assigning now or
    // timeOfDay is enough to move the office's clocks.
    sim::TradeBackOffice office { market, 1, [this] { return now; }, [this] { return timeOfDay; } };
    std::string head;
};

// A login reply is a chain of blocks. In each, 21000 gives the number of rows, 21002 opens a row
// with its index from 0, 21003 closes the row and 21001 closes the block.
TEST_F(BackOffice, LoginCarriesHeadShareholdersAndAskedDictionaries)
{
    std::string reply = ask(bars(loginText("10086001", "111111", "0101", "13800138000", true, "123456")));
    std::string token = valueOf(reply, "21010");
    ASSERT_FALSE(token.empty());
    EXPECT_LT(token.size(), 512u);
    // The token isn't known beforehand, so it is taken from the reply and put into the expected
    // text. In the dictionary row "11105,5," the 5 counts the tag and label pairs that follow:
    // 1028, 1077, 1078, 1065 and 1087.
    std::string blocks = "8=QEL1.0|21004=11101|21000=1|21002=0|21010=" + token
                         + "|1207=7|1005=0101|1016=10086001|1291=林晓舟|1292=|1416=0|21003=|21001=|"
                           "21000=2|21002=0|1019=A08600101|1020=林晓舟|1021=3|21003=|"
                           "21002=1|1019=010860010|1020=林晓舟|1021=2|21003=|21001=|"
                           "21000=19|21002=0|1325=11105,5,1028=币种:,1077=资金余额:,1078=可用资金:,1065=证券市值:,1087=总资产:,|21003=|";
    // Compares only as many bytes as were written out above; the further dictionaries are sampled
    // by the find below and by the reply's ending.
    EXPECT_EQ(blocks, reply.substr(0, blocks.size()));
    EXPECT_NE(std::string::npos, reply.find("|1325=11147,10,1036=证券代码:,1037=证券名称:,1060=持仓数量:,1061=可用数量:,"));
    // 14 is the length of the two closing markers, 7 bytes each. A reply cut off in the middle of
    // a row would not end this way.
    EXPECT_EQ("21003=|21001=|", reply.substr(reply.size() - 14));

    // Without the dictionary list the reply ends after the shareholder block.
    std::string plain = ask(bars(loginText("10086001", "111111", "", "13800138000", false)));
    // This login also leaves the branch empty, and is still expected to get its shareholder rows.
    const std::string end = "|21002=1|1019=010860010|1020=林晓舟|1021=2|21003=|21001=|";
    ASSERT_GT(plain.size(), end.size());
    EXPECT_EQ(end, plain.substr(plain.size() - end.size()));

    // Another account asks for a password change at login.
    std::string second = ask(bars(loginText("10086002", "222222", "0102", "13800138000")));
    EXPECT_EQ("1", valueOf(second, "1416"));
    EXPECT_NE("", valueOf(second, "1292"));
}

TEST_F(BackOffice, RefusedLoginsAnswerWithTheFailureForm)
{
    // Each case spoils one part of a login that the test above shows accepted, so the error text
    // names the check that stopped it.
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        { "wrong password", loginText("10086001", "111112", "0101", "13800138000"), "交易密码错误" },
        { "unknown account", loginText("99999999", "111111", "0101", "13800138000"), "账号不存在" },
        { "wrong communication password", loginText("10086001", "111111", "0101", "13800138000", true, "000000"),
          "通信密码错误" },
        { "branch of another account", loginText("10086001", "111111", "0102", "13800138000"), "营业部与账号不符" },
    };
    for (const Case& c : cases) {
        std::string reply = ask(bars(c.text));
        // A refusal repeats the number of the request, here 11100, while a success answers with
        // the next one, 11101. The rest of the tests tell the two outcomes apart in the same way.
        EXPECT_EQ(0u, reply.find("8=QEL1.0|21004=11100|21008=")) << c.name;
        EXPECT_NE(std::string::npos, reply.find("|21009=" + c.error + "|")) << c.name << ": " << reply;
        // 21009 follows 21008 directly, and nothing else follows.
        size_t code = reply.find("|21008=");
        // The bar that ends the value of 21008 must be the very one that opens 21009, and the next
        // bar must be the last character. The refusal is thus held to exactly these two fields
        // after the function.
        size_t text = reply.find('|', code + 1);
        EXPECT_EQ(text, reply.find("|21009=")) << c.name;
        EXPECT_EQ(reply.size() - 1, reply.find('|', text + 1)) << c.name;
    }
    // Session commands need a live token.
    head = "|21010=forged|1205=10|1207=7|1203=13800138000|1005=0101|1016=10086001|1030=111111|";
    // The head is written by hand here with a made-up token; a token the office doesn't know gives
    // -100, not the -2 that refusals by a command's own rules carry.
    std::string reply = command(11146, "1019=|1036=|1206=0|1277=10|");
    EXPECT_EQ(0u, reply.find("8=QEL1.0|21004=11146|21008=-100|21009="));
    logIn();
    // Keeps the live token but swaps the account behind it; 13 is the length of "1016=" and eight
    // digits. The token has to be refused for an account other than the one it was given to.
    head.replace(head.find("1016=10086001"), 13, "1016=10086002");
    EXPECT_EQ(0u, command(11146, "1019=|1036=|1206=0|1277=10|").find("8=QEL1.0|21004=11146|21008="));
}

TEST_F(BackOffice, HoldingsListTheSeededPositions)
{
    logIn();
    // The expected rows come from the office's own account, not from literals, so the test holds
    // for whatever holdings the seed gives, as long as they fit into the 50 rows asked for.
    const sim::trade::TradeAccount& account = *office.directory().account("10086001");
    // More than a page: ask for them all.
    std::string reply = command(11146, "1019=|1036=|1206=0|1277=50|");
    // 1289 is the number of rows in all and 21000 the number on this page. They are equal here
    // because the page is larger than the list.
    std::string start = "8=QEL1.0|21004=11147|1289=" + std::to_string(account.holdings.size())
                        + "|21000=" + std::to_string(account.holdings.size()) + "|21002=0|1036=";
    EXPECT_EQ(start, reply.substr(0, start.size()));
    std::vector<std::string> rows = rowsOf(reply);
    ASSERT_EQ(account.holdings.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // Holdings keep codes with a two-letter market in front, SH600103; the texts carry the six
        // digits alone, so substr(2) stands wherever the two meet.
        EXPECT_EQ(account.holdings[i].code.substr(2), valueOf(rows[i], "1036"));
        EXPECT_EQ(std::to_string(account.holdings[i].quantity), valueOf(rows[i], "1060"));
        EXPECT_EQ(std::to_string(account.holdings[i].available), valueOf(rows[i], "1061"));
    }
    // One security of one account, as the sell form asks.
    const std::string& code = account.holdings[0].code;
    // The account has one shareholder number for each market, and the filter must name the one
    // that fits the stock.
    std::string holder = code.compare(0, 2, "SH") == 0 ? "A08600101" : "010860010";
    std::string one = command(11146, "1019=" + holder + "|1036=" + code.substr(2) + "|1206=0|1277=1|");
    EXPECT_EQ(0u, one.find("8=QEL1.0|21004=11147|1289=1|21000=1|21002=0|1036=" + code.substr(2) + "|"));
    EXPECT_EQ(holder, valueOf(one, "1019"));
}

// The code has its market prefix, and index is the stock's place in the market. An empty code
// means that no stock fitted.
struct Pick {
    std::string code;
    size_t index;
};

// A stock whose price two minutes or more after `from` is below every price from `from` up to
// it: a buy limited there rests until that minute and crosses at it.
Pick dippingStock(const sim::MarketData& market, int from, int& minute)
{
    for (size_t i = 0; i < market.size(); ++i) {
        // Shanghai only, because the callers place the order with the Shanghai shareholder number
        // and market 1.
        if (market.security(i).kind != sim::SecurityKind::Stock || market.security(i).code.compare(0, 2, "SH") != 0)
            continue;
        const auto& m = market.minutes(i);
        int32_t lowest = m[size_t(from - 1)].price;
        for (int t = from + 1; t <= 240; ++t) {
            const int32_t price = m[size_t(t - 1)].price;
            // The two-minute gap leaves a minute between the order and the crossing, in which a
            // test can still see it open. Prices of 10.00, 9.98, 9.99 and 9.97 from minute 100
            // give minute 103: 9.98 comes too early but becomes the new low, and 9.97 is the first
            // price below it.
            if (t >= from + 2 && price < lowest) {
                minute = t;
                return { market.security(i).code, i };
            }
            lowest = std::min(lowest, price);
        }
    }
    return { "", 0 };
}

// Follows one buy through its life: placed, open, dealt, held, paid for. The lists are asked for
// again at each step, because a reply shows only the state at its own request.
TEST_F(BackOffice, BuyRestsUntilThePriceCrossesThenHoldsAndDeals)
{
    logIn();
    int cross = 0;
    Pick pick = dippingStock(market, now, cross);
    ASSERT_FALSE(pick.code.empty());
    const sim::Security& s = market.security(pick.index);
    std::string code = pick.code.substr(2);
    // The limit is exactly the price at the crossing minute, so the deal below also shows that a
    // price equal to the limit is enough for a buy.
    int32_t limit = market.minutes(pick.index)[size_t(cross - 1)].price;
    // Prices are whole hundredths: 1234 becomes "12.34".
    auto price = [](int32_t p) { return sim::trade::formatDecimal(p, 2); };

    std::string lookup = command(11102, "1003=0|1036=" + code + "|");
    EXPECT_EQ("8=QEL1.0|21004=11103|21000=1|21002=0|1021=3|1003=1|1181="
                  + price(market.minutes(pick.index)[size_t(now - 1)].price) + "|1178=" + price(s.prevClose)
                  + "|1037=" + s.name + "|1172=" + price(s.limitUp) + "|1173=" + price(s.limitDown) + "|21003=|21001=|",
              lookup);

    // An empty 1028 asks for all currencies and gives three rows, with 1028=0 as the last. Later
    // requests name 1028=0 so that valueOf, which takes the first match, reads that row.
    std::string all = command(11104, "1028=|1234=1|");
    EXPECT_EQ(0u, all.find("8=QEL1.0|21004=11105|21000=3|21002=0|1028=1|"));
    EXPECT_NE(std::string::npos, all.find("|21002=2|1028=0|1077="));
    // Taken before the order is placed; the balance after the deal is compared with it.
    std::string before = command(11104, "1028=0|1234=1|");
    std::string placed = command(11116, "1026=0|1021=3|1019=A08600101|1003=1|1036=" + code + "|1041=" + price(limit)
                                            + "|1029=1|1040=300|");
    std::string contract = valueOf(placed, "1042");
    EXPECT_EQ("8=QEL1.0|21004=11117|21000=1|21002=0|1042=" + contract + "|21003=|21001=|", placed);

    auto todays = [&] { return command(11134, "1206=0|1277=10|1036=|1026=|"); };
    std::string open = todays();
    EXPECT_EQ(0u, open.find("8=QEL1.0|21004=11135|1289=1|21000=1|21002=0|"));
    EXPECT_EQ("未成交", valueOf(open, "1043"));
    // 11132 lists what can still be cancelled: the order is there while it is open and must be
    // gone once it is filled.
    EXPECT_EQ(contract, valueOf(command(11132, "1206=0|1277=10|1036=|1026=|"), "1042"));
    // An empty list has both counts at 0 and goes straight to the block's end, with no row
    // markers.
    EXPECT_EQ("8=QEL1.0|21004=11141|1289=0|21000=0|21001=|", command(11140, "1206=0|1277=10|1217=1|1036=|1026=|"));

    // The last minute before the crossing. All prices from the order until here are above the
    // limit, so the order must still be open.
    now = cross - 1;
    EXPECT_EQ("未成交", valueOf(todays(), "1043"));
    now = cross;
    std::string filled = todays();
    EXPECT_EQ("已成", valueOf(filled, "1043"));
    EXPECT_EQ("300", valueOf(filled, "1047"));
    EXPECT_EQ(price(limit), valueOf(filled, "1048"));
    EXPECT_EQ("8=QEL1.0|21004=11133|1289=0|21000=0|21001=|", command(11132, "1206=0|1277=10|1036=|1026=|"));

    std::string deals = command(11140, "1206=0|1277=10|1217=1|1036=|1026=|");
    EXPECT_EQ(0u, deals.find("8=QEL1.0|21004=11141|1289=1|21000=1|21002=0|"));
    EXPECT_EQ(code, valueOf(deals, "1036"));
    EXPECT_EQ("300", valueOf(deals, "1047"));
    EXPECT_EQ(contract, valueOf(deals, "1042"));

    std::string holding = command(11146, "1019=A08600101|1036=" + code + "|1206=0|1277=1|");
    // Looked up after the deal, because the buy may have created the holding.
    const sim::trade::Holding* h = office.directory().account("10086001")->holding(pick.code);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(std::to_string(h->quantity), valueOf(holding, "1060"));
    EXPECT_EQ(std::to_string(h->quantity - 300), valueOf(holding, "1061")); // sellable tomorrow

    // In hundredths, widened before the multiplication. A limit of 12.34 gives 1234 * 300 =
    // 370200, or 3702.00. The balance must fall by exactly this, so nothing is charged on top.
    int64_t paid = int64_t(limit) * 300;
    int64_t had = 0, has = 0;
    ASSERT_TRUE(sim::trade::parseDecimal(valueOf(before, "1077"), 2, had));
    ASSERT_TRUE(sim::trade::parseDecimal(valueOf(command(11104, "1028=0|1234=1|"), "1077"), 2, has));
    EXPECT_EQ(had - paid, has);
    // The statement shows the payment.
    std::string statement = command(11150, "1022=" + std::to_string(market.tradingDay()) + "|1023="
                                               + std::to_string(market.tradingDay()) + "|1028=0|1206=0|1277=10|", false);
    EXPECT_EQ("-" + sim::trade::formatDecimal(paid, 2), valueOf(statement, "1080"));
}

// The simulated session runs minutes in seconds; an order and its deal carry the time of day
// they came, never the session minute, and a deal is never older than its order.
TEST_F(BackOffice, OrdersAndDealsCarryTheTimeOfDayTheyArrived)
{
    logIn();
    int cross = 0;
    const Pick pick = dippingStock(market, now, cross);
    ASSERT_FALSE(pick.code.empty());
    const std::string code = pick.code.substr(2);
    const int32_t limit = market.minutes(pick.index)[size_t(cross - 1)].price;
    auto place = [&](const std::string& stock, const std::string& exchange, const std::string& holder, int32_t price) {
        return valueOf(command(11116, "1026=0|1021=3|1019=" + holder + "|1003=" + exchange + "|1036=" + stock
                                          + "|1041=" + sim::trade::formatDecimal(price, 2) + "|1029=1|1040=100|"),
                       "1042");
    };
    // The row of a list reply with the contract number, empty when none.
    auto rowOf = [&](int function, const std::string& contract) {
        // Goes by contract number because the orders of earlier cases stay in the day's lists; 50
        // rows are enough to hold them all on one page.
        for (const std::string& row : rowsOf(command(function, "1206=0|1277=50|1217=1|1036=|1026=|")))
            if (valueOf(row, "1042") == contract)
                return row;
        return std::string();
    };

    // Times are hhmmss as whole numbers, so 4 is 00:00:04. In that case the clock reads less than
    // the order's 235958, and the deal must show the order's 23:59:58.
    struct Case {
        const char* name;
        int32_t placed, dealt;
        const char* orderTime;
        const char* dealTime;
    } cases[] = {
        { "dealt minutes later", 122233, 122510, "12:22:33", "12:25:10" },
        { "dealt past midnight", 235958, 4, "23:59:58", "23:59:58" },
        { "dealt the same second", 93000, 93000, "09:30:00", "09:30:00" },
    };
    for (const Case& c : cases) {
        // Goes back to a minute before the crossing so that the new order can rest. The orders of
        // earlier cases are already dealt.
        now = 100;
        timeOfDay = c.placed;
        const std::string contract = place(code, "1", "A08600101", limit);
        ASSERT_FALSE(contract.empty()) << c.name;
        EXPECT_EQ(c.orderTime, valueOf(rowOf(11134, contract), "1039")) << c.name;
        EXPECT_EQ(c.orderTime, valueOf(rowOf(11132, contract), "1039")) << c.name;
        // Both clocks move before anything is asked. The request for the order list is the first
        // to see the crossing, so the deal gets the time of day set here.
        now = cross;
        timeOfDay = c.dealt;
        const std::string order = rowOf(11134, contract);
        EXPECT_EQ("已成", valueOf(order, "1043")) << c.name;
        EXPECT_EQ(c.orderTime, valueOf(order, "1039")) << c.name;
        EXPECT_EQ(c.dealTime, valueOf(rowOf(11140, contract), "1046")) << c.name;
    }

    // Long after the simulated close (its last minute is 15:00) an order still shows its own time.
    const testing_support::OpenBuy open = testing_support::buyThatStaysOpen(market, "SZ");
    ASSERT_FALSE(open.code.empty());
    // timeOfDay is set before the order and moved after it, so the second check shows that the
    // time is stored with the order and not read anew for each reply.
    now = 241;
    timeOfDay = 122200;
    const std::string late = place(open.code, "2", "010860010", open.price);
    EXPECT_EQ("12:22:00", valueOf(rowOf(11132, late), "1039"));
    timeOfDay = 130000;
    EXPECT_EQ("12:22:00", valueOf(rowOf(11134, late), "1039"));
}

// Seeded history comes from the seed alone, whatever the clock says.
TEST_F(BackOffice, SeededHistoryIgnoresTheTimeOfDay)
{
    // Logs in by itself, since each office hands out its own tokens. The parameter hides the
    // fixture's office, so the lambda works on either one.
    auto history = [this](sim::TradeBackOffice& office) {
        std::string login = office.answer(loginText("10086001", "111111", "0101", "13800138000"));
        std::string session = "|21010=" + valueOf(login, "21010")
                              + "|1205=10|1207=7|1203=13800138000|1005=0101|1016=10086001|1030=111111|";
        std::string range = "1022=20000101|1023=" + std::to_string(market.tradingDay()) + "|1206=0|1277=500|";
        std::vector<std::string> rows;
        // The flag says whether the function takes the extra separator: 11136 does not, 11142
        // does. The same range and a page of 500 serve both.
        for (auto [function, extraSoh] : { std::pair(11136, false), std::pair(11142, true) }) {
            std::string text = "8=QEL1.0|21004=" + std::to_string(function) + (extraSoh ? "|" : "") + session + range;
            for (std::string& row : rowsOf(office.answer(soh(text))))
                rows.push_back(std::move(row));
        }
        return rows;
    };
    // Same market and same seed; the only difference is a time of day that stands still at
    // 00:00:01.
    sim::TradeBackOffice midnight { market, 1, [this] { return now; }, [] { return int32_t(1); } };
    const std::vector<std::string> seeded = history(office);
    // Two empty histories would be equal as well, so the comparison needs rows to mean something.
    EXPECT_GT(seeded.size(), 10u);
    EXPECT_EQ(seeded, history(midnight));
}

// The seeded orders and deals happened in the sessions of their days: real clock times, each
// deal after its order.
TEST_F(BackOffice, SeededHistoryTimesAreTimesOfTheSessions)
{
    logIn();
    const std::string range = "1022=20000101|1023=" + std::to_string(market.tradingDay()) + "|1206=0|1277=500|";
    struct Kind {
        int function;
        bool extraSoh;
        const char* timeField;
    };
    // The two lists keep their time under different tags, 1039 and 1046.
    for (Kind k : { Kind { 11136, false, "1039" }, Kind { 11142, true, "1046" } }) {
        const std::vector<std::string> rows = rowsOf(command(k.function, range, k.extraSoh));
        ASSERT_GT(rows.size(), 10u) << k.function;
        for (const std::string& row : rows) {
            const std::string time = valueOf("|" + row, k.timeField);
            ASSERT_EQ(time.size(), 8u) << row;
            // "13:05:20" becomes 1305. The check that the last two digits are below 60 is needed
            // because a value such as 1075 would pass the range test.
            const int hhmm = std::stoi(time.substr(0, 2)) * 100 + std::stoi(time.substr(3, 2));
            EXPECT_LT(hhmm % 100, 60) << row;
            // The morning includes both of its ends; the afternoon starts at 13:01, so 13:00
            // itself is not accepted.
            EXPECT_TRUE((hhmm >= 930 && hhmm <= 1130) || (hhmm >= 1301 && hhmm <= 1500)) << row;
        }
    }
}

TEST_F(BackOffice, OpenOrderCancelsAndFilledOneDoesNot)
{
    logIn();
    // The code in OpenBuy has no market prefix, unlike the one in Pick, and goes into the request
    // as it is.
    const testing_support::OpenBuy buy = testing_support::buyThatStaysOpen(market, "SZ");
    const std::string& code = buy.code;
    const int32_t low = buy.price;
    ASSERT_FALSE(code.empty());
    std::string available = valueOf(command(11104, "1028=0|1234=1|"), "1078");
    std::string placed = command(11116, "1026=0|1021=2|1019=010860010|1003=2|1036=" + code + "|1041="
                                            + sim::trade::formatDecimal(low, 2) + "|1029=1|1040=100|");
    std::string contract = valueOf(placed, "1042");
    // An open order ties up money: 1078, the available amount, changes as soon as the order is
    // placed, before there is any deal.
    EXPECT_NE(available, valueOf(command(11104, "1028=0|1234=1|"), "1078"));

    std::string cancel = "1212=1|1036=" + code + "|1037=x|1026=0|1042=" + contract + "|1019=010860010|1003=2|";
    EXPECT_EQ("8=QEL1.0|21004=11115|21000=1|21002=0|1208=撤单成功|21003=|21001=|", command(11114, cancel, false));
    // The comparison is on the text, so the cancel has to give back the tied-up money to the last
    // hundredth.
    EXPECT_EQ(available, valueOf(command(11104, "1028=0|1234=1|"), "1078"));
    EXPECT_EQ("已撤", valueOf(command(11134, "1206=0|1277=10|1036=|1026=|"), "1043"));
    // The second cancel of the same order, now at minute 241, is refused with the text that it is
    // already withdrawn.
    now = 241;
    EXPECT_EQ("8=QEL1.0|21004=11114|21008=-2|21009=该委托已撤单|", command(11114, cancel, false));
}

// Overnight the market's day turns: what stayed open is withdrawn with its money freed, what was
// bought may be sold, and the new day's lists start empty while the history keeps the old day.
TEST_F(BackOffice, TheDayTurnWithdrawsWhatStayedOpenAndFreesWhatWasBought)
{
    logIn();
    auto price = [](int32_t p) { return sim::trade::formatDecimal(p, 2); };
    // Uses EXPECT and not ASSERT, since gtest allows the fatal form only in functions that return
    // void. If the text can't be read, the amount stays 0.
    auto available = [&] {
        int64_t fen = 0;
        EXPECT_TRUE(sim::trade::parseDecimal(valueOf(command(11104, "1028=0|1234=1|"), "1078"), 2, fen));
        return fen;
    };
    const int64_t before = available();
    const testing_support::OpenBuy open = testing_support::buyThatStaysOpen(market, "SZ");
    ASSERT_FALSE(open.code.empty());
    const std::string resting = valueOf(command(11116, "1026=0|1021=2|1019=010860010|1003=2|1036=" + open.code
                                                           + "|1041=" + price(open.price) + "|1029=1|1040=100|"),
                                        "1042");
    const size_t stock = size_t(market.indexOf("SH600103"));
    // The limit is the current price, so this buy deals at once while the other one rests. The day
    // turn then meets one order of each kind.
    const int32_t offered = market.minutes(stock)[size_t(now - 1)].price;
    const std::string bought = valueOf(command(11116, "1026=0|1021=3|1019=A08600101|1003=1|1036=600103|1041="
                                                          + price(offered) + "|1029=1|1040=300|"),
                                       "1042");
    // The pointer is read again after the day turn, so the test relies on closeDay and openDay
    // leaving the holding where it is.
    const sim::trade::Holding* held = office.directory().account("10086001")->holding("SH600103");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->available, held->quantity - 300) << "sellable tomorrow";
    const int64_t paid = int64_t(offered) * 300;
    // Two parts are missing from the available money: what the deal cost, and the limit price
    // times 100 shares for the order still open.
    EXPECT_EQ(available(), before - paid - int64_t(open.price) * 100) << "the open order holds its money";

    // Kept before the market is replaced, because tradingDay() gives the new day afterwards.
    const int32_t friday = market.tradingDay();
    // The order matters. The old day is closed while its market is still in place, then the new
    // market goes in, then the new day is opened on it. The minute goes back to 1 last, so no
    // request sees the old day at minute 1.
    office.closeDay(241);
    market = sim::MarketData(1, sim::nextTradingDay(friday));
    office.openDay();
    now = 1;

    // Only the cost of the deal is still missing; the money of the withdrawn order is back.
    EXPECT_EQ(available(), before - paid);
    EXPECT_EQ(held->available, held->quantity);
    EXPECT_EQ("8=QEL1.0|21004=11135|1289=0|21000=0|21001=|", command(11134, "1206=0|1277=10|1036=|1026=|"));
    EXPECT_EQ("8=QEL1.0|21004=11141|1289=0|21000=0|21001=|", command(11140, "1206=0|1277=10|1217=1|1036=|1026=|"));
    const std::string history = command(11136, "1022=" + std::to_string(friday) + "|1023=" + std::to_string(friday)
                                                   + "|1206=0|1277=10|", false);
    // Indexed by contract number, so the order of the rows doesn't matter. A contract missing from
    // the history gives an empty status, and the comparison fails.
    std::map<std::string, std::string> statusOf;
    for (const std::string& row : rowsOf(history))
        statusOf[valueOf(row, "1042")] = valueOf(row, "1043");
    EXPECT_EQ(statusOf[resting], "已撤") << history;
    EXPECT_EQ(statusOf[bought], "已成") << history;

    // Everything held may be sold on the new day; the order is the new day's.
    const std::string all = std::to_string(held->quantity);
    // Sells the whole quantity, including the 300 bought the day before, which the available count
    // left out until the turn.
    const std::string sold = command(11116, "1026=1|1021=3|1019=A08600101|1003=1|1036=600103|1041="
                                                + price(market.minutes(stock)[0].price) + "|1029=1|1040=" + all + "|");
    EXPECT_NE(valueOf(sold, "1042"), "<none>") << sold;
    const std::string todays = command(11134, "1206=0|1277=10|1036=|1026=|");
    EXPECT_EQ(valueOf(todays, "1038"), std::to_string(market.tradingDay())) << todays;
    EXPECT_EQ(valueOf(todays, "1040"), all);
    EXPECT_TRUE(office.audit().balanced);
}

TEST_F(BackOffice, OrdersOutsideTheRulesAreRefused)
{
    logIn();
    // Takes a stock the account holds, so that the sell in the cases can fail only on its
    // quantity.
    const sim::trade::Holding& h = office.directory().account("10086001")->holdings[0];
    int index = market.indexOf(h.code);
    const sim::Security& s = market.security(size_t(index));
    // From here on this string hides the fixture's market, which is why the security is looked up
    // above.
    std::string market = h.code.compare(0, 2, "SH") == 0 ? "1" : "2";
    std::string kind = market == "1" ? "3" : "2";
    std::string holder = market == "1" ? "A08600101" : "010860010";
    auto order = [&](const std::string& side, int32_t price, int64_t quantity, const std::string& account) {
        // Sends at once: the replies in the table are already there when the loop starts, and the
        // loop only compares them.
        return command(11116, "1026=" + side + "|1021=" + kind + "|1019=" + account + "|1003=" + market + "|1036="
                                  + h.code.substr(2) + "|1041=" + sim::trade::formatDecimal(price, 2)
                                  + "|1029=1|1040=" + std::to_string(quantity) + "|");
    };
    // Each case breaks one rule and keeps the others. The limit is broken by a single hundredth,
    // the lot by 150 shares, the holding by 100 more than are available; the dear order is priced
    // exactly at the limit, which is allowed, and fails on money alone.
    struct Case {
        const char* name;
        std::string reply;
        const char* error;
    } cases[] = {
        { "above the limit", order("0", s.limitUp + 1, 100, holder), "委托价格超出涨跌停限制" },
        { "odd lot buy", order("0", s.prevClose, 150, holder), "买入数量必须为100股的整数倍" },
        { "more than held", order("1", s.prevClose, h.available + 100, holder), "可用股份不足" },
        { "too dear", order("0", s.limitUp, 100000000, holder), "可用资金不足" },
        { "other market's account", order("0", s.prevClose, 100, market == "1" ? "010860010" : "A08600101"),
          "股东账号与证券市场不符" },
    };
    for (const Case& c : cases)
        EXPECT_EQ("8=QEL1.0|21004=11116|21008=-2|21009=" + std::string(c.error) + "|", c.reply) << c.name;
    EXPECT_EQ("8=QEL1.0|21004=11102|21008=-2|21009=证券代码不存在|", command(11102, "1003=0|1036=999999|"));
    // A name longer than the form's 19-byte slot loses whole characters only.
    EXPECT_EQ("易达中小盘混", valueOf(command(11102, "1003=0|1036=110011|"), "1037"));
}

// The bank's balance and the cash are read after each transfer, so every amount has to show on
// both sides.
TEST_F(BackOffice, BankTransfersMoveMoneyBothWays)
{
    logIn();
    EXPECT_EQ("8=QEL1.0|21004=11131|21000=3|"
              "21002=0|1186=01|1187=青禾银行|1303=1|1339=2|1340=1|1028=0|21003=|"
              "21002=1|1186=03|1187=东篱银行|1303=3|1339=2|1340=1|1028=1|21003=|"
              "21002=2|1186=04|1187=南岸银行|1303=1|1339=3|1340=1|1028=2|21003=|21001=|",
              command(11130, "|"));
    // A lambda because the balance is asked for anew each time; a stored text would not follow the
    // transfers.
    auto balance = [&] { return valueOf(command(11126, "1186=01|1031=|1189=888888|1028=0|", false), "1194"); };
    auto cash = [&] { return valueOf(command(11104, "1028=0|1234=1|"), "1077"); };
    EXPECT_EQ("100000.00", balance());
    EXPECT_EQ("500000.00", cash());

    // Bank to securities wants the bank password at this bank.
    EXPECT_EQ("8=QEL1.0|21004=11122|21008=-2|21009=密码错误|",
              command(11122, "1193=0|1186=01|1031=|1189=000000|1192=1000.00|1028=0|"));
    // 1193=0 moves money from the bank to the account: 100000.00 becomes 99000.00, and 500000.00
    // becomes 501000.00.
    std::string in = command(11122, "1193=0|1186=01|1031=|1189=888888|1192=1000.00|1028=0|");
    EXPECT_EQ(0u, in.find("8=QEL1.0|21004=11123|21000=1|21002=0|1208=转账成功"));
    EXPECT_EQ("99000.00", balance());
    EXPECT_EQ("501000.00", cash());

    // Securities to bank wants the funds password.
    EXPECT_EQ(0u, command(11122, "1193=1|1186=01|1031=|1189=|1192=500.50|1028=0|").find("8=QEL1.0|21004=11122|21008="));
    EXPECT_EQ(0u, command(11122, "1193=1|1186=01|1031=123123|1189=|1192=500.50|1028=0|").find("8=QEL1.0|21004=11123|"));
    EXPECT_EQ("99500.50", balance());
    EXPECT_EQ("500499.50", cash());
    // Asks for one hundredth more than the 99500.50 the bank has, the smallest amount that must
    // fail.
    EXPECT_EQ("8=QEL1.0|21004=11122|21008=-2|21009=银行余额不足|",
              command(11122, "1193=0|1186=01|1031=|1189=888888|1192=99500.51|1028=0|"));

    std::string today = std::to_string(market.tradingDay());
    std::string history = command(11124, "1186=01|1022=" + today + "|1023=" + today + "|1206=0|1277=10|1028=0|");
    std::vector<std::string> rows = rowsOf(history);
    // Three transfers were refused above and two went through; only those two leave a row, the
    // earlier one first.
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("银行转证券", valueOf(rows[0], "1193"));
    EXPECT_EQ("1000.00", valueOf(rows[0], "1192"));
    EXPECT_EQ("证券转银行", valueOf(rows[1], "1193"));
    EXPECT_EQ("500.50", valueOf(rows[1], "1192"));
}

TEST_F(BackOffice, FundPurchaseAndRedemptionSettleAtTheClose)
{
    logIn();
    // A reference to the live account, so the checks further down see each settlement without
    // looking it up again.
    const sim::trade::TradeAccount& account = *office.directory().account("10086001");
    const std::string held = account.funds.begin()->first;
    // The value of one share in ten-thousandths, printed with four decimals, while shares and
    // money are in hundredths. The sums below convert between the two.
    int64_t value = office.fundValue(held);
    ASSERT_GT(value, 0);
    int64_t shares = account.funds.begin()->second.shares;

    // The forms look the fund up and ask its redeemable shares first.
    std::string lookup = command(11102, "1003=0|1036=" + held + "|");
    EXPECT_EQ(0u, lookup.find("8=QEL1.0|21004=11103|21000=1|21002=0|1021=3|1003=1|1181="
                              + sim::trade::formatDecimal(value, 4) + "|"));
    std::string redeemable = command(11146, "1019=A08600101|1036=" + held + "|1206=0|1277=1|");
    // 1061 is in whole shares here, hence the division by 100; the fund lists print shares with
    // two decimals.
    EXPECT_EQ(std::to_string(shares / 100), valueOf(redeemable, "1061"));

    std::string placed = command(11900, "1088=1|1090=" + held + "|1093=10000.00|1092=|1097=|");
    std::string contract = valueOf(placed, "1042");
    EXPECT_EQ("8=QEL1.0|21004=11901|21000=1|21002=0|1042=" + contract + "|21003=|21001=|", placed);
    std::string today = std::to_string(market.tradingDay());
    std::string orders = command(11908, "1022=" + today + "|1023=" + today + "|1206=0|1277=10|");
    EXPECT_EQ("已报", valueOf(orders, "1043"));
    EXPECT_EQ(49000000, account.available(sim::trade::kYuan)); // 500000.00 less 10000.00 frozen

    // The purchase is still pending. The next request finds the day closed and confirms it before
    // it answers.
    now = 241;
    std::string holdings = command(11906, "1090=" + held + "|1206=0|1277=1|");
    // 1000000 is 10000.00 in hundredths, and the factor 10000 offsets the four decimals of the
    // value. At 1.2500 this is 1000000 * 10000 / 12500 = 800000, or 8000.00 shares. The division
    // rounds down.
    int64_t bought = int64_t(1000000) * 10000 / value;
    EXPECT_EQ(sim::trade::formatDecimal(shares + bought, 2), valueOf(holdings, "1092"));
    EXPECT_EQ("已确认", valueOf(command(11908, "1022=" + today + "|1023=" + today + "|1206=0|1277=10|"), "1043"));
    EXPECT_EQ(sim::trade::formatDecimal(bought, 2),
              valueOf(command(11912, "1022=" + today + "|1023=" + today + "|1206=0|1277=10|"), "1112"));
    EXPECT_EQ("8=QEL1.0|21004=11902|21008=-2|21009=该委托已确认或已撤单，不能撤单|",
              command(11902, "1090=" + held + "|1042=" + contract + "|1038=|1092=|", false));

    // A copy, taken after the purchase has settled, so that only the redemption lies between the
    // two amounts.
    int64_t cashBefore = account.cash[sim::trade::kYuan];
    command(11900, "1088=2|1090=" + held + "|1093=|1092=100.00|1097=|");
    command(11104, "1028=0|1234=1|"); // the next request settles it
    // 10000 is the 100.00 shares redeemed. At a value of 12500 the sum is 12500 hundredths, or
    // 125.00 paid out.
    EXPECT_EQ(cashBefore + 10000 * value / 10000, account.cash[sim::trade::kYuan]);
    EXPECT_EQ(sim::trade::formatDecimal(shares + bought - 10000, 2),
              valueOf(command(11906, "1090=" + held + "|1206=0|1277=1|"), "1092"));
    EXPECT_EQ("8=QEL1.0|21004=11915|21000=1|21002=0|1208=分红方式已设为红利再投资|21003=|21001=|",
              command(11914, "1090=" + held + "|1096=1|", false));
    EXPECT_EQ("1", valueOf(command(11906, "1090=" + held + "|1206=0|1277=1|"), "1096"));
    EXPECT_EQ("8=QEL1.0|21004=11914|21008=-2|21009=分红方式错误|", command(11914, "1090=" + held + "|1096=4|", false));
    EXPECT_EQ("8=QEL1.0|21004=11900|21008=-2|21009=可用份额不足|",
              command(11900, "1088=2|1090=" + held + "|1093=|1092=99999999.00|1097=|"));
}

TEST_F(BackOffice, FundConversionCancelsWhilePendingAndSettlesAtTheClose)
{
    logIn();
    // Not const, because the test reads funds with operator[], which may insert an entry.
    sim::trade::TradeAccount& account = *office.directory().account("10086001");
    const std::string from = account.funds.begin()->first;
    // A fund of the same company, by the information list.
    std::string company, into;
    // Two passes over the list: the first finds the company of the fund held, the second another
    // fund of that company. One pass would miss funds listed before the held one. If several fit,
    // the last is taken.
    for (const std::string& row : rowsOf(command(11916, "1090=|1206=0|1277=20|")))
        if (valueOf(row, "1090") == from)
            company = valueOf(row, "1115");
    for (const std::string& row : rowsOf(command(11916, "1090=|1206=0|1277=20|")))
        if (valueOf(row, "1115") == company && valueOf(row, "1090") != from)
            into = valueOf(row, "1090");
    ASSERT_FALSE(into.empty());
    int64_t held = account.funds[from].shares;
    // Asks count first, because operator[] alone would add an empty holding to the office's
    // account.
    int64_t heldInto = account.funds.count(into) ? account.funds[into].shares : 0;

    std::string first = command(11904, "1090=" + from + "|1095=" + into + "|1093=50.00|1092=50.00|", false);
    EXPECT_EQ(0u, first.find("8=QEL1.0|21004=11905|21000=1|21002=0|1208=转换申请已受理"));
    // 50.00 shares are 5000 hundredths. A pending conversion takes them from the available shares,
    // and the cancel has to give them all back.
    EXPECT_EQ(held - 5000, account.funds[from].available);
    std::string today = std::to_string(market.tradingDay());
    std::string contract = valueOf(command(11908, "1022=" + today + "|1023=" + today + "|1206=0|1277=10|"), "1042");
    EXPECT_EQ("8=QEL1.0|21004=11903|21000=1|21002=0|1208=撤单成功|21003=|21001=|",
              command(11902, "1090=" + from + "|1042=" + contract + "|1038=|1092=50.00|", false));
    EXPECT_EQ(held, account.funds[from].available);

    command(11904, "1090=" + from + "|1095=" + into + "|1093=50.00|1092=50.00|", false);
    now = 241;
    // Only here to give the office a request to settle on; its reply isn't used.
    command(11104, "1028=0|1234=1|");
    EXPECT_EQ(held - 5000, account.funds[from].shares);
    // Shares to money, then money to shares, each rounded down, in the order written. With values
    // of 1.2500 and 2.0000: 5000 * 12500 / 10000 = 6250, then 6250 * 10000 / 20000 = 3125, or
    // 31.25 shares.
    int64_t gained = 5000 * office.fundValue(from) / 10000 * 10000 / office.fundValue(into);
    EXPECT_EQ(heldInto + gained, account.funds[into].shares);
}

// A fund's name, its company and the funds it converts into agree: the house's name begins the
// fund's, and a conversion stays within the house.
TEST_F(BackOffice, FundsBelongToTheCompaniesTheirNamesSay)
{
    logIn();
    std::map<std::string, std::string> companyOf;
    for (const sim::funds::Fund& fund : office.funds()) {
        const std::string code = fund.code.substr(2);
        const std::string row = command(11916, "1090=" + code + "|1206=0|1277=1|");
        const std::string company = valueOf(row, "1089");
        SCOPED_TRACE(code + " " + fund.name + " " + company);
        ASSERT_EQ(fund.name, valueOf(row, "1091"));
        // Keeps the next line sound: a company name that was only the suffix would leave an empty
        // text that begins any name, and a shorter one would make the subtraction wrap round.
        ASSERT_GT(company.size(), std::string("基金").size());
        // Cuts the suffix from the company's name: 易达基金 leaves 易达, which must be at the very start
        // of the fund's name.
        EXPECT_EQ(0u, fund.name.find(company.substr(0, company.size() - std::string("基金").size())));
        companyOf[code] = company;
    }
    EXPECT_EQ("易达基金", companyOf.at("110011"));
    EXPECT_EQ("易达基金", companyOf.at("110022"));
    EXPECT_EQ("易达基金", companyOf.at("000009"));

    sim::trade::TradeAccount& account = *office.directory().account("10086001");
    // Puts 1000.00 shares into the account directly, so a conversion of 10.00 can't fail for want
    // of shares.
    account.funds["110011"].shares = account.funds["110011"].available = 100000;
    const struct {
        const char* into;
        const char* answer;
    } conversions[] = {
        { "110022", "8=QEL1.0|21004=11905|21000=1|21002=0|1208=转换申请已受理" },
        { "000009", "8=QEL1.0|21004=11905|21000=1|21002=0|1208=转换申请已受理" },
        { "161005", "8=QEL1.0|21004=11904|21008=-2|21009=只能在同一基金公司的基金之间转换|" },
    };
    for (const auto& c : conversions) {
        SCOPED_TRACE(c.into);
        const std::string answer = command(11904, "1090=110011|1095=" + std::string(c.into) + "|1093=10.00|1092=10.00|", false);
        EXPECT_EQ(0u, answer.find(c.answer)) << answer;
    }
}

TEST_F(BackOffice, FundOrderAtACompanyWithoutAccountIsRefusedUntilOpened)
{
    logIn();
    std::string list = command(11916, "1090=|1206=0|1277=20|");
    std::string code;
    // Finds a fund of company 05 in the list instead of naming one, so the test depends on that
    // company's number alone.
    for (const std::string& row : rowsOf(list))
        if (valueOf(row, "1115") == "05")
            code = valueOf(row, "1090");
    ASSERT_FALSE(code.empty());
    std::string refused = command(11900, "1088=1|1090=" + code + "|1093=1000.00|1092=|1097=|");
    EXPECT_EQ(0u, refused.find("8=QEL1.0|21004=11900|21008=-2|21009=您尚未开立"));
    std::string opened = command(11918, "1115=05|1031=|1182=a|1185=100000|1290=1|2002=13800138000|1025=e|1293=0|1114=|"
                                        "1018=林晓舟|1184=0|1183=x|", false);
    EXPECT_EQ(0u, opened.find("8=QEL1.0|21004=11919|21000=1|21002=0|1042="));
    // The same order as the refused one; the account opened in between is the only difference.
    EXPECT_EQ(0u, command(11900, "1088=1|1090=" + code + "|1093=1000.00|1092=|1097=|").find("8=QEL1.0|21004=11901|"));
    // The first customer: every company but the last fund house, that one now too.
    EXPECT_EQ("13", valueOf(command(11926, "1206=0|1277=10|"), "1289"));
}

TEST_F(BackOffice, PagesCarryTheTotalAndTheirSlice)
{
    // 60 rows, numbered without gaps from 0301. A start of 50 leaves ten, beginning at 0351; a
    // start of 60 is just past the end and gives an empty page with the total still at 60, not an
    // error.
    struct Case {
        std::string start, count;
        const char* head;
        const char* first;
    } cases[] = {
        { "0", "50", "8=QEL1.0|21004=12057|1289=60|21000=50|", "0301" },
        { "50", "50", "8=QEL1.0|21004=12057|1289=60|21000=10|", "0351" },
        { "60", "50", "8=QEL1.0|21004=12057|1289=60|21000=0|", nullptr },
        { "x", "", "8=QEL1.0|21004=12057|1289=60|21000=50|", "0301" }, // unreadable: from the top, 50
    };
    for (const Case& c : cases) {
        // Sent without a login or head: this list is open to a client with no session.
        std::string reply = ask("8=QEL1.0|21004=12056||1206=" + c.start + "|1277=" + c.count + "|1203=13800138000|1295=03|");
        EXPECT_EQ(0u, reply.find(c.head)) << c.start << ": " << reply.substr(0, 60);
        // The empty page has no first row to look at.
        if (c.first) {
            EXPECT_EQ(std::string(c.first), valueOf(rowsOf(reply)[0], "1005"));
        }
    }
    EXPECT_EQ("8=QEL1.0|21004=12059|1289=5|21000=2|21002=0|1295=01|1296=北京市|21003=|21002=1|1295=02|1296=上海市|21003=|21001=|",
              ask("8=QEL1.0|21004=12058||1206=0|1277=2|1203=13800138000|"));
}

TEST_F(BackOffice, MobileNumbersBindAndVerify)
{
    std::string accounts = ask("8=QEL1.0|21004=13008||1205=10|2002=13800138000|2007=123456|32003=-1|");
    EXPECT_EQ("8=QEL1.0|21004=13009|21000=2|21002=0|1005=0101|1016=10086001|1021=0|21003=|"
              "21002=1|1005=0102|1016=10086002|1021=0|21003=|21001=|32003=1|32002=0103|",
              accounts);
    EXPECT_EQ("8=QEL1.0|21004=13008|21008=-2|21009=通信密码错误|",
              ask("8=QEL1.0|21004=13008||1205=10|2002=13800138000|2007=654321|32003=-1|"));

    // Binding needs a login of that account from that number first.
    std::string bind = "8=QEL1.0|21004=13006||2002=13800138000|2007=123456|1021=0|1016=10086003|1019=10086003|1005=0103|";
    // Refused only because that account has not logged in from the number yet; the same text is
    // accepted after logIn below.
    EXPECT_EQ(0u, ask(bind).find("8=QEL1.0|21004=13006|21008="));
    logIn("10086003", "333333", "0103");
    EXPECT_EQ("8=QEL1.0|21004=13007|21000=1|21002=0|1208=账号绑定成功|21003=|21001=|", ask(bind));
    // Two accounts were bound at the start, so the new binding makes three.
    EXPECT_EQ("3", valueOf(ask("8=QEL1.0|21004=13008||1205=10|2002=13800138000|2007=123456|32003=-1|"), "21000"));
    EXPECT_EQ(0u, ask("8=QEL1.0|21004=13010||2002=13800138000|2007=123456|1021=0|1016=10086003|1019=10086003|1005=0103|")
                      .find("8=QEL1.0|21004=13011|"));

    EXPECT_EQ("8=QEL1.0|21004=12011|21000=4|21002=0|1021=0|21003=|21002=1|1021=1|21003=|21002=2|1021=3|21003=|"
              "21002=3|1021=2|21003=|21001=|",
              ask("8=QEL1.0|21004=12010||21010=|1205=10|1207=|1203=13800138000|1005=|1016=|1030=|1208=0|1205=10|"));

    // The scrambled password of a registered number turns back into digits with the number.
    auto descramble = [](const std::string& hex, const std::string& mobile) {
        // Undoes the scrambling: each pair of hex digits is one password digit XORed with the
        // digit at the same place in the number. "05" against '1' gives 5 ^ 1 = 4. It stops at the
        // end of the shorter text.
        std::string out;
        for (size_t i = 0; i + 1 < hex.size() + 0 && i / 2 < mobile.size(); i += 2)
            out += std::to_string(std::stoi(hex.substr(i, 2), nullptr, 16) ^ (mobile[i / 2] - '0'));
        return out;
    };
    std::string checked = ask("8=QEL1.0|21004=13054||2002=13800138000|");
    EXPECT_EQ(0u, checked.find("8=QEL1.0|21004=13055|2007="));
    EXPECT_EQ("123456", descramble(valueOf(checked, "2007"), "13800138000"));
    EXPECT_EQ(0u, ask("8=QEL1.0|21004=13054||2002=13000000000|").find("8=QEL1.0|21004=13054|21008="));

    std::string registered = ask("8=QEL1.0|21004=13064||1205=15|");
    std::string number = valueOf(registered, "2002");
    std::string password = descramble(valueOf(registered, "2007"), number);
    // Six characters means that each pair turned back into a single digit; a wrong number could
    // give values of 10 and more, which take two.
    EXPECT_EQ(6u, password.size());
    // The new number and its password are accepted, and no account is bound to it yet.
    EXPECT_EQ("8=QEL1.0|21004=13009|21000=0|21001=|32003=0|32002=|",
              ask("8=QEL1.0|21004=13008||1205=10|2002=" + number + "|2007=" + password + "|32003=-1|"));

    std::string instructions = ask("8=QEL1.0|21004=13056||");
    EXPECT_EQ("ZC", valueOf(instructions, "1208"));
    EXPECT_EQ(0u, ask("8=QEL1.0|21004=13028||2002=13800138000|").find("8=QEL1.0|21004=13029|1208="));
}

TEST_F(BackOffice, PasswordChangesTakeEffect)
{
    logIn();
    EXPECT_EQ("8=QEL1.0|21004=11107|21000=1|21002=0|1208=交易密码修改成功|21003=|21001=|", command(11106, "1032=135790|"));
    // The old password must stop working at once, not only after the current session.
    EXPECT_EQ(0u, ask(bars(loginText("10086001", "111111", "0101", "13800138000"))).find("8=QEL1.0|21004=11100|21008="));
    // A new login, because the head still carries the old password.
    logIn("10086001", "135790");
    EXPECT_EQ("8=QEL1.0|21004=11108|21008=-2|21009=原资金密码错误|", command(11108, "1349=0|1031=000000|1033=1|"));
    EXPECT_EQ(0u, command(11108, "1349=0|1031=123123|1033=321321|").find("8=QEL1.0|21004=11109|"));
    // The transfer now wants the new funds password.
    EXPECT_EQ(0u, command(11122, "1193=1|1186=01|1031=321321|1189=|1192=1.00|1028=0|").find("8=QEL1.0|21004=11123|"));
}

TEST_F(BackOffice, FundsAccountsAllocateAndCollect)
{
    logIn();
    std::string accounts = command(12092, "", false);
    EXPECT_EQ(0u, accounts.find("8=QEL1.0|21004=12093|21000=6|21002=0|1017=10086001|1028=0|1077=500000.00|1078=500000.00|"
                                "1187=青禾银行|21003=|"));
    EXPECT_EQ(0u, command(12094, "1405=10086001|1406=1008600102|1192=300.00|1028=0|", false)
                      .find("8=QEL1.0|21004=12095|21000=1|21002=0|1208=资金调拨成功"));
    // Read anew after the transfer. Row 0 is the main account and row 4 the one that got the
    // 300.00.
    std::vector<std::string> rows = rowsOf(command(12092, "", false));
    EXPECT_EQ("300.00", valueOf(rows[4], "1077"));
    EXPECT_EQ("499700.00", valueOf(rows[0], "1077"));
    // Both accounts exist but neither is the main one, and such a transfer is refused.
    EXPECT_EQ(0u, command(12094, "1405=1008600102|1406=1008600103|1192=1.00|1028=0|", false)
                      .find("8=QEL1.0|21004=12094|21008=-2|21009=资金账户错误|"));

    // Collection into the main account gathers both secondary yuan accounts.
    std::string collected = command(12100, "1406=10086001|1028=0|", false);
    // 300.00 from the transfer above and 20000.00 from the other account make 20300.00; with the
    // 499700.00 left in the main account that is 520000.00.
    EXPECT_EQ("资金归集成功，共归集20300.00元", valueOf(collected, "1208"));
    rows = rowsOf(command(12092, "", false));
    EXPECT_EQ("520000.00", valueOf(rows[0], "1077"));
    EXPECT_EQ("0.00", valueOf(rows[3], "1077"));
    std::string today = rowsOf(command(12098, "1028=9|1206=0|1277=10|", false)).at(0);
    EXPECT_EQ("资金调拨", valueOf(today, "1083"));
    // One transfer and two collections, one from each secondary account; the refused transfer left
    // nothing.
    EXPECT_EQ("3", valueOf(command(12098, "1028=9|1206=0|1277=10|", false), "1289"));
}

TEST_F(BackOffice, HistoryKeepsToItsDateRange)
{
    logIn();
    int32_t today = market.tradingDay();
    // Goes through day numbers because subtracting from a yyyymmdd number would leave the
    // calendar: 20261211 - 30 is 20261181.
    std::string from = std::to_string(sim::MarketData::dateOf(sim::MarketData::dayNumber(today) - 30));
    std::string to = std::to_string(sim::MarketData::dateOf(sim::MarketData::dayNumber(today) - 10));
    for (int function : { 11142, 11136 }) {
        std::string reply = command(function, "1022=" + from + "|1023=" + to + "|1206=0|1277=200|", function == 11142);
        std::vector<std::string> rows = rowsOf(reply);
        // The page of 200 must hold every match, or the total would be larger than the number of
        // rows.
        EXPECT_EQ(std::to_string(rows.size()), valueOf(reply, "1289")) << function;
        for (const std::string& row : rows) {
            std::string date = valueOf(row, function == 11142 ? "1045" : "1038");
            // Compares texts, which is right for dates because eight digits in the order year,
            // month, day sort like numbers.
            EXPECT_GE(date, from) << function;
            EXPECT_LE(date, to) << function;
        }
        // A range with its ends swapped is an error, not an empty list.
        EXPECT_EQ(0u, command(function, "1022=" + to + "|1023=" + from + "|1206=0|1277=10|", function == 11142)
                          .find("8=QEL1.0|21004=" + std::to_string(function) + "|21008=-2|21009=查询日期错误|"));
        EXPECT_EQ(0u, command(function, "1022=2026-1-1|1023=" + to + "|1206=0|1277=10|", function == 11142)
                          .find("8=QEL1.0|21004=" + std::to_string(function) + "|21008="));
    }
    // The whole history pages ten rows at a time.
    std::string first = command(11136, "1022=20000101|1023=" + std::to_string(today) + "|1206=0|1277=10|", false);
    int64_t total = 0;
    ASSERT_TRUE(sim::trade::parseDecimal(valueOf(first, "1289"), 0, total));
    EXPECT_GT(total, 10);
    EXPECT_EQ(10u, rowsOf(first).size());
    std::string second = command(11136, "1022=20000101|1023=" + std::to_string(today) + "|1206=10|1277=10|", false);
    // The second page has what is left, at most ten: a total of 14 gives 4 rows, a total of 37
    // gives 10.
    EXPECT_EQ(size_t(std::min<int64_t>(total - 10, 10)), rowsOf(second).size());
}

TEST_F(BackOffice, ShareTransferOrdersAndQuotes)
{
    logIn();
    std::string board = command(12074, "1206=0|1277=10|1036=|1026=|");
    EXPECT_EQ(0u, board.find("8=QEL1.0|21004=12075|1289=3|21000=3|21002=0|1346=1|1036=430017|1037=星河科技|"));
    // Side 68 needs the other side's seat and the agreed number, 1059 and 1347; the order with
    // side 65 below leaves both empty and is accepted.
    EXPECT_EQ("8=QEL1.0|21004=12072|21008=-2|21009=成交确认委托须填写对方席位和约定号|",
              command(12072, "1026=68|1021=9|1019=A08600101|1036=430017|1041=3.50|1040=1000|1059=|1347=|"));
    std::string placed = command(12072, "1026=65|1021=9|1019=A08600101|1036=430125|1041=2.20|1040=2000|1059=|1347=|");
    EXPECT_EQ(0u, placed.find("8=QEL1.0|21004=12073|21000=1|21002=0|1042="));
    std::string mine = command(12074, "1206=0|1277=10|1036=430125|1026=65|");
    std::vector<std::string> rows = rowsOf(mine);
    // One row was on the board before, and the new order comes after it.
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("2000", valueOf(rows[1], "1040"));
    EXPECT_EQ("林晓舟", valueOf(rows[1], "1018"));
    EXPECT_EQ("意向卖出", valueOf(command(11134, "1206=0|1277=10|1036=|1026=|"), "1027"));
    EXPECT_EQ(0u, command(12072, "1026=63|1021=9|1019=A|1036=430017|1041=3.50|1040=1000|1059=|1347=|")
                      .find("8=QEL1.0|21004=12072|21008="));
}

TEST_F(BackOffice, DictionariesAndShareholdersOnTheirOwn)
{
    logIn();
    std::string dictionaries = command(12064, "1325=18,11105,11133,11135,11141,11143,11137,11147,11151,11153,12025,"
                                              "11125,12075,11149,11917,11909,11913,11907,11927|");
    // 18 dictionaries are asked for and 16 come back. 12097 isn't in this list, so it must not
    // appear, though the full login list has it.
    EXPECT_EQ(0u, dictionaries.find("8=QEL1.0|21004=12065|21000=16|21002=0|1325=11105,5,"));
    EXPECT_EQ(std::string::npos, dictionaries.find("1325=12097,"));
    EXPECT_EQ("8=QEL1.0|21004=11155|1289=2|21000=2|21002=0|1019=A08600101|1020=林晓舟|1021=3|21003=|"
              "21002=1|1019=010860010|1020=林晓舟|1021=2|21003=|21001=|",
              command(11154, "1206=0|1277=40|", false));
}

// The function is read from the second field alone, written one way: anything else could be
// taken for two requests (a plain mobile check that is also a login) and is no request at all.
TEST(TradeTexts, FunctionOnlyInTheSecondFieldWrittenOneWay)
{
    // Function 0 means no request. The table also fixes the limits: a tag has up to six digits,
    // the first '=' ends it so a value may contain more of them, the last bar may be missing, and
    // an empty field is allowed after the function but not before it. The small number 10 goes
    // with CTRL1.0 and the large ones with QEL1.0, never crosswise.
    const struct {
        const char* text;
        int function;
    } cases[] = {
        { "8=QEL1.0|21004=13028|2002=13800138000|", 13028 },
        { "8=QEL1.0|21004=11146||21010=T|", 11146 },
        { "8=CTRL1.0|21004=10|", 10 },
        { "8=QEL1.0|21004=13028", 13028 },
        { "8=QEL1.0|21004=13028|21004=11100|1030=111111|", 0 },
        { "8=QEL1.0|21004=13028|2002=1|21004=11116|", 0 },
        { "8=QEL1.0|021004=11100|1030=111111|", 0 },
        { "8=QEL1.0|21004=13028|021004=11100|", 0 },
        { "8=QEL1.0|21004=13028|01030=111111|", 0 },
        { "8=QEL1.0|21004=013028|", 0 },
        { "8=QEL1.0|21004=13064|0021004=11116|", 0 },
        { "8=QEL1.0|21004=13064|00021004=11116|", 0 },
        { "8=QEL1.0|21004=13064| 21004=11116|", 0 },
        { "8=QEL1.0|21004=13064|+21004=11116|", 0 },
        { "8=QEL1.0|21004=13064|-21004=11116|", 0 },
        { "8=QEL1.0|21004=13064|21004=13064|", 0 },
        { "8=QEL1.0|21004=13064|1205 =15|", 0 },
        { "8=QEL1.0|21004=13064|1205|", 0 },
        { "8=QEL1.0|21004=13064|=15|", 0 },
        { "8=QEL1.0|21004=13064|1234567=15|", 0 },
        { "8=QEL1.0|21004=13064|123456=15|", 13064 },
        { "8=QEL1.0|21004=13064|1205=a=b|", 13064 },
        { "8=CTRL1.0|21004=13064|1205=15|", 0 },
        { "8=QEL1.0|21004=10|", 0 },
        { "8=QEL1.0|21004=13028x|", 0 },
        // The function number is digits alone: no sign, no space.
        { "8=QEL1.0|21004=-13064|", 0 },
        { "8=QEL1.0|21004=-13064|1205=15|", 0 },
        { "8=QEL1.0|21004=+13064|", 0 },
        { "8=QEL1.0|21004= 13064|", 0 },
        { "8=QEL1.0|21004=13064 |", 0 },
        { "8=QEL1.0|21004=-0|", 0 },
        { "8=CTRL1.0|21004=-10|", 0 },
        { "8=QEL1.0|21004=1e4|", 0 },
        { "8=QEL1.0|21004=1234567890|", 0 },
        { "8=QEL1.0|21004=|", 0 },
        { "8=QEL1.0||21004=13028|", 0 },
        { "21004=13028|8=QEL1.0|", 0 },
        { "8=QEL1.1|21004=13028|", 0 },
        { "8=QEL1.0|", 0 },
        { "", 0 },
    };
    for (const auto& c : cases) {
        Request r = Request::parse(soh(c.text));
        EXPECT_EQ(c.function, r.function()) << c.text;
        EXPECT_EQ(c.function != 0, r.readable()) << c.text;
        // An unreadable request keeps none of its fields, so a caller that forgets to check has
        // nothing half-read to act on.
        if (!r.readable()) {
            EXPECT_TRUE(r.fields().empty()) << c.text;
        }
    }
}

TEST_F(BackOffice, UnreadableRequestIsAnsweredWithoutAFunctionAndChangesNothing)
{
    // There is no 21004 in this reply, because no function could be read that it might answer.
    const std::string unreadable = bars(Reply::unreadable());
    EXPECT_EQ("8=QEL1.0|21008=-121|21009=请求格式有误|", unreadable);
    const std::string login = bars(loginText("10086001", "111111", "0101", "13800138000"));
    // The first 9 characters are "8=QEL1.0|". Cutting them puts the whole login, with its own
    // 21004, behind another function number; the next line instead writes the login's tag with a
    // leading zero.
    EXPECT_EQ(unreadable, ask("8=QEL1.0|21004=13028|" + login.substr(9)));
    EXPECT_EQ(unreadable, ask("8=QEL1.0|0" + login.substr(9)));
    logIn();
    // The head is live here, so only the parser stands between the second function number and a
    // real order.
    EXPECT_EQ(unreadable, ask("8=QEL1.0|21004=13028|21004=11116|" + head + "1026=0|1021=3|1019=A08600101|1036=600103|"
                              "1041=10.00|1029=1|1040=100|"));
    EXPECT_TRUE(office.audit().orders.empty());
}

TEST(TradeTexts, RequestsSplitIntoFieldsAndRepliesStaySingleFields)
{
    // The empty field after the function number marks a session head. The second request has 21010
    // too but no empty field, and so has no head.
    Request r = Request::parse(soh("8=QEL1.0|21004=11146||21010=T|1205=10|1016=1|1036=|1206=0|"));
    EXPECT_EQ(11146, r.function());
    EXPECT_TRUE(r.hasHead());
    EXPECT_EQ("T", r.value(21010));
    // A field sent empty is present, and value gives "" for it; has is what tells it from one that
    // was not sent.
    EXPECT_TRUE(r.has(1036));
    EXPECT_EQ("", r.value(1036));
    EXPECT_FALSE(r.has(1277));
    Request plain = Request::parse(soh("8=QEL1.0|21004=11924|1206=0|1277=10|21010=|"));
    EXPECT_FALSE(plain.hasHead());

    std::string out;
    // The literal is split because 'b' is a hex digit and would be read as part of the escape. The
    // separator and the zero byte each become a space, so a value can't end its field early.
    Reply::field(out, 1037, std::string("a\x01" "b", 3) + std::string(1, '\0'));
    EXPECT_EQ(soh("1037=a b |"), out);

    int64_t v = 0;
    // More decimals than allowed pass only if the extra ones are zeros, so "12.340" is 1234 and
    // "12.345" fails. Seventeen nines would still fit into int64_t and are refused all the same.
    struct Case {
        const char* text;
        int decimals;
        bool ok;
        int64_t value;
    } cases[] = { { "12.34", 2, true, 1234 }, { "12", 2, true, 1200 }, { "12.340", 2, true, 1234 },
                  { "12.345", 2, false, 0 }, { "-1", 2, false, 0 }, { "", 2, false, 0 }, { "1.2.3", 2, false, 0 },
                  { ".", 2, false, 0 }, { "99999999999999999", 0, false, 0 } };
    for (const Case& c : cases) {
        // Reset for each case, so a value left from the case before can't make this one pass.
        v = 0;
        EXPECT_EQ(c.ok, sim::trade::parseDecimal(c.text, c.decimals, v)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.value, v) << c.text;
        }
    }
    // The sign has to survive although the whole part is zero.
    EXPECT_EQ("-0.05", sim::trade::formatDecimal(-5, 2));
}

TEST(TradeTexts, LongPagesCarryWhatFitsTheClientBuffer)
{
    // Each row takes about 122 bytes with its markers, so 200 rows would need over 24000, while
    // some 80 fit below 10240.
    std::vector<sim::trade::Row> rows(200, sim::trade::Row { { 1037, std::string(100, 'n') } });
    std::string reply = bars(Reply::paged(11146, 200, rows));
    EXPECT_LT(reply.size(), 10240u);
    std::vector<std::string> carried = rowsOf(reply);
    EXPECT_GT(carried.size(), 50u);
    EXPECT_LT(carried.size(), 200u);
    // The total stays at 200 while 21000 counts the rows actually carried, so a client can tell
    // that more are to be asked for.
    EXPECT_EQ(0u, reply.find("8=QEL1.0|21004=11147|1289=200|21000=" + std::to_string(carried.size()) + "|21002=0|"));
    // The closing markers are 15 bytes. Their presence shows that the page was cut between rows
    // and not inside one.
    EXPECT_EQ("|21003=|21001=|", reply.substr(reply.size() - 15));
    EXPECT_EQ("1.0000", sim::trade::formatDecimal(10000, 4));
}

} // namespace
