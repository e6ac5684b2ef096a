// A K-line chart the user paged back, left open across a break against qel-sim: once the break is
// answered the window is on the bars it was on, every page reached is still held, and the bars
// held are what a fresh qel paged back as far holds at the broker's moment after the break.
// Nothing but the break brings the chart on: the engine's refresh ticks are held back, but for
// the one that finds the broker gone (a cut) and the ticks until it is heard again; one more a
// moment after must leave the chart as it was.
#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/View/HFuturesKLineView.h"
#include "Market/View/HKLineView.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/ViewController/FuturesKLineHViewController.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Market/ViewController/KlineViewController.h"
#include "Market/ViewController/LandscapeKLineScreen.h"
#include "Market/ViewController/LandscapeMinuteScreen.h"
#include "QelViewControllerMgr.h"
#include "UI/Button.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/KeptSends.h"
#include "tests/Support/MarketBreaks.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// Named, as the folder's sources are compiled together and the break table has names of its own.
namespace chart_breaks {

using testing_support::HeadlessLookup;
using testing_support::kPatienceSeconds;

using testing_support::Break;
using testing_support::BreakCase;
using testing_support::kCut;
using testing_support::kRestart;
using testing_support::kSleep;
using testing_support::quiet;
using testing_support::until;

DataEngine& engine() { return DataEngine::Instance(); }

// ◀ held until a chart holds a few hundred bars: the futures chart steps one bar every 0.2 s,
// 200 bars in 40 s, a stock chart faster.
constexpr double kHoldSeconds = 120;

ui::Button* tagged(ui::View& parent, int tag)
{
    for (ui::View* v : parent.subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v); b && b->tag() == tag)
            return b;
    return nullptr;
}

// A chart the user reached, and how: opened (false when it could not be), then paged back until
// the chart holds that many bars.
struct HeldChart {
    const char* name;
    int cycle;
    size_t bars;
    bool looksBack;  // paged back off the newest bars, rather than only widened
    std::function<bool(HeadlessLookup&)> open;
    std::function<bool(HeadlessLookup&, const std::function<bool()>&)> pageBack;
};

void tickChart();

KLineView* chartOf(ui::ViewController* screen)
{
    if (auto* stock = dynamic_cast<KLineHorizontalViewControlller*>(screen))
        return stock->klineView;
    if (auto* contract = dynamic_cast<FuturesKLineHViewController*>(screen))
        return contract->klineView;
    if (auto* portrait = dynamic_cast<KlineViewController*>(screen))
        return portrait->klineView;
    return nullptr;
}

KLineView* chartOf(HeadlessLookup& run) { return chartOf(run.host.topViewController()); }

bool loaded(HeadlessLookup& run, int cycle)
{
    DataEngine& e = engine();
    return until(run, [&] { return quiet() && e.kline_type == cycle && e.stk_kline.size() == 100; });
}

// Turned sideways onto the landscape K-line chart from the intraday screen on show, a period
// chosen there (-1: the day bars it opens on).
bool turnToChart(HeadlessLookup& run, int periodItem, int cycle)
{
    run.host.rotate(ui::InterfaceOrientationLandscapeRight);
    run.host.finishAnimations();
    auto* intraday = dynamic_cast<LandscapeMinuteScreen*>(run.host.topViewController());
    if (!intraday)
        return false;
    intraday->navbar->switchBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    run.host.finishAnimations();
    auto* screen = dynamic_cast<LandscapeKLineScreen*>(run.host.topViewController());
    if (!screen || !loaded(run, kCycleDay))
        return false;
    if (periodItem < 0)
        return true;
    ui::Button* item = tagged(*screen->customtoolbar->scrollViews().front(), periodItem);
    if (!item)
        return false;
    run.host.tap(item);
    return loaded(run, cycle);
}

// ◀ held, as a user holds it, until far enough; then the finger lifts.
bool holdBackArrow(HeadlessLookup& run, const std::function<bool()>& farEnough)
{
    auto* screen = dynamic_cast<LandscapeKLineScreen*>(run.host.topViewController());
    if (!screen)
        return false;
    const gfx::Point arrow = screen->prevPage->convertRectTo(screen->prevPage->bounds(), nullptr).center();
    run.host.touchDown(arrow);
    const bool reached = until(run, farEnough, kHoldSeconds);
    run.host.touchUp(arrow);
    return reached && until(run, quiet);
}

