#include "Market/View/ProductListView.h"
#include "bench/Support/ListFrames.h"

#include <string>

namespace {

// A product answer of 20 contracts from position first.
Bytes productPage(int first)
{
    Bytes p;
    put16(p, 95);
    put16(p, 20);
    for (int i = first; i < first + 20; ++i) {
        putString(p, "SF" + std::to_string(26120 + i));
        putString(p, "合约" + std::to_string(i + 1));
        put8(p, 2);
        put16(p, 10);
        for (int v : { 5000 + i * 7, 4900, 1200 + i, 5100 + i, 4800 - i, 4950, 77, 5010, 4990, 3000 + i, 2900 })
            put32(p, v);
    }
    return p;
}

// A product answer taken in (thirteen-column header and rows rebuilt, both tables refilled) and
// the frame it causes drawn at 320 x 480 @2x.
void BM_ProductPageFillAndDraw(benchmark::State& state)
{
    bench_support::ListWindow w;
    w.engine.prodcutListTile = "金属";
    auto* list = w.add<ProductListView>(gfx::Rect { 0, 64, 320, 367 });
    const Bytes first = w.frames.answerOf(2938, productPage(0)), second = w.frames.answerOf(2938, productPage(20));
    w.frames.takeAndDraw(state, { &first, &second });
    benchmark::DoNotOptimize(list->m_rows.size());
}
BENCHMARK(BM_ProductPageFillAndDraw)->Unit(benchmark::kMillisecond);

} // namespace
