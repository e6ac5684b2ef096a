#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/IndexItem.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/MinuteFullScreenView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "UI/Application.h"
#include "UI/ImageView.h"
#include "UI/Window.h"
#include "bench/Support/FrameCounters.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/RedrawEveryView.h"
#include "tests/Support/SampleIndexDay.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

DataEngine& engine()
{
    return DataEngine::Instance();
}

// The Shanghai composite with a whole day, and a second index for the ticker.
void holdIndexDay()
{
    testing_support::holdSampleIndexDay();
    DataEngine& e = engine();
    IndexItem shenzhen;
    shenzhen.indexname = "深证成指";
    shenzhen.bit = 2;
    shenzhen.price = 1067812;
    shenzhen.closeprice = 1060507;
    shenzhen.amount = 7456123;
    e.indexlist = { shenzhen };
}

// Screen 13 on view with a whole day held, its chart recomputed and its buttons placed.
MinuteDPViewController* openIndexScreen(testing_support::HeadlessShell& shell)
{
    QelViewControllerMgr::Instance().switchCurView(MinuteDPViewController::kScreenId);
    shell.host.finishAnimations();
    auto* screen = dynamic_cast<MinuteDPViewController*>(QelViewControllerMgr::Instance().view_array[13]);
    holdIndexDay();  // after the switch, which clears the chart's views
    screen->tagImageView->setHidden(true);
    screen->minuteView->reCalcData();
    screen->responseMinute(0);
    engine().observer.fireDynamic(nullptr);
    shell.host.step();
    return screen;
}

// What a refresh answer for the index brings: the day's minutes and the quote.
void deliverRefresh()
{
    engine().observer.fireMinute(0);
    engine().observer.fireDynamic(nullptr);
}

// Screen 13's chart page at 320 × 480, 2×, as the user sees it after a refresh: the views the
// answers change redrawn, the window composited into its frame.
void BM_IndexScreenFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    openIndexScreen(shell);
    gfx::Context frame({ 320, 480 }, 2);
    shell.host.window().snapshot(frame);
    const bench_support::FrameCounters counters;
    for (auto _ : state) {
        deliverRefresh();
        shell.host.window().snapshot(frame);
    }
    counters.report(state);
}
BENCHMARK(BM_IndexScreenFrame)->Unit(benchmark::kMillisecond);

// The same frame with every view of the window drawn again (as after a turn or a page switch).
void BM_IndexScreenFrameAllViews(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    openIndexScreen(shell);
    gfx::Context frame({ 320, 480 }, 2);
    shell.host.window().snapshot(frame);
    const bench_support::FrameCounters counters;
    for (auto _ : state) {
        testing_support::redrawEveryView(shell.host.window());
        shell.host.window().snapshot(frame);
    }
    counters.report(state);
}
BENCHMARK(BM_IndexScreenFrameAllViews)->Unit(benchmark::kMillisecond);

// A view's own drawing pass into the frame's context.
struct Pass : ui::View {
    static void draw(ui::View& view, gfx::Context& context)
    {
        gfx::Context::CurrentScope scope(context);
        static_cast<Pass&>(view).drawRect(view.bounds());
    }
};

// What a minute answer redraws on screen 13: the chart and the figures beside it.
void BM_IndexScreenChartAndFigures(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    MinuteDPViewController* screen = openIndexScreen(shell);
    gfx::Context context({ 320, 480 }, 2);
    for (auto _ : state) {
        Pass::draw(*screen->minuteView, context);
        Pass::draw(*screen->baseInfoV, context);
    }
}
BENCHMARK(BM_IndexScreenChartAndFigures)->Unit(benchmark::kMillisecond);

// Screen 51 with the whole day, opened as the user turns the phone; null when it did not open.
MinuteHorizontalViewController* openLandscapeScreen(testing_support::HeadlessShell& shell, benchmark::State& state)
{
    openIndexScreen(shell);
    shell.host.rotate(ui::InterfaceOrientationLandscapeRight);
    shell.host.finishAnimations();
    auto* screen = dynamic_cast<MinuteHorizontalViewController*>(QelViewControllerMgr::Instance().view_array[51]);
    if (!screen || !screen->isviewupdate) {
        state.SkipWithError("screen 51 did not open");
        return nullptr;
    }
    screen->fullMinView->reCalcData();
    shell.host.step();
    return screen;
}

// Screen 51 turned: the 480 × 320 interface at 2× inside the window's frame, after a refresh or
// with every view drawn again, composited.
void BM_LandscapeChartFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    if (!openLandscapeScreen(shell, state))
        return;
    gfx::Context frame(shell.host.window().bounds().size, 2);
    shell.host.window().snapshot(frame);
    const bench_support::FrameCounters counters;
    for (auto _ : state) {
        if (state.range(0))
            testing_support::redrawEveryView(shell.host.window());
        else
            deliverRefresh();
        shell.host.window().snapshot(frame);
    }
    counters.report(state);
    shell.host.rotate(ui::InterfaceOrientationPortrait);
}
// 0: after a refresh; 1: every view drawn again.
BENCHMARK(BM_LandscapeChartFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Screen 51's own chart drawn with the whole day into a 480 × 320 frame at 2×.
void BM_LandscapeChartView(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    MinuteHorizontalViewController* screen = openLandscapeScreen(shell, state);
    if (!screen)
        return;
    gfx::Context context({ 480, 320 }, 2);
    for (auto _ : state)
        Pass::draw(*screen->fullMinView, context);
    shell.host.rotate(ui::InterfaceOrientationPortrait);
}
BENCHMARK(BM_LandscapeChartView)->Unit(benchmark::kMillisecond);

} // namespace
