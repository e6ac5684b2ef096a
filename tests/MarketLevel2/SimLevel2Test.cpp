#include "Level2Fixture.h"

#include "Market/DataProvider/BSItem.h"
#include "Simulator/EventLoop.h"
#include "Simulator/KlineAnswers.h"
#include "Simulator/Level2Answers.h"
#include "Simulator/ListAnswers.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/QuoteAnswers.h"
#include "Simulator/SimLog.h"
#include "Simulator/SubscriberSessions.h"
#include "tests/Support/SimLoopback.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The engine's own requests go to qel-sim's market service over loopback and its answers come
// back through the dispatcher, so both sides of every message meet: what the engine holds must
// be what the simulator generated, at the minute its clock stands.
class SimLevel2 : public Level2Test {
protected:
    static constexpr uint64_t kSession = 42;
    static constexpr const char* kCode = "SH600103";

    void SetUp() override
    {
        Level2Test::SetUp();
        engine.stk_kline.clear();
        engine.securitystaticlist->code = kCode;
        sim::setSimLogQuiet(true);
        subscribers.grant(kSession, uint64_t(1) << sim::Level2Payloads::kRightShanghaiLevel2);
        sim::addQuoteAnswers(service, market, clock);
        sim::addKlineAnswers(service, market);
        sim::addLevel2Answers(service, market, clock, [this](uint64_t id) { return subscribers.rights(id); });
        client = testing_support::listenAndConnect(listener);
        ASSERT_GE(client, 0);
    }
    void TearDown() override
    {
        testing_support::hangUp(client, listener);
        Level2Test::TearDown();
    }

    // Sends what the engine queued and hands every answer to its dispatcher.
    void exchange()
    {
        size_t requests = 0;
        for (const Bytes& buffer : sent()) {
            for (size_t at = 0; at + 7 <= buffer.size(); at += 7 + size_t(buffer[at + 5] | buffer[at + 6] << 8))
                requests += (buffer[at + 1] | buffer[at + 2] << 8) != 2925;
            ASSERT_EQ(::send(client, buffer.data(), buffer.size(), 0), ssize_t(buffer.size()));
        }
        CapturedNet::sent.clear();
        Bytes got;
        uint8_t chunk[65536];
        size_t answers = 0, parsed = 0;
        for (int i = 0; i < 1000 && answers < requests; ++i) {
            loop.runOnce(0.01);
            ssize_t n = ::recv(client, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0)
                got.insert(got.end(), chunk, chunk + n);
            while (parsed + 7 <= got.size() && parsed + 7 + size_t(got[parsed + 5] | got[parsed + 6] << 8) <= got.size()) {
                parsed += 7 + size_t(got[parsed + 5] | got[parsed + 6] << 8);
                ++answers;
            }
        }
        ASSERT_EQ(answers, requests);
        engine.procResponse(got.data(), int(parsed), nullptr);
    }

    // The subscriber's session, given on the connection open (a new connection made while one is
    // held starts with the silent login).
    void holdSession()
    {
        engine.doSendRequest();
        engine.cur_sessionid = kSession;
    }

    size_t stock() const { return size_t(market.indexOf(kCode)); }
    sim::Level2Payloads payloads() const { return sim::Level2Payloads(market, stock(), clock->minutesOpen()); }

    double now { 0 };
    std::shared_ptr<sim::SessionClock> clock { std::make_shared<sim::SessionClock>([this] { return now; }, 60, 60.0) };
    sim::MarketData market { 1 };
    sim::SubscriberSessions subscribers;
    sim::EventLoop loop;
    sim::MarketService service;
    sim::Listener listener { loop, service };
    int client { -1 };
};

void askEverything(DataEngine& e, const char* code)
{
    e.requestKline(code, 7, 0, 120);
    e.beginGroupPack();
    e.requestBuySell(code);
    e.requestLevel2BuySellInfo(code);
    e.requestMinute(code);
    e.requestLevel2MinDDX(code);
    e.requestLevel2MinDiffer(code);
    e.requestLevel2BuySellVol(code);
    e.requestCapitalInfo(code);
    e.requestDelegateQueue(code, 0);
    e.requestLevel2Scatter(code, 0, 16);
    e.endGroupPack();
}

