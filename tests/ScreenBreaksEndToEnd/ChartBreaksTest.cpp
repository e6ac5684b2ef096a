// A K-line chart the user paged back, left open across a break against qel-sim: once the break is
// answered the window is on the bars it was on, every page reached is still held, and the bars
// held are what a fresh qel paged back as far holds at the broker's moment after the break.
// Nothing but the break brings the chart on: the engine's refresh ticks are held back, but for
// the one that finds the broker gone (a cut) and the ticks until it is heard again.
#include "Core/NotificationCenter.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/HKLineView.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Market/ViewController/LandscapeKLineScreen.h"
#include "Market/ViewController/LandscapeMinuteScreen.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// Named, as the folder's sources are compiled together and the break table has names of its own.
namespace chart_breaks {

using testing_support::HeadlessLookup;
using testing_support::kPatienceSeconds;

constexpr const char* kNextDay = "2026-12-14";

DataEngine& engine() { return DataEngine::Instance(); }

bool quiet() { return !engine().isbusy && engine().klineAnswersAwaited() == 0; }

bool until(HeadlessLookup& run, const std::function<bool()>& done, double seconds = kPatienceSeconds)
{
    return base::RunLoop::main().runUntil([&] {
        while (!run.host.alerts().empty())
            run.host.pressAlertButton(0);
        run.host.finishAnimations();
        return done();
    }, seconds);
}

ui::Button* tagged(ui::View& parent, int tag)
{
    for (ui::View* v : parent.subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v); b && b->tag() == tag)
            return b;
    return nullptr;
}

// A chart the user reached: the looked-up stock turned sideways onto its landscape K-line chart,
// a period chosen there (-1: the day bars it opens on), then ◀ held until that many bars are held.
struct HeldChart {
    const char* name;
    int periodItem;
    int cycle;
    size_t bars;
};

const HeldChart kFiveMinutes { "FiveMinutesPaged", 1, kCycleMin5, 400 };
const HeldChart kDays { "DaysPaged", -1, kCycleDay, 350 };

LandscapeKLineScreen* chartScreen(HeadlessLookup& run)
{
    return dynamic_cast<LandscapeKLineScreen*>(run.host.topViewController());
}

bool turnToChart(HeadlessLookup& run, const HeldChart& c)
{
    DataEngine& e = engine();
    run.host.rotate(ui::InterfaceOrientationLandscapeRight);
    run.host.finishAnimations();
    auto* intraday = dynamic_cast<LandscapeMinuteScreen*>(run.host.topViewController());
    if (!intraday)
        return false;
    intraday->navbar->switchBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    run.host.finishAnimations();
    LandscapeKLineScreen* screen = chartScreen(run);
    if (!screen || !until(run, [&] { return quiet() && e.kline_type == kCycleDay && e.stk_kline.size() == 100; }))
        return false;
    if (c.periodItem >= 0) {
        ui::Button* item = tagged(*screen->customtoolbar->scrollViews().front(), c.periodItem);
        if (!item)
            return false;
        run.host.tap(item);
        if (!until(run, [&] { return quiet() && e.kline_type == c.cycle && e.stk_kline.size() == 100; }))
            return false;
    }
    return true;
}

// ◀ held, as a user holds it, until the chart holds that many bars; then the finger lifts.
bool pageBack(HeadlessLookup& run, const std::function<bool()>& farEnough)
{
    LandscapeKLineScreen* screen = chartScreen(run);
    const gfx::Point arrow = screen->prevPage->convertRectTo(screen->prevPage->bounds(), nullptr).center();
    run.host.touchDown(arrow);
    const bool reached = until(run, farEnough, testing_support::kStartSeconds);
    run.host.touchUp(arrow);
    return reached && until(run, quiet);
}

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

// The bars the window draws, oldest first, by date.
std::pair<int32_t, int32_t> window(LandscapeKLineScreen& screen)
{
    const auto* stock = dynamic_cast<KLineHorizontalViewControlller*>(&screen);
    if (!stock)
        return { 0, 0 };
    const KLineView* chart = stock->klineView;
    const DataEngine& e = engine();
    const int first = chart->firstDrawnIndex(), drawn = chart->getNumCanDraw();
    if (first < 0 || drawn <= 0 || size_t(first + drawn) > e.stk_kline.size())
        return { 0, 0 };
    return { e.stk_kline[size_t(first)].date, e.stk_kline[size_t(first + drawn - 1)].date };
}

enum class Break { RestartSameMoment, RestartNextDay, Sleep, CutWithAlert };

struct BreakCase {
    const char* name;
    Break kind;
    std::vector<std::string> before, after;  // qel-sim's clock before and after the break
};

const BreakCase kSameMoment { "RestartSameMoment", Break::RestartSameMoment, { "--session-minute", "100" },
                              { "--session-minute", "100" } };
const BreakCase kNextDayRestart { "RestartNextDay", Break::RestartNextDay, { "--session-minute", "100" },
                                  { "--trading-day", kNextDay, "--session-minute", "30" } };
const BreakCase kSleep { "Sleep", Break::Sleep, { "--session-minute", "100" }, { "--session-minute", "115" } };
const BreakCase kCut { "CutWithAlert", Break::CutWithAlert, { "--session-minute", "100" },
                       { "--trading-day", kNextDay, "--session-minute", "30" } };

