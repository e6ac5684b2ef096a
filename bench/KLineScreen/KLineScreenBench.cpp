#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/KlineViewController.h"
#include "QelViewControllerMgr.h"
#include "UI/Window.h"
#include "bench/Support/FrameCounters.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/SampleDayBars.h"
#include "tests/Support/SampleStock.h"

#include <benchmark/benchmark.h>

namespace {

// The sample stock with 240 day bars wandering around 10.00.
void holdStockAndBars()
{
    testing_support::holdSampleStock();
    testing_support::holdWanderingDayBars(240);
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
// (range 0), then the window composited into the frame a host keeps.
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
    gfx::Context frame(shell.host.window().bounds().size, 2);
    shell.host.window().snapshot(frame);
    const bench_support::FrameCounters counters;
    for (auto _ : state) {
        if (state.range(0))
            dirtyAll(shell.host.window());
        else
            screen->klineView->setNeedsDisplay();
        shell.host.window().snapshot(frame);
    }
    counters.report(state);
    state.counters["bars"] = screen->klineView->getNumCanDraw();
}

BENCHMARK(BM_KLineScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
