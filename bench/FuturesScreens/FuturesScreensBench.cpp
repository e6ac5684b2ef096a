#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/FuturesMinuteFullScreen.h"
#include "Market/View/FuturesMinuteView.h"
#include "Market/ViewController/FutureMinuteHViewController.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "UI/Application.h"
#include "UI/Window.h"
#include "bench/Support/FrameCounters.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/RedrawEveryView.h"
#include "tests/Support/SampleFuturesDay.h"

#include <benchmark/benchmark.h>

namespace {

// Screen 38 on its intraday page with a whole day held, its chart recomputed and its buttons placed.
FuturesMinuteViewController* openFuturesScreen(testing_support::HeadlessShell& shell)
{
    DataEngine& e = DataEngine::Instance();
    e.isMinShowTag = e.isKlineShowTag = false;
    testing_support::holdSampleFuturesDay();
    QelViewControllerMgr::Instance().switchCurView(FuturesMinuteViewController::kScreenId);
    shell.host.finishAnimations();
    auto* screen = dynamic_cast<FuturesMinuteViewController*>(QelViewControllerMgr::Instance().view_array[38]);
    testing_support::holdSampleFuturesDay();  // after the switch, which clears the chart's views
    screen->fminuteView->reCalcData();
    e.observer.fireSecurityDynamic(nullptr);
    e.observer.fireSecurityMinVal(nullptr);
    shell.host.step();
    return screen;
}

// Screen 38's intraday page at 320 × 480, 2×: every view of the window redrawn and composited.
void BM_FuturesScreenFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    openFuturesScreen(shell);
    gfx::Context frame({ 320, 480 }, 2);
    shell.host.window().snapshot(frame);
    const bench_support::FrameCounters counters;
    for (auto _ : state) {
        testing_support::redrawEveryView(shell.host.window());
        shell.host.window().snapshot(frame);
    }
    counters.report(state);
}
BENCHMARK(BM_FuturesScreenFrame)->Unit(benchmark::kMillisecond);

// Screen 53 with the whole day, turned as the user turns the phone: the 480 × 320 interface at 2×.
void BM_FuturesLandscapeFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    openFuturesScreen(shell);
    shell.host.rotate(ui::InterfaceOrientationLandscapeRight);
    shell.host.finishAnimations();
    auto* screen = dynamic_cast<FutureMinuteHViewController*>(QelViewControllerMgr::Instance().view_array[53]);
    if (!screen || !screen->isviewupdate) {
        state.SkipWithError("screen 53 did not open");
        return;
    }
    screen->fullMinView->reCalcData();
    shell.host.step();
    gfx::Context frame({ 320, 480 }, 2);
    shell.host.window().snapshot(frame);
    const bench_support::FrameCounters counters;
    for (auto _ : state) {
        testing_support::redrawEveryView(shell.host.window());
        shell.host.window().snapshot(frame);
    }
    counters.report(state);
    shell.host.rotate(ui::InterfaceOrientationPortrait);
}
BENCHMARK(BM_FuturesLandscapeFrame)->Unit(benchmark::kMillisecond);

} // namespace