void askDaily(DataEngine& e, const char* code)
{
    e.beginGroupPack();
    e.requestLevel2DDX(code, 0, 120);
    e.requestLevel2DDY(code, 0, 120);
    e.requestLevel2DDZ(code, 0, 120);
    e.requestCapitalLine(code, 0, 120);
    e.requestBSPoint(code, 0, 120);
    e.endGroupPack();
}

TEST_F(SimLevel2, WithoutTheRightLevel2AnswersAreEmpty)
{
    askEverything(engine, kCode);
    exchange();
    askDaily(engine, kCode);
    exchange();
    ASSERT_TRUE(engine.l2exbuysellinfo);
    EXPECT_EQ(engine.l2exbuysellinfo->count, 0);
    EXPECT_EQ(engine.minddx_count, 0);
    EXPECT_EQ(engine.capitalinfoitem, nullptr);
    ASSERT_EQ(engine.stk_kline.size(), 120u);
    EXPECT_EQ(engine.ddxBeginDate, 0);
    EXPECT_EQ(engine.stk_kline.back().bsitem, nullptr);
    // The quotes themselves are everybody's.
    ASSERT_TRUE(engine.stk_minute);
    EXPECT_EQ(engine.stk_minute->mins.size(), 60u);
}

TEST_F(SimLevel2, EngineHoldsWhatTheSimulatorGenerated)
{
    holdSession();
    askEverything(engine, kCode);
    exchange();
    askDaily(engine, kCode);
    exchange();
    const sim::Level2Payloads day = payloads();

    // The ten-level answer closes the ladder around the five-level book: prices fall all the way.
    const auto& ladder = engine.l2exbuysellinfo->L2Exbuyselllist;
    ASSERT_EQ(ladder.size(), 20u);
    EXPECT_EQ(engine.l2exbuysellinfo->count, 10);
    for (size_t i = 1; i < ladder.size(); ++i) {
        if (ladder[i].price && ladder[i - 1].price) {
            EXPECT_GT(ladder[i - 1].price, ladder[i].price) << i;
        }
    }

    // One entry per minute held by the intraday chart, and the day's figures add up.
    ASSERT_TRUE(engine.stk_minute);
    const int minutes = int(engine.stk_minute->mins.size());
    EXPECT_EQ(engine.minddx_count, minutes);
    EXPECT_EQ(engine.mindiffer_count, minutes);
    ASSERT_EQ(int(engine.level2minbuysellvollist.size()), minutes);
    ASSERT_TRUE(engine.capitalinfoitem);
    const CapitalInfoItem& capital = *engine.capitalinfoitem;
    EXPECT_EQ(capital.ddx, day.ddxTotalAt(minutes - 1));
    EXPECT_EQ(std::accumulate(engine.mindiffer_value.begin(), engine.mindiffer_value.end(), 0), capital.dc);
    int64_t bought = 0, sold = 0;
    for (const auto& m : engine.level2minbuysellvollist)
        bought += m.numbuy, sold += m.numsell;
    EXPECT_EQ(bought, capital.buycount);
    EXPECT_EQ(sold, capital.sellcount);
    EXPECT_GE(engine.wttype1_sell, 1);
    ASSERT_TRUE(engine.level2catter);
    EXPECT_FALSE(engine.level2catter->items.empty());
    EXPECT_TRUE(std::any_of(engine.minddx_ddx.begin(), engine.minddx_ddx.end(), [](float v) { return v != 0; }));
    EXPECT_GT(capital.big_buy + capital.big_sell, 0);

    // The daily values land on the simulator's own days, all 120 bars of them.
    ASSERT_EQ(engine.stk_kline.size(), 120u);
    const size_t days = market.days(stock()).size() + 1;
    EXPECT_EQ(engine.ddxBeginDate, engine.stk_kline.front().date);
    EXPECT_EQ(engine.ddxEndDate, engine.stk_kline.back().date);
    EXPECT_EQ(engine.capLineEndDate, engine.stk_kline.back().date);
    EXPECT_EQ(engine.bsInfoBeginDate, engine.stk_kline.front().date);
    for (size_t i = 0; i < 120; ++i) {
        const KLineItem& bar = engine.stk_kline[i];
        EXPECT_FLOAT_EQ(bar.ddxvalue, float(day.dailyDDX(days - 120 + i)) / 1000.0f) << i;
        ASSERT_TRUE(bar.bsitem) << i;
        EXPECT_EQ(bar.bsitem->bit, 2);
    }

    // Five minutes later the increments bring every series to the same minute as a full answer.
    now += 5 * 60.0;
    engine.beginGroupPack();
    engine.requestMargMinute();
    engine.requestMargLevel2MinDDX();
    engine.requestMargLevel2MinDiffer();
    engine.requestMargLevel2BuySellVol();
    engine.endGroupPack();
    exchange();
    const std::vector<float> ddx = engine.minddx_ddx;
    const std::vector<int32_t> differ = engine.mindiffer_value;
    const int later = int(engine.stk_minute->mins.size());
    EXPECT_EQ(later, minutes + 5);
    EXPECT_EQ(engine.minddx_count, later);
    EXPECT_EQ(int(engine.level2minbuysellvollist.size()), later);
    engine.beginGroupPack();
    engine.requestLevel2MinDDX(kCode);
    engine.requestLevel2MinDiffer(kCode);
    engine.endGroupPack();
    exchange();
    EXPECT_EQ(engine.minddx_ddx, ddx);
    EXPECT_EQ(engine.mindiffer_value, differ);
}

