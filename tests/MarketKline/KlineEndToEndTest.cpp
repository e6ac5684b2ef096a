#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"
#include "Simulator/MarketData.h"
#include "Socket/Socket.h"
#include "Util/Util.h"
#include "tests/Support/ClockMinute.h"
#include "tests/Support/HistoryPagesSent.h"
#include "tests/Support/KeptLog.h"
#include "tests/Support/KlineServerThread.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// qel-sim's market server on its own thread, the engine on the main loop, through the real
// socket thread.
class KlineEndToEnd : public ::testing::Test, protected testing_support::KlineServerThread {
protected:
    void SetUp() override
    {
        KLineIndicators::install();
        ASSERT_TRUE(startForClient());
        DataEngine::setReceivingEngine(&engine);
        engine.bInitStatus = false;
    }
    void TearDown() override { stopForClient(); }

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

// Today's 60-minute bars as a broker gives them: each labelled by its last minute, the opening
// minute in the first, the afternoon's first starting at 13:01; volume and amount the sums of
// their minutes, put in lots and 10 000s once; the first bar opening at the day's open.
TEST_F(KlineEndToEnd, HourBarsOfTodayFollowTheTradingMinutes)
{
    const std::string code = market.security(stock).code;
    engine.requestKline(code.c_str(), kCycleMin60, 0, 4);
    ASSERT_TRUE(waitForBars(4));
    ASSERT_EQ(engine.stk_kline.size(), 4u);
    const auto& minutes = market.minutes(stock);
    struct Hour { int end, first, last; };  // label hhmm, minutes first..last of the day
    const Hour hours[] = { { 1030, 0, 60 }, { 1130, 61, 120 }, { 1400, 121, 180 }, { 1500, 181, 240 } };
    for (size_t i = 0; i < 4; ++i) {
        const Hour& h = hours[i];
        const KLineItem& bar = engine.stk_kline[i];
        SCOPED_TRACE(h.end);
        EXPECT_EQ(bar.date & 0x7FF, ((h.end / 100) << 6) | (h.end % 100));
        int64_t volume = 0, amount = 0;
        int high = 0, low = INT_MAX;
        for (int m = h.first; m <= h.last; ++m) {
            volume += minutes[size_t(m)].volume;
            amount += minutes[size_t(m)].amount;
            high = std::max(high, minutes[size_t(m)].price);
            low = std::min(low, minutes[size_t(m)].price);
        }
        EXPECT_EQ(bar.vol, int(volume / 100));
        EXPECT_EQ(bar.amount, int(amount / 10000));
        EXPECT_EQ(bar.close, minutes[size_t(h.last)].price);
        // A later bar opens at the close of the minute before it.
        EXPECT_EQ(bar.open, minutes[size_t(std::max(h.first - 1, 0))].price);
        EXPECT_EQ(bar.high, std::max(high, bar.open));
        EXPECT_EQ(bar.low, std::min(low, bar.open));
    }
    EXPECT_EQ(engine.stk_kline[0].open, market.quote(stock).open) << "the day's open, not yesterday's close";
}

using testing_support::countingHistorySend;
using testing_support::historyPagesSent;

// qel-sim holds fewer months than a month chart's load: the chart holds them all, and the page
// asked before the oldest comes back as the compressed form of no bars. That is an empty answer,
// not a broken stream: nothing is logged as a failure, the chart stays as it was, and the steps
// back that follow ask for no page.
TEST_F(KlineEndToEnd, MonthChartPagedPastItsOldestBarAsksNoMore)
{
    NetSocketCalls calls = defaultNetSocketCalls();
    calls.SendNetAsk = countingHistorySend;
    engine.setNetSocketCalls(calls);
    historyPagesSent = 0;
    KeptLog log;
    const std::string code = market.security(stock).code;
    engine.securitystaticlist = std::make_unique<SecurityStatic>();
    engine.securitystaticlist->code = code;
    engine.requestKline(code.c_str(), kCycleMonth, 0, 100);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return engine.stk_klineHeld && engine.klineAnswersAwaited() == 0; },
                                               testing_support::kPatienceSeconds));
    const size_t months = engine.stk_kline.size();
    ASSERT_GT(months, 12u);
    ASSERT_LT(months, 100u) << "the server's every month";
    const int oldest = engine.stk_kline.front().date;

    for (int step = 0; step < 10; ++step) {
        engine.requestMargKline(0, 60);  // a step back, as the chart asks
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return engine.klineAnswersAwaited() == 0; },
                                                   testing_support::kPatienceSeconds));
    }
    EXPECT_EQ(historyPagesSent, 1) << "no page after the empty one";
    EXPECT_EQ(log.count("解压失败"), 0);
    EXPECT_EQ(log.count("--K线历史已到最早--"), 1);
    EXPECT_EQ(engine.stk_kline.size(), months);
    EXPECT_EQ(engine.stk_kline.front().date, oldest);
    engine.setNetSocketCalls(defaultNetSocketCalls());
}