// Two fingers drawn together over the portrait chart: it zooms out, and the bars the wider
// window lacks are asked for.
bool pinchOut(HeadlessLookup& run, const std::function<bool()>& farEnough)
{
    KLineView* chart = chartOf(run);
    if (!chart)
        return false;
    const gfx::Rect r = chart->convertRectTo(chart->bounds(), nullptr);
    const double y = r.midY();
    run.host.touches(ui::TouchPhase::Began, { { 0, { r.midX() - 60, y } }, { 1, { r.midX() + 60, y } } });
    run.host.touches(ui::TouchPhase::Moved, { { 0, { r.midX() - 40, y } }, { 1, { r.midX() + 40, y } } });
    run.host.touches(ui::TouchPhase::Ended, { { 0, { r.midX() - 40, y } }, { 1, { r.midX() + 40, y } } });
    return until(run, [&] { return quiet() && farEnough(); });
}

const HeldChart kFiveMinutes { "FiveMinutesTurned", kCycleMin5, 400, true,
                               [](HeadlessLookup& run) { return turnToChart(run, 1, kCycleMin5); }, holdBackArrow };
const HeldChart kDays { "DaysTurned", kCycleDay, 350, true, [](HeadlessLookup& run) { return turnToChart(run, -1, kCycleDay); },
                        holdBackArrow };
// Screen 14 upright, its first load on day bars, then the period of that title.
bool openUpright(HeadlessLookup& run, const std::string& period, int cycle)
{
    QelViewControllerMgr::Instance().switchCurView(screens::kKline, 0);
    run.host.finishAnimations();
    auto* screen = dynamic_cast<KlineViewController*>(run.host.topViewController());
    // Its first load comes with the chart's tick.
    if (!screen || !until(run, quiet))
        return false;
    tickChart();
    if (!loaded(run, kCycleDay))
        return false;
    for (ui::View* v : screen->topScrollBar->getScrollBarObject()->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v); b && b->title() == period) {
            screen->scrollToolBarItemClick(b, 0);
            return loaded(run, cycle);
        }
    return false;
}

// Screen 14 upright, on 5-minute bars, zoomed out once.
const HeldChart kPortrait { "FiveMinutesUprightZoomedOut", kCycleMin5, 101, false,
                            [](HeadlessLookup& run) { return openUpright(run, "5分钟", kCycleMin5); }, pinchOut };
// A contract's landscape chart from the futures screen's K-line page, on 5-minute bars.
const HeldChart kContract { "ContractFiveMinutesTurned", kCycleMin5, 300, true,
                            [](HeadlessLookup& run) {
                                DataEngine& e = engine();
                                e.productCode = e.tmpProductCode = "IF2612";
                                e.securityMinuteTitle = "沪深300期货2612";
                                e.stk_curType = 8;
                                e.nFuturesMinViewPageNumber = 1;
                                QelViewControllerMgr::Instance().switchCurView(screens::kFuturesChart);
                                run.host.finishAnimations();
                                run.host.rotate(ui::InterfaceOrientationLandscapeRight);
                                run.host.finishAnimations();
                                auto* screen = dynamic_cast<LandscapeKLineScreen*>(run.host.topViewController());
                                if (!screen || !loaded(run, kCycleDay))
                                    return false;
                                ui::Button* item = tagged(*screen->customtoolbar->scrollViews().front(), 1);
                                if (!item)
                                    return false;
                                run.host.tap(item);
                                return loaded(run, kCycleMin5);
                            },
                            holdBackArrow };

std::string barText(const KLineItem& b)
{
    std::ostringstream out;
    out << b.date << ':' << b.open << '/' << b.high << '/' << b.low << '/' << b.close << '/' << b.vol << '/' << b.amount;
    return out.str();
}

// The bars held from the one of that date on.
std::vector<std::string> barsFrom(int32_t oldest)
{
    const DataEngine& e = engine();
    std::vector<std::string> out;
    const int from = e.klineIndexOf(oldest);
    if (from < 0)
        return out;
    for (size_t i = size_t(from); i < e.stk_kline.size(); ++i)
        out.push_back(barText(e.stk_kline[i]));
    return out;
}

// The bars the window draws, oldest and newest, by date.
std::pair<int32_t, int32_t> window(const KLineView& chart)
{
    const DataEngine& e = engine();
    const int first = chart.firstDrawnIndex(), drawn = chart.getNumCanDraw();
    if (first < 0 || drawn <= 0 || size_t(first + drawn) > e.stk_kline.size())
        return { 0, 0 };
    return { e.stk_kline[size_t(first)].date, e.stk_kline[size_t(first + drawn - 1)].date };
}

// What the chart holds and draws: the bars, first and last, and the window.
std::string chartState(HeadlessLookup& run)
{
    const DataEngine& e = engine();
    const KLineView* chart = chartOf(run);
    if (!chart || e.stk_kline.empty())
        return "no chart";
    const auto [first, last] = window(*chart);
    std::ostringstream out;
    out << e.stk_kline.size() << " bars " << barText(e.stk_kline.front()) << " to " << barText(e.stk_kline.back())
        << ", drawn " << first << " to " << last << " (" << chart->getNumCanDraw() << ")";
    return out.str();
}

