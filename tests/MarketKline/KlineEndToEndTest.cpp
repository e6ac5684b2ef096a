#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"
#include "Socket/Socket.h"
#include "tests/Support/KlineServerThread.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

namespace {

// qel-sim's market server on its own thread, the engine on the main loop, through the real
// socket thread.
class KlineEndToEnd : public ::testing::Test, protected testing_support::KlineServerThread {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        ClearServerInfo();
        ASSERT_EQ(AddServerInfo("127.0.0.1", port()), 1);
        DataEngine::setReceivingEngine(&engine);
        engine.bInitStatus = false;
    }
    void TearDown() override
    {
        testing_support::endNetThread();
        DataEngine::setReceivingEngine(nullptr);
        stop();
        ClearServerInfo();
        base::RunLoop::main().reset();
    }

    bool waitForBars(size_t count)
    {
        return base::RunLoop::main().runUntil([&] { return engine.stk_kline.size() >= count; },
                                              testing_support::kPatienceSeconds);
    }

    DataEngine engine;
};

} // namespace

TEST_F(KlineEndToEnd, DayBarsThenOlderHistoryThenARefresh)
{
    const std::string code = market.security(stock).code;
    engine.requestKline(code.c_str(), 7, 0, 100);
    ASSERT_TRUE(waitForBars(100));
    ASSERT_EQ(engine.stk_kline.size(), 100u);
    // The newest bar is today's; the 99 before it are the last days of the history.
    const auto& days = market.days(stock);
    EXPECT_EQ(engine.stk_kline.back().date, market.tradingDay());
    EXPECT_EQ(engine.stk_kline.back().close, market.quote(stock).last);
    EXPECT_EQ(engine.stk_kline[98].date, days.back().date);
    EXPECT_EQ(engine.stk_kline[98].close, days.back().close);
    EXPECT_EQ(engine.stk_kline[98].vol, int(days.back().volume / 100));
    EXPECT_EQ(engine.stk_kline[0].date, days[days.size() - 99].date);
    ASSERT_TRUE(KLineIndicators::of(engine).m_ma && KLineIndicators::of(engine).m_ma->getValue(99));

    engine.securitystaticlist = std::make_unique<SecurityStatic>();
    engine.securitystaticlist->code = code;
    const int oldest = engine.stk_kline.front().date;
    engine.requestMargKline(0, 50);
    ASSERT_TRUE(waitForBars(150));
    EXPECT_EQ(engine.stk_kline.size(), 150u);
    EXPECT_EQ(engine.stk_kline[50].date, oldest);
    EXPECT_EQ(engine.stk_kline[49].date, days[days.size() - 100].date);
    EXPECT_EQ(engine.stk_kline[50].preKItem, &engine.stk_kline[49]);

    engine.requestMargKline(1, 1);
    base::RunLoop::main().runUntil([&] { return engine.requestObserver.empty(); }, testing_support::kPatienceSeconds);
    EXPECT_EQ(engine.stk_kline.size(), 150u) << "today's bar is replaced, not added";
    EXPECT_EQ(engine.stk_kline.back().date, market.tradingDay());
}

TEST_F(KlineEndToEnd, FiveMinuteBarsReachBackPastToday)
{
    const std::string code = market.security(stock).code;
    engine.requestKline(code.c_str(), 2, 0, 100);
    ASSERT_TRUE(waitForBars(100));
    // A chart's full load: today's 48 bars come last (240 minutes after the opening one, 09:35
    // to 15:00), the finished days' bars before them.
    ASSERT_EQ(engine.stk_kline.size(), 100u);
    const KLineItem& firstToday = engine.stk_kline[100 - 48];
    const KLineItem& lastBefore = engine.stk_kline[100 - 49];
    EXPECT_EQ(engine.stk_kline.front().ktype, 1);
    EXPECT_EQ(firstToday.date & 0x7FF, (9 << 6) | 35);
    EXPECT_EQ(engine.stk_kline.back().date & 0x7FF, (15 << 6) | 0);
    EXPECT_EQ(engine.stk_kline.back().close, market.minutes(stock).back().price);
    const sim::DayBar& yesterday = market.days(stock).back();
    auto day = [](int packed) { return (packed >> 16) * 100 + ((packed >> 11) & 0x1F); };
    EXPECT_EQ(day(firstToday.date), market.tradingDay() % 10000);
    EXPECT_EQ(day(lastBefore.date), yesterday.date % 10000);
    EXPECT_EQ(lastBefore.date & 0x7FF, (15 << 6) | 0);
    EXPECT_EQ(lastBefore.close, yesterday.close);
    for (size_t i = 1; i < engine.stk_kline.size(); ++i)
        ASSERT_LT(engine.stk_kline[i - 1].date, engine.stk_kline[i].date) << i;
}

// 100 bars come compressed, 500 do not fit the client's expansion buffer and come plain: both
// give the simulator's bars.
TEST_F(KlineEndToEnd, CompressedAndPlainAnswersGiveTheSameBars)
{
    const std::string code = market.security(stock).code;
    engine.requestKline(code.c_str(), 7, 0, 500);
    ASSERT_TRUE(waitForBars(500));
    const std::vector<KLineItem> plain(engine.stk_kline.begin() + 400, engine.stk_kline.end());
    engine.requestKline(code.c_str(), 7, 0, 100);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return engine.stk_kline.size() == 100; },
                                               testing_support::kPatienceSeconds));
    for (size_t i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(engine.stk_kline[i].date, plain[i].date);
        EXPECT_EQ(engine.stk_kline[i].open, plain[i].open);
        EXPECT_EQ(engine.stk_kline[i].high, plain[i].high);
        EXPECT_EQ(engine.stk_kline[i].low, plain[i].low);
        EXPECT_EQ(engine.stk_kline[i].close, plain[i].close);
        EXPECT_EQ(engine.stk_kline[i].vol, plain[i].vol);
        EXPECT_EQ(engine.stk_kline[i].amount, plain[i].amount);
    }
}

// The composite index's month bars carry the months' volumes in lots as they are: each the sum
// of its days, none cut to the largest 32-bit figure, so the bars differ in height (two months
// may meet by chance).
TEST_F(KlineEndToEnd, IndexMonthBarsCarryTheirRealVolumes)
{
    const int composite = market.indexOf("SH000001");
    ASSERT_GE(composite, 0);
    engine.requestKline("SH000001", 9, 0, 100);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !engine.stk_kline.empty() && engine.requestObserver.empty(); },
                                               testing_support::kPatienceSeconds));
    std::map<int32_t, int64_t> months;
    for (const sim::DayBar& d : market.days(size_t(composite)))
        months[d.date / 100] += d.volume;
    std::set<int32_t> volumes;
    for (const KLineItem& bar : engine.stk_kline) {
        SCOPED_TRACE(bar.date);
        volumes.insert(bar.vol);
        EXPECT_GT(bar.vol, 0);
        EXPECT_LT(bar.vol, INT32_MAX);
        if (bar.date / 100 != market.tradingDay() / 100) {
            EXPECT_EQ(bar.vol, months[bar.date / 100] / 100);
        }
    }
    EXPECT_GT(engine.stk_kline.size(), 12u);
    EXPECT_GT(volumes.size(), engine.stk_kline.size() * 3 / 4) << "months of their own volume";
}
