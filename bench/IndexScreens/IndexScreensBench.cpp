#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/IndexItem.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/MinuteFullScreenView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "UI/Application.h"
#include "UI/ImageView.h"
#include "UI/Window.h"
#include "tests/Support/HeadlessShell.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kMinutes = 241;

DataEngine& engine()
{
    return DataEngine::Instance();
}

int32_t priceAt(int i)
{
    return 320000 + int32_t(4000 * std::sin(i / 25.0) + 700 * std::sin(i / 3.0));
}

// The Shanghai composite with a whole day: static record, quote and 241 minutes.
void holdIndexDay()
{
    DataEngine& e = engine();
    e.stk_code = "SH000001";
    e.stk_name = "上证指数";
    e.stk_type = 0;
    auto s = std::make_unique<SecurityStatic>();
    s->code = "SH000001";
    s->market = 1;
    s->median = 2;
    s->lastclose = 320000;
    e.securitystaticlist = std::move(s);
    auto d = std::make_unique<Stkdynamic>();
    d->newprice = priceAt(kMinutes - 1);
    d->lastclose = 320000;
    d->open = 320500;
    d->high = 326000;
    d->low = 314000;
    d->vol = 123456789;
    d->amount = 23456789;
    e.stk_dynamic = std::move(d);
    auto m = std::make_unique<StkMinute>();
    m->closeprice = 320000;
    int32_t vol = 0;
    for (int i = 0; i < kMinutes; ++i) {
        vol += 500 + (i * 53) % 900;
        StkMinuteItem item;
        const int t = 9 * 60 + 30 + i + (i >= 120 ? 90 : 0);
        item.time = t / 60 * 100 + t % 60;
        item.price = priceAt(i);
        item.vol = vol;
        item.ave = priceAt(i) - 300;
        m->mins.push_back(item);
    }
    e.stk_minute = std::move(m);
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