// Each layout of the order-queue answer reaches the engine as the queue views place it: the count,
// the first queue's side and price (the best ask sits at rung 9 of the ladder, the best bid at 10),
// and the second queue only when two came.
TEST_F(SimLevel2, OrderQueuesComeInEveryLayout)
{
    using Layout = sim::Level2Payloads::QueueLayout;
    holdSession();
    std::vector<Layout> seen;
    for (size_t i = 0; i < market.size() && seen.size() < 4; ++i) {
        const sim::Security& security = market.security(i);
        const Layout layout = sim::Level2Payloads::queueLayout(i, clock->minutesOpen());
        if (security.kind != sim::SecurityKind::Stock || !security.code.starts_with("SH") ||
            std::find(seen.begin(), seen.end(), layout) != seen.end())
            continue;
        seen.push_back(layout);
        SCOPED_TRACE(security.code);
        engine.securitystaticlist->code = security.code;
        engine.wttype1_buy = -1;
        engine.wtarray_buy.clear();
        engine.beginGroupPack();
        engine.requestBuySell(security.code.c_str());
        engine.requestLevel2BuySellInfo(security.code.c_str());
        engine.requestDelegateQueue(security.code.c_str(), 0);
        engine.endGroupPack();
        exchange();
        const auto& ladder = engine.l2exbuysellinfo->L2Exbuyselllist;
        ASSERT_EQ(ladder.size(), 20u);
        const bool two = layout == Layout::AskThenBid || layout == Layout::BidThenAsk;
        const bool askFirst = layout == Layout::AskThenBid || layout == Layout::AskOnly;
        EXPECT_EQ(engine.wttype1_sell, two ? 2 : 1);
        EXPECT_EQ(engine.wttype2_sell, askFirst ? 1 : 0);
        EXPECT_EQ(engine.wtprice_sell, ladder[askFirst ? 9 : 10].price);
        EXPECT_FALSE(engine.wtarray_sell.empty());
        if (two) {
            EXPECT_EQ(engine.wttype1_buy, askFirst ? 0 : 1);
            EXPECT_EQ(engine.wtprice_buy, ladder[askFirst ? 10 : 9].price);
            EXPECT_FALSE(engine.wtarray_buy.empty());
        } else {
            EXPECT_EQ(engine.wttype1_buy, -1) << "no second queue";
        }
    }
    EXPECT_EQ(seen.size(), 4u) << "every layout among the Shanghai stocks";
}

