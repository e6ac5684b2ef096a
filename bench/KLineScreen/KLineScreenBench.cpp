#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/KLineItem.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/KlineViewController.h"
#include "QelViewControllerMgr.h"
#include "UI/Window.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/SampleStock.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The sample stock with 240 day bars wandering around 10.00, its averages and indicators computed.
void holdStockAndBars()
{
    testing_support::holdSampleStock();
    DataEngine& e = DataEngine::Instance();
    e.clearKlineData();
    e.stk_kline.resize(240);
    const KLineItem* previous = nullptr;
    for (int i = 0; i < 240; ++i) {
        KLineItem& bar = e.stk_kline[size_t(i)];
        const int mid = 1000 + int(120 * std::sin(i / 23.0) + 30 * std::sin(i / 4.0));
        bar.ktype = 7;
        bar.date = 20240101 + i;
        bar.open = mid - 6 + (i * 7) % 13;
        bar.close = mid - 6 + (i * 11) % 13;
        bar.high = std::max(bar.open, bar.close) + 4 + i % 5;
        bar.low = std::min(bar.open, bar.close) - 4 - i % 3;
        bar.vol = 10000 + (i * 37) % 5000;
        bar.preKItem = previous;
        previous = &bar;
    }
    e.stk_klineHeld = true;
    e._calcKTech(0);
}

// Every view of the window marked to be drawn again.
void dirtyAll(ui::View& view)
{
    view.setNeedsDisplay();
    for (ui::View* child : view.subviews())
        dirtyAll(*child);
}

// Screen 14 on the headless 320×480 window at 2× with 240 day bars at the chart's start pitch:
// one whole frame, every view drawn again (range 1) or the chart alone as after a K-line answer
// (range 0), then the window composited.
void BM_KLineScreenFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    shell.host.window().setScale(2);
    holdStockAndBars();
    QelViewControllerMgr::Instance().switchCurView(14);
    shell.host.finishAnimations();
    auto* screen = dynamic_cast<KlineViewController*>(QelViewControllerMgr::Instance().view_array[14]);
    DataEngine::Instance().observer.fireKline(nullptr);
    shell.host.step();
    for (auto _ : state) {
        if (state.range(0))
            dirtyAll(shell.host.window());
        else
            screen->klineView->setNeedsDisplay();
        benchmark::DoNotOptimize(shell.host.window().snapshot(2));
    }
    state.counters["bars"] = screen->klineView->getNumCanDraw();
}

BENCHMARK(BM_KLineScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