// The reference paged back by the chart's own road for older bars until it holds that bar.
bool pageTo(HeadlessLookup& run, int32_t oldest)
{
    return until(run, [&] {
        if (engine().klineIndexOf(oldest) >= 0)
            return quiet();
        if (quiet())
            engine().requestMargKline(0, kKLineChartBars);
        return false;
    }, kHoldSeconds);
}

// No subscriber's session is held: a restart forgets none.
const BreakCase kSameMoment { "RestartSameMoment", Break::RestartForgetsSession, { "--session-minute", "100" },
                              { "--session-minute", "100" } };

// The chart's refresh tick, due at once.
void tickChart()
{
    DataEngine& e = engine();
    e.t3 = 0;
    e.updatehandleTimer(*e.updatetimer3.get());
}

// K-line asks of a chart's worth of the newest bars (date 0, 100 bars).
int catchUps(const testing_support::KeptSends& sends)
{
    int n = 0;
    for (const testing_support::SentRequest& r : sends.requests()) {
        const std::vector<uint8_t>& p = r.payload;
        if (r.type != 2944 || p.size() < 6)
            continue;
        const bool newest = (p[p.size() - 6] | p[p.size() - 5] | p[p.size() - 4] | p[p.size() - 3]) == 0;
        n += newest && (p[p.size() - 2] | p[p.size() - 1] << 8) == kKLineChartBars;
    }
    return n;
}

void PrintTo(const HeldChart& c, std::ostream* out) { *out << c.name; }

class ChartBreaks : public testing::TestWithParam<std::tuple<HeldChart, BreakCase>> {};

TEST_P(ChartBreaks, AChartPagedBackKeepsItsWindowAndPagesAndHoldsWhatAFreshOnePagedAsFarHolds)
{
    const auto& [c, b] = GetParam();
    const char* code = "SH600103";
    int32_t oldest = 0;
    std::pair<int32_t, int32_t> shownBefore, shownAfter;
    bool followsNow = false;  // the window ended on the newest bar: it goes on with the new ones
    int drawnBefore = 0, drawnAfter = 0;
    int32_t newestAfter = 0;
    std::vector<std::string> held;
    {
        HeadlessLookup run(QEL_SIM_PATH, code, b.before);
        ASSERT_TRUE(run.started()) << run.sim.errors();
        ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
        testing_support::holdRefreshTimers();
        ASSERT_TRUE(until(run, quiet));
        ASSERT_TRUE(c.open(run)) << engine().stk_kline.size() << " bars of " << engine().kline_type;
        ASSERT_TRUE(c.pageBack(run, [&] { return engine().stk_kline.size() >= c.bars; })) << engine().stk_kline.size();
        ui::ViewController* screen = run.host.topViewController();
        ASSERT_NE(chartOf(screen), nullptr);
        shownBefore = window(*chartOf(screen));
        oldest = engine().stk_kline.front().date;
        ASSERT_NE(shownBefore.first, 0);
        followsNow = shownBefore.second == engine().stk_kline.back().date;
        ASSERT_EQ(followsNow, !c.looksBack) << shownBefore.second;
        drawnBefore = chartOf(screen)->getNumCanDraw();
        const uint64_t told = engine().breaks().breaksTold();
        const size_t heldBefore = engine().stk_kline.size();

        // What the chart asks from the break on: its catch-up, a chart's worth of the newest
        // bars, goes out once, however the tick's answer on the new connection fell short.
        testing_support::KeptSends sends(engine());
        testing_support::MarketBreak broker;
        ASSERT_TRUE(broker.take(run, b, tickChart));
        // A tick only until the broker is heard again and the break told: the restarts are found
        // by the tick's request as a user's next tick would. The chart as it is then must stay.
        std::string over;
        EXPECT_TRUE(testing_support::settles(run, [&] {
            if (engine().breaks().breaksTold() == told)
                return false;
            const std::string now = chartState(run);
            if (over.empty())
                over = now;
            return now == over;
        }, b.kind != Break::Sleep ? std::function<void()>(tickChart) : nullptr))
            << "told " << engine().breaks().breaksTold() - told << " breaks; the chart " << chartState(run) << ", at first " << over
            << "\n" << broker.errors(run);
        EXPECT_EQ(engine().breaks().breaksTold(), told + 1) << "one break";
        ASSERT_TRUE(until(run, quiet));
        EXPECT_EQ(catchUps(sends), 1) << "one catch-up for the break";
        ASSERT_EQ(run.host.topViewController(), screen) << "the chart stays";
        EXPECT_GE(engine().stk_kline.size(), heldBefore) << "nothing paged is dropped";
        EXPECT_EQ(engine().klineIndexOf(oldest), 0) << "the oldest page stays";
        shownAfter = window(*chartOf(screen));
        drawnAfter = chartOf(screen)->getNumCanDraw();
        newestAfter = engine().stk_kline.back().date;
        held = barsFrom(oldest);
    }
    if (followsNow) {
        EXPECT_EQ(shownAfter.second, newestAfter) << "a window on the newest bars stays on them";
        EXPECT_EQ(drawnAfter, drawnBefore) << "as wide";
    } else {
        EXPECT_EQ(shownAfter, shownBefore) << "a window looking back stays on the same bars";
    }

    HeadlessLookup fresh(QEL_SIM_PATH, code, b.after);
    ASSERT_TRUE(fresh.started()) << fresh.sim.errors();
    ASSERT_TRUE(fresh.chartLoaded()) << fresh.sim.errors();
    testing_support::holdRefreshTimers();
    ASSERT_TRUE(until(fresh, quiet));
    ASSERT_TRUE(c.open(fresh));
    ASSERT_TRUE(pageTo(fresh, oldest)) << "paged as far";
    EXPECT_EQ(barsFrom(oldest), held) << "the bars a fresh qel paged as far holds";
}