TEST_F(SimLevel2, IndexListsInformationTimeAndExRights)
{
    holdSession();
    now = 100 * 60.0;  // 160 minutes open
    engine.beginGroupPack();
    engine.requestIndexGX("SH000001", 1, 0, 30);
    engine.requestIndexBigInfo("SH000001", 0, 16);
    engine.requestInfoMinTime(kCode, 0);
    engine.requestStockEXRight(kCode, 0, true);
    engine.endGroupPack();
    exchange();

    // Constituents of the Shanghai market, biggest contribution first.
    ASSERT_FALSE(engine.indexgxlist.empty());
    for (size_t i = 0; i < engine.indexgxlist.size(); ++i) {
        EXPECT_EQ(engine.indexgxlist[i].code.substr(0, 2), "SH");
        EXPECT_EQ(engine.indexgxlist[i].name, market.security(size_t(market.indexOf(engine.indexgxlist[i].code))).name);
        if (i > 0) {
            EXPECT_GE(engine.indexgxlist[i - 1].bit, engine.indexgxlist[i].bit);
        }
    }
    // The newest big orders, last first.
    ASSERT_FALSE(engine.indexbiglist.empty());
    EXPECT_LE(engine.indexbiglist.size(), 16u);
    for (size_t i = 1; i < engine.indexbiglist.size(); ++i)
        EXPECT_GE(engine.indexbiglist[i - 1].time, engine.indexbiglist[i].time);
    for (const IndexBigItem& row : engine.indexbiglist) {
        EXPECT_GE(row.type, 0);
        EXPECT_LE(row.type, 3);
    }

    // The note's time is a minute of the day that has already happened, or 0.
    const auto& minutes = market.minutes(stock());
    const bool known = engine.infoMineTime == 0
        || std::any_of(minutes.begin(), minutes.begin() + 160, [&](const sim::MinuteBar& m) { return m.time == engine.infoMineTime; });
    EXPECT_TRUE(known) << engine.infoMineTime;
    const auto forward = sim::exRightRecords(market.exRights(stock()), false);
    ASSERT_EQ(engine.stockERList.size(), forward.size());
    for (size_t i = 0; i < forward.size(); ++i) {
        EXPECT_EQ(engine.stockERList[i].date, forward[i].date);
        EXPECT_EQ(engine.stockERList[i].mutiplier, forward[i].multiplier);
        EXPECT_EQ(engine.stockERList[i].addnumber, forward[i].addend);
    }
    EXPECT_EQ(engine.stockERType, 0);

    // Attention of the stock and, day by day, of its market's composite index named after the
    // stock's sector when its name puts it in one.
    engine.beginGroupPack();
    engine.requestAttentionTrendStock(kCode, 6);
    engine.requestAttentionTrendPlate(kCode, 5);
    engine.endGroupPack();
    exchange();
    const auto& days = market.days(stock());
    ASSERT_EQ(engine.stockAttentionTrendList.size(), 6u);
    EXPECT_EQ(engine.stockAttentionTrendList.back().date, market.tradingDay());
    EXPECT_EQ(engine.stockAttentionTrendList[4].date, days.back().date);
    EXPECT_EQ(engine.stockAttentionTrendList[4].price, days.back().close);
    EXPECT_EQ(engine.attenBitStock, market.security(stock()).decimals);
    const auto sector = sim::sectorOf(market.security(stock()).name);
    EXPECT_EQ(engine.attentionPlantCode, sector ? std::string(sector->code) : std::string("SH000001"));
    if (sector) {
        EXPECT_EQ(engine.attentionPlantName, sector->name);
    }
    EXPECT_EQ(engine.plantAttentionTrendList.size(), 5u);

    // A stock with bonus issues in its history gets one record per event, dated on its first
    // day, with the factors of the adjustment asked: forward lowers the older prices (below 1, less
    // the older the event), backward raises the later ones (above 1, more the later the event).
    size_t withEvents = 0;
    while (withEvents < market.size() && market.exRights(withEvents).empty())
        ++withEvents;
    ASSERT_LT(withEvents, market.size());
    const auto& events = market.exRights(withEvents);
    struct Case {
        uint8_t type;
        size_t records;
        bool above; // the multipliers stand above 10000, else below
    };
    const Case cases[] = { { 0, events.size(), false }, { 1, events.size(), true }, { 2, 0, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        engine.stockERList.assign(3, stockERListItem {});
        engine.requestStockEXRight(market.security(withEvents).code.c_str(), c.type, false);
        exchange();
        const auto& got = engine.stockERList;
        ASSERT_EQ(got.size(), c.records);
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].date, events[k].date);
            EXPECT_EQ(got[k].addnumber, 0);
            EXPECT_EQ(got[k].mutiplier > 10000, c.above) << got[k].mutiplier;
            if (k > 0) {
                EXPECT_GT(got[k].mutiplier, got[k - 1].mutiplier) << "either way the factor grows with the date";
            }
        }
        if (c.type == 0 && !got.empty()) {
            EXPECT_EQ(got.back().mutiplier, events.back().factor) << "the newest event alone";
        }
        if (c.type == 1 && !got.empty()) {
            EXPECT_EQ(got.front().mutiplier, std::lround(1e8 / events.front().factor)) << "the oldest event alone";
        }
    }
}

} // namespace
