#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Window.h"
#include "tests/Support/SampleQuoteList.h"
#include "tests/Support/StubNet.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Page answers applied to the list one after the other (rows parsed; header, rows and both tables
// rebuilt), each followed by the frame it causes, drawn at 320 x 480 @2x.
void applyAndDraw(benchmark::State& state, bool samePage)
{
    const int rows = int(state.range(0));
    ui::HeadlessHost host;
    host.window().setScale(2);
    DataEngine& engine = DataEngine::Instance();
    engine.setNetSocketCalls(StubNet::quiet());
    engine.bInitStatus = false;
    ViewBaseController screen;
    auto* list = host.window().addSubview(
        ScrollTableListViewBase::create<SampleQuoteList>(gfx::Rect { 0, 64, 320, 367 }, &screen, rows == 20));
    host.step();
    const uint8_t tag = engine.__ctag & 0x3F;
    const Bytes pages[] { answer(tag, 2955, sampleListAnswer(0, 95, 0, rows)),
                          answer(tag, 2955, sampleListAnswer(0, 95, rows, rows)) };
    gfx::Context frame(host.window().bounds().size, 2);
    size_t n = 0;
    for (auto _ : state) {
        const Bytes& page = pages[samePage ? 0 : n++ % 2];
        engine.procResponse(page.data(), int(page.size()), nullptr);
        host.window().displayIfNeeded();
        host.window().render(frame);
    }
    benchmark::DoNotOptimize(list->m_rows.size());
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// A new page: every label of the grid shows a new text.
static void BM_ApplyNewPageAndDrawFrame(benchmark::State& state) { applyAndDraw(state, false); }
BENCHMARK(BM_ApplyNewPageAndDrawFrame)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

// The periodic refresh of the page shown: the same answer again.
static void BM_ApplyRefreshAndDrawFrame(benchmark::State& state) { applyAndDraw(state, true); }
BENCHMARK(BM_ApplyRefreshAndDrawFrame)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);
