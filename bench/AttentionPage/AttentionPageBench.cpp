#include "Graphics/Context.h"
#include "Market/DataProvider/AttentionTrendListItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/AttenPlateMinView.h"
#include "Market/View/AttentionStockInfoView.h"
#include "Market/View/StockAttentionHistogramView.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "UI/Window.h"
#include "bench/Support/FrameCounters.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/RedrawEveryView.h"

#include <benchmark/benchmark.h>

namespace {

// 26 days (five weeks) of a stock and its sector, the sector missing one day.
void holdFiveWeeks()
{
    DataEngine& e = DataEngine::Instance();
    e.stk_code = "SH600217";
    e.stk_name = "华瑞银行";
    e.attenBitStock = 2;
    e.attenSortId = 82;
    e.attentionPlantName = "银行板块";
    e.stockAttentionTrendList.resize(26);
    e.plantAttentionTrendList.clear();
    for (int i = 0; i < 26; ++i) {
        AttentionTrendListItem& s = e.stockAttentionTrendList[size_t(i)];
        s.date = 20251101 + i;
        s.attention = 80 + (i * 37) % 50;
        s.price = 760 + (i * 13) % 40;
        if (i == 12)
            continue;
        AttentionTrendListItem p = s;
        p.attention = 150 + (i * 29) % 90;
        p.price = 3000 + (i * 17) % 120;
        e.plantAttentionTrendList.push_back(p);
    }
}

StockAttentionViewController* openPage(testing_support::HeadlessShell& shell)
{
    holdFiveWeeks();
    QelViewControllerMgr::Instance().switchCurView(StockAttentionViewController::kScreenId);
    shell.host.finishAnimations();
    DataEngine::Instance().observer.fireAttentionTrendStock(nullptr);
    shell.host.step();
    return dynamic_cast<StockAttentionViewController*>(QelViewControllerMgr::Instance().view_array[StockAttentionViewController::kScreenId]);
}

// A view's own drawing pass into the frame's context.
struct Pass : ui::View {
    static void draw(ui::View& view, gfx::Context& context)
    {
        gfx::Context::CurrentScope scope(context);
        static_cast<Pass&>(view).drawRect(view.bounds());
    }
};

// Screen 49's three views with five weeks of both series, drawn into one 320×480 frame at 2×.
void BM_AttentionPageViews(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    StockAttentionViewController* page = openPage(shell);
    gfx::Context context({ 320, 480 }, 2);
    for (auto _ : state)
        for (ui::View* view : { static_cast<ui::View*>(page->plateMinView), static_cast<ui::View*>(page->stockInfoView),
                                static_cast<ui::View*>(page->histogramView) })
            Pass::draw(*view, context);
}

BENCHMARK(BM_AttentionPageViews)->Unit(benchmark::kMillisecond);

// Screen 49 on the headless 320×480 window at 2×, as the user sees it after the stock's answer
// (range 0: the views the answer changes drawn again) or after a turn or a page switch (range 1:
// every view drawn again), composited into the window's frame.
void BM_AttentionPageFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    shell.host.window().setScale(2);
    openPage(shell);
    gfx::Context frame({ 320, 480 }, 2);
    shell.host.window().snapshot(frame);
    const bench_support::FrameCounters counters;
    for (auto _ : state) {
        if (state.range(0))
            testing_support::redrawEveryView(shell.host.window());
        else
            DataEngine::Instance().observer.fireAttentionTrendStock(nullptr);
        shell.host.window().snapshot(frame);
    }
    counters.report(state);
}

BENCHMARK(BM_AttentionPageFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
