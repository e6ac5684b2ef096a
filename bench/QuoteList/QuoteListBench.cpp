#include "bench/Support/ListFrames.h"
#include "tests/Support/SampleQuoteList.h"

namespace {

// Page answers applied to the list one after the other (rows parsed; header, rows and both tables
// rebuilt), each followed by the frame it causes, drawn at 320 x 480 @2x.
void applyAndDraw(benchmark::State& state, bool samePage)
{
    const int rows = int(state.range(0));
    bench_support::ListWindow w;
    auto* list = w.add<SampleQuoteList>(gfx::Rect { 0, 64, 320, 367 }, rows == 20);
    const Bytes first = w.frames.answerOf(2955, sampleListAnswer(0, 95, 0, rows));
    const Bytes second = w.frames.answerOf(2955, sampleListAnswer(0, 95, rows, rows));
    if (samePage)
        w.frames.takeAndDraw(state, { &first });
    else
        w.frames.takeAndDraw(state, { &first, &second });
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