std::string caseName(const testing::TestParamInfo<std::tuple<HeldChart, BreakCase>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Breaks, ChartBreaks,
                         testing::Combine(testing::Values(kFiveMinutes, kDays, kPortrait),
                                          testing::Values(kSameMoment, kRestart, kSleep, kCut)),
                         caseName);
// The contract's landscape chart follows breaks as the stock's does: its tick finds a broker
// gone and back, and the break's answer keeps its window and pages.
INSTANTIATE_TEST_SUITE_P(ContractBreaks, ChartBreaks,
                         testing::Combine(testing::Values(kContract),
                                          testing::Values(kSameMoment, kRestart, kSleep, kCut)),
                         caseName);

// The K-line refreshes (date 0) sent, by the bars each asks.
std::vector<int> refreshesAsked(const testing_support::KeptSends& sends)
{
    std::vector<int> counts;
    for (const testing_support::SentRequest& r : sends.requests()) {
        const std::vector<uint8_t>& p = r.payload;
        if (r.type == 2944 && p.size() >= 6 && (p[p.size() - 6] | p[p.size() - 5] | p[p.size() - 4] | p[p.size() - 3]) == 0)
            counts.push_back(p[p.size() - 2] | p[p.size() - 1] << 8);
    }
    return counts;
}

// 99 minutes on, the chart frozen meanwhile: the break's catch-up brings a chart's worth.
const BreakCase kRestartLater { "RestartSameDayLater", Break::RestartForgetsSession, { "--session-minute", "100" },
                                { "--session-minute", "199" } };
const BreakCase kOutageLater { "OutageSameDayLater", Break::CutWithAlert, { "--session-minute", "100" },
                               { "--session-minute", "199" } };
const BreakCase kSleepLater { "SleepLater", Break::Sleep, { "--session-minute", "100" }, { "--session-minute", "199" } };

class RefreshAfterABreak : public testing::TestWithParam<BreakCase> {};

// A 1-minute chart brought up to now by a break's catch-up: the minute after, its refresh asks
// what is new since (the bar in progress and the one before), never the catch-up's bars again.
TEST_P(RefreshAfterABreak, TheMinuteAfterAsksWhatIsNewSince)
{
    const BreakCase& b = GetParam();
    HeadlessLookup run(QEL_SIM_PATH, "SH600103", b.before);
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
    testing_support::holdRefreshTimers();
    ASSERT_TRUE(until(run, quiet));
    ASSERT_TRUE(openUpright(run, "1分钟", kCycleMin1)) << engine().stk_kline.size() << " bars of " << engine().kline_type;
    const uint64_t told = engine().breaks().breaksTold();

    testing_support::MarketBreak broker;
    ASSERT_TRUE(broker.take(run, b, tickChart));
    ASSERT_TRUE(testing_support::breakAnswered(run, told, b.kind != Break::Sleep ? std::function<void()>(tickChart) : nullptr))
        << broker.errors(run);
    ASSERT_FALSE(engine().stk_kline.empty());
    const int32_t newest = engine().stk_kline.back().date;

    testing_support::KeptSends sends(engine());
    ASSERT_TRUE(broker.stepMinute(run)) << broker.errors(run);
    tickChart();
    EXPECT_TRUE(until(run, [&] { return quiet() && engine().stk_kline.back().date != newest; }))
        << "the new minute's bar; the chart " << chartState(run);
    const std::vector<int> asked = refreshesAsked(sends);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_LE(asked.front(), 5) << "the bar in progress and the one before, as 1-minute bars are refreshed";
}

INSTANTIATE_TEST_SUITE_P(CatchUps, RefreshAfterABreak, testing::Values(kRestartLater, kOutageLater, kSleepLater),
                         [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

} // namespace chart_breaks
