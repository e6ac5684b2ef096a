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
#include "tests/Support/HeadlessShell.h"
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

// Screen 13's chart page at 320 × 480, 2×: every view of the window redrawn and composited.
void BM_IndexScreenFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    openIndexScreen(shell);
    for (auto _ : state)
        benchmark::DoNotOptimize(shell.host.window().snapshot(2));
}
BENCHMARK(BM_IndexScreenFrame)->Unit(benchmark::kMillisecond);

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

// Screen 51 with the whole day, turned as the user turns the phone: the 480 × 320 interface at
// 2×, every view redrawn and composited.
void BM_LandscapeChartFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    openIndexScreen(shell);
    shell.host.rotate(ui::InterfaceOrientationLandscapeRight);
    shell.host.finishAnimations();
    auto* screen = dynamic_cast<MinuteHorizontalViewController*>(QelViewControllerMgr::Instance().view_array[51]);
    if (!screen || !screen->isviewupdate) {
        state.SkipWithError("screen 51 did not open");
        return;
    }
    screen->fullMinView->reCalcData();
    shell.host.step();
    for (auto _ : state)
        benchmark::DoNotOptimize(shell.host.window().snapshot(2));
    shell.host.rotate(ui::InterfaceOrientationPortrait);
}
BENCHMARK(BM_LandscapeChartFrame)->Unit(benchmark::kMillisecond);

} // namespace