// The engine's own refresh timers out of the way: the test gives the ticks.
void holdTicks()
{
    DataEngine& e = engine();
    for (base::TimerHandle* timer : { &e.updatetimer1, &e.updatetimer2, &e.updatetimer3, &e.updatetimer4,
                                      &e.updatetimer5, &e.updatetimer6 })
        e.changeTimertime(timer->get(), 3600);
}

// The chart's refresh tick, due at once.
void tickChart()
{
    DataEngine& e = engine();
    e.t3 = 0;
    e.updatehandleTimer(*e.updatetimer3.get());
}

void PrintTo(const HeldChart& c, std::ostream* out) { *out << c.name; }
void PrintTo(const BreakCase& b, std::ostream* out) { *out << b.name; }

class ChartBreaks : public testing::TestWithParam<std::tuple<HeldChart, BreakCase>> {};

TEST_P(ChartBreaks, AChartPagedBackKeepsItsWindowAndPagesAndHoldsWhatAFreshOnePagedAsFarHolds)
{
    const auto& [c, b] = GetParam();
    const char* code = "SH600103";
    int32_t oldest = 0;
    std::pair<int32_t, int32_t> shownBefore, shownAfter;
    std::vector<std::string> held;
    {
        HeadlessLookup run(QEL_SIM_PATH, code, b.before);
        ASSERT_TRUE(run.started()) << run.sim.errors();
        ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
        holdTicks();
        ASSERT_TRUE(until(run, quiet));
        ASSERT_TRUE(turnToChart(run, c)) << engine().stk_kline.size() << " bars of " << engine().kline_type;
        ASSERT_TRUE(pageBack(run, [&] { return engine().stk_kline.size() >= c.bars; })) << engine().stk_kline.size();
        LandscapeKLineScreen* screen = chartScreen(run);
        shownBefore = window(*screen);
        oldest = engine().stk_kline.front().date;
        ASSERT_NE(shownBefore.first, 0);
        const uint64_t told = engine().breaksTold();
        const size_t heldBefore = engine().stk_kline.size();

        testing_support::TempDir folder;
        std::optional<testing_support::SimProcess> next;
        switch (b.kind) {
        case Break::CutWithAlert: {
            const std::vector<std::string> arguments = run.samePorts(b.after);
            ASSERT_EQ(run.sim.stop(), 0);
            ASSERT_TRUE(base::RunLoop::main().runUntil([&] {
                if (!run.host.alerts().empty())
                    return true;
                if (!engine().isbusy)
                    tickChart();
                return false;
            }, kPatienceSeconds)) << "the network alert";
            next.emplace(QEL_SIM_PATH, folder, arguments);
            ASSERT_GT(next->port("market"), 0) << next->errors();
            break;
        }
        case Break::RestartSameMoment:
        case Break::RestartNextDay: {
            const std::vector<std::string> arguments = run.samePorts(b.after);
            ASSERT_EQ(run.sim.stop(), 0);
            next.emplace(QEL_SIM_PATH, folder, arguments);
            ASSERT_GT(next->port("market"), 0) << next->errors();
            break;
        }
        case Break::Sleep:
            while (run.sim.minute() < std::stoi(b.after.back()))
                ASSERT_TRUE(run.sim.stepMinute());
            base::NotificationCenter::defaultCenter().post(base::kWokeNotification, &base::RunLoop::main(), 600.0);
            break;
        }
        // A tick only until the broker is heard again and the break told: the restarts are found
        // by the tick's request as a user's next tick would.
        EXPECT_TRUE(until(run, [&] {
            if (!quiet())
                return false;
            if (engine().breaksTold() > told)
                return true;
            if (b.kind != Break::Sleep)
                tickChart();
            return false;
        })) << (next ? next->errors() : run.sim.errors());
        ASSERT_TRUE(until(run, quiet));
        EXPECT_EQ(chartScreen(run), screen) << "the chart stays";
        EXPECT_GE(engine().stk_kline.size(), heldBefore) << "nothing paged is dropped";
        EXPECT_EQ(engine().klineIndexOf(oldest), 0) << "the oldest page stays";
        shownAfter = window(*screen);
        held = barsFrom(oldest);
    }
    EXPECT_EQ(shownAfter, shownBefore) << "the window stays on the same bars";

    HeadlessLookup fresh(QEL_SIM_PATH, code, b.after);
    ASSERT_TRUE(fresh.started()) << fresh.sim.errors();
    ASSERT_TRUE(fresh.chartLoaded()) << fresh.sim.errors();
    holdTicks();
    ASSERT_TRUE(until(fresh, quiet));
    ASSERT_TRUE(turnToChart(fresh, c));
    ASSERT_TRUE(pageBack(fresh, [&] { return engine().klineIndexOf(oldest) >= 0; })) << "paged as far";
    EXPECT_EQ(barsFrom(oldest), held) << "the bars a fresh qel paged as far holds";
}

INSTANTIATE_TEST_SUITE_P(Breaks, ChartBreaks,
                         testing::Combine(testing::Values(kFiveMinutes, kDays),
                                          testing::Values(kSameMoment, kNextDayRestart, kSleep, kCut)),
                         [](const testing::TestParamInfo<std::tuple<HeldChart, BreakCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace chart_breaks
