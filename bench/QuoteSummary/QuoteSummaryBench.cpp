#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityMinData.h"
#include "Market/View/PanKouView.h"
#include "Market/ViewController/PanKouViewController.h"
#include "UI/Window.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/SampleStock.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The sample stock with a page of 20 trades, newest first.
void holdStockAndTrades()
{
    testing_support::holdSampleStock();
    DataEngine& e = DataEngine::Instance();
    e.mintradelistex.resize(20);
    for (int i = 0; i < 20; ++i) {
        SecurityMinDataItem& t = e.mintradelistex[size_t(i)];
        t.dtime = 1450 - i;
        t.price = int32_t(uint32_t(1040 + i % 3) | (i % 2 ? 0x80000000u : 0));
        t.volume = 10 + 97 * i;
    }
    auto page = std::make_unique<SecurityMinData>();
    page->pos = 100;
    page->num = 20;
    e.securitymindatalistex = std::move(page);
}

// A view's own drawing pass into the frame's context.
struct Pass : ui::View {
    static void draw(ui::View& view, gfx::Context& context)
    {
        gfx::Context::CurrentScope scope(context);
        static_cast<Pass&>(view).drawRect(view.bounds());
    }
};

// Screen 17's own views (the grid, the column titles, 20 trades) drawn into one 320×480 frame
// at 2×, without the window's compositing around them.
void BM_QuoteSummaryViews(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    holdStockAndTrades();
    QelViewControllerMgr::Instance().switchCurView(17);
    shell.host.finishAnimations();
    auto* screen = dynamic_cast<PanKouViewController*>(QelViewControllerMgr::Instance().view_array[17]);
    DataEngine::Instance().observer.fireSecurityMin(nullptr);
    shell.host.step();
    gfx::Context context({ 320, 480 }, 2);
    for (auto _ : state) {
        for (ui::View* view : { static_cast<ui::View*>(screen->baseInfo), static_cast<ui::View*>(screen->detailTitle),
                                static_cast<ui::View*>(screen->detailCtns) })
            Pass::draw(*view, context);
    }
}

BENCHMARK(BM_QuoteSummaryViews)->Unit(benchmark::kMillisecond);

// Screen 17 on the headless 320×480 window: one whole frame at 2×, composited.
void BM_QuoteSummaryFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    holdStockAndTrades();
    QelViewControllerMgr::Instance().switchCurView(17);
    shell.host.finishAnimations();
    DataEngine::Instance().observer.fireSecurityMin(nullptr);
    shell.host.step();
    for (auto _ : state)
        benchmark::DoNotOptimize(shell.host.window().snapshot(2));
}

BENCHMARK(BM_QuoteSummaryFrame)->Unit(benchmark::kMillisecond);

} // namespace