namespace {

// Calendar days from the oldest to the newest of minute bars held in time order, their newest of
// the year given: a year is gone wherever the month and day go up going back.
int64_t minuteSpanDays(const KLineSeries& bars, int newestYear)
{
    if (bars.empty())
        return 0;
    auto monthDay = [](int32_t packed) { return ((packed >> 16) & 0xF) * 100 + ((packed >> 11) & 0x1F); };
    int year = newestYear;
    for (size_t i = bars.size() - 1; i-- > 0;)
        if (monthDay(bars[i].date) > monthDay(bars[i + 1].date))
            --year;
    return sim::MarketData::dayNumber(newestYear * 10000 + monthDay(bars.back().date)) -
           sim::MarketData::dayNumber(year * 10000 + monthDay(bars.front().date));
}

// The bars held, bar for bar, as another engine holds them.
::testing::AssertionResult sameBars(const KLineSeries& held, const KLineSeries& other)
{
    if (held.size() != other.size())
        return ::testing::AssertionFailure() << held.size() << " bars held, " << other.size() << " in the other";
    for (size_t i = 0; i < held.size(); ++i) {
        const KLineItem &a = held[i], &b = other[i];
        if (a.date != b.date || a.open != b.open || a.high != b.high || a.low != b.low || a.close != b.close ||
            a.vol != b.vol || a.amount != b.amount)
            return ::testing::AssertionFailure() << "bar " << i << " of " << held.size() << ": date " << a.date
                                                 << " close " << a.close << ", the other's date " << b.date
                                                 << " close " << b.close;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// A broker keeping a year of minute bars: a 60-minute chart and a 5-minute chart across the
// year's turn, each paged back until it spans more than half a year, or nine months, then left
// open while the day goes on and refreshed as the K-line screens do. The chart takes every
// refresh: it holds the server's bars to the newest, each page it was given stays, and it is
// never loaded again. A second engine that loads and pages as far afterwards holds the same
// chart.
TEST(KlineMonthsBack, AChartPagedBackPastHalfAYearOrNineMonthsKeepsRefreshing)
{
    KLineIndicators::install();
    struct Case {
        const char* what;
        int period;
        int32_t tradingDay;
        int64_t spanDays;  // paged back until the chart spans more; 0: until it asks no more
        int page;          // bars a page asks for
        int32_t opened;    // the time of day the chart is loaded at
        int step;          // minutes between refreshes
    };
    const Case cases[] = {
        { "60 minutes past half a year", kCycleMin60, 20261211, 183, 100, 1130, 30 },
        { "60 minutes past nine months", kCycleMin60, 20261211, 275, 100, 1130, 30 },
        { "5 minutes past half a year, the year's turn among them", kCycleMin5, 20270108, 183, 1000, 1000, 5 },
        { "5 minutes past nine months, the year's turn among them", kCycleMin5, 20270108, 275, 1000, 1000, 5 },
        { "60 minutes as far as it goes", kCycleMin60, 20261211, 0, 100, 1130, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::KlineServerThread server(c.tradingDay);
        ASSERT_TRUE(server.startForClient(testing_support::clockMinuteAt(c.opened)));
        KeptLog log;
        const std::string code = server.market.security(server.stock).code;
        DataEngine open, fresh;
        for (DataEngine* e : { &open, &fresh }) {
            e->bInitStatus = false;
            e->securitystaticlist = std::make_unique<SecurityStatic>();
            e->securitystaticlist->code = code;
            e->securitystaticlist->market = Util::converMarket(code.substr(0, 2).c_str());
            e->securitystaticlist->type = 3;
        }
        auto answered = [](DataEngine& e, const std::function<void()>& send) {
            DataEngine::setReceivingEngine(&e);
            send();
            return base::RunLoop::main().runUntil(
                [&] { return e.requestObserver.empty() && e.klineAnswersAwaited() == 0; },
                testing_support::kPatienceSeconds);
        };
        auto load = [&](DataEngine& e) {
            return answered(e, [&] { e.requestKline(code.c_str(), int8_t(c.period), 0, kKLineChartBars); });
        };
        auto page = [&](DataEngine& e) { return answered(e, [&] { e.requestMargKline(0, c.page); }); };

        ASSERT_TRUE(load(open));
        int pages = 0;
        while (c.spanDays == 0 || minuteSpanDays(open.stk_kline, c.tradingDay / 10000) <= c.spanDays) {
            const size_t held = open.stk_kline.size();
            ASSERT_TRUE(page(open));
            if (c.spanDays == 0 && open.stk_kline.size() == held)
                break;
            ASSERT_GT(open.stk_kline.size(), held) << "the server's history ends after " << pages << " pages";
            ++pages;
        }
        if (c.spanDays == 0) {
            // The server keeps a year; the chart the days after its newest day eleven months before.
            const int64_t span = minuteSpanDays(open.stk_kline, c.tradingDay / 10000);
            EXPECT_GT(span, 300);
            EXPECT_LE(span, 336);
            EXPECT_EQ(log.count("--K线历史已到最早--"), 1);
        }
        const KLineSeries paged = open.stk_kline;

        for (int refresh = 0; refresh < 4; ++refresh) {
            server.stepMinute(c.step);
            ASSERT_TRUE(answered(open, [&] {
                open.beginGroupPack();
                open.requestMargKline(1, open.klineRefreshCount());
                open.endGroupPack();
            })) << "refresh " << refresh;
            ASSERT_TRUE(load(fresh));
            ASSERT_GE(open.stk_kline.size(), fresh.stk_kline.size());
            EXPECT_TRUE(sameBars(KLineSeries(open.stk_kline.end() - ptrdiff_t(fresh.stk_kline.size()), open.stk_kline.end()),
                                 fresh.stk_kline))
                << "refresh " << refresh << ": the server's newest bars";
        }
        EXPECT_GT(open.stk_kline.back().date, paged.back().date) << "newer bars came";
        EXPECT_TRUE(sameBars(KLineSeries(open.stk_kline.begin(), open.stk_kline.begin() + ptrdiff_t(paged.size() - 1)),
                             KLineSeries(paged.begin(), paged.end() - 1)))
            << "every paged bar kept";

        ASSERT_TRUE(load(fresh));
        while (fresh.stk_kline.size() < open.stk_kline.size())
            ASSERT_TRUE(page(fresh));
        EXPECT_TRUE(sameBars(open.stk_kline, KLineSeries(fresh.stk_kline.end() - ptrdiff_t(open.stk_kline.size()),
                                                         fresh.stk_kline.end())))
            << "a fresh load paged as far";
        EXPECT_EQ(log.count("忽略过期"), 0);
        EXPECT_EQ(log.count("重新全量"), 0);
        EXPECT_EQ(log.count("重新连接"), 0);
        server.stopForClient();
    }
}
