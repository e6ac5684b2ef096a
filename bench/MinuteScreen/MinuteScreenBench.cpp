#include "Graphics/Context.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/BuySellView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/MinuteViewController.h"
#include "UI/Window.h"
#include "bench/Support/FrameCounters.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/RedrawEveryView.h"
#include "tests/Support/SampleStock.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The sample stock with a whole day of minutes and a five-level book.
void holdStockAndDay()
{
    testing_support::holdSampleStock();
    DataEngine& e = DataEngine::Instance();
    auto minute = std::make_unique<StkMinute>();
    minute->closeprice = 1000;
    for (int i = 0; i < 241; ++i) {
        StkMinuteItem item;
        const int of = i < 121 ? 9 * 60 + 30 + i : 13 * 60 + (i - 120);
        item.time = of / 60 * 100 + of % 60;
        item.price = 1000 + (i * 7) % 60 - 20;
        item.vol = 100 * (i + 1);
        item.ave = 1005;
        minute->mins.push_back(item);
    }
    e.stk_minute = std::move(minute);
    auto book = std::make_unique<BuySellData>();
    book->lastclose = 1000;
    book->count = 10;
    for (int i = 0; i < 10; ++i) {
        BuySellItem level;
        level.price = 1045 + (i < 5 ? 5 - i : 4 - i);
        level.vol = 100 * (i + 1);
        book->buysellitem.push_back(level);
    }
    e.buyselldata = std::move(book);
}

struct Pass : ui::View {
    static void draw(ui::View& view, gfx::Context& context)
    {
        gfx::Context::CurrentScope scope(context);
        static_cast<Pass&>(view).drawRect(view.bounds());
    }
};

MinuteViewController* openScreen(testing_support::HeadlessShell& shell)
{
    holdStockAndDay();
    QelViewControllerMgr::Instance().switchCurView(12);
    shell.host.finishAnimations();
    auto* screen = dynamic_cast<MinuteViewController*>(QelViewControllerMgr::Instance().view_array[12]);
    screen->minuteView->reCalcData();
    DataEngine::Instance().observer.fireDynamic(nullptr);
    DataEngine::Instance().observer.fireBuySell(nullptr);
    shell.host.step();
    return screen;
}

// Page 0's own views (the chart with a full day, the book panel, the information bar) drawn
// into one 320×480 frame at 2×, without the window's compositing around them.
void BM_MinuteScreenViews(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    MinuteViewController* screen = openScreen(shell);
    gfx::Context context({ 320, 480 }, 2);
    for (auto _ : state)
        for (ui::View* view : { static_cast<ui::View*>(screen->minuteView), static_cast<ui::View*>(screen->buySellV),
                                static_cast<ui::View*>(screen->minInfoBar) })
            Pass::draw(*view, context);
}

BENCHMARK(BM_MinuteScreenViews)->Unit(benchmark::kMillisecond);

// Screen 12 on the headless 320×480 window: one whole frame at 2× as the user sees it after a
// refresh (the minutes, the quote and the book answered: the views they change drawn again, the
// window composited into its frame), or with every view drawn again (as after a page switch).
void BM_MinuteScreenFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    openScreen(shell);
    DataEngineObserver& observer = DataEngine::Instance().observer;
    gfx::Context frame({ 320, 480 }, 2);
    shell.host.window().snapshot(frame);
    const bench_support::FrameCounters counters;
    for (auto _ : state) {
        if (state.range(0)) {
            testing_support::redrawEveryView(shell.host.window());
        } else {
            observer.fireMinute(0);
            observer.fireDynamic(nullptr);
            observer.fireBuySell(nullptr);
        }
        shell.host.window().snapshot(frame);
    }
    counters.report(state);
}
// 0: after a refresh; 1: every view drawn again.
BENCHMARK(BM_MinuteScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
