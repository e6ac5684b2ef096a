#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/ProductListView.h"
#include "UI/Window.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

#include <benchmark/benchmark.h>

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
    ui::HeadlessHost host;
    host.window().setScale(2);
    DataEngine& engine = DataEngine::Instance();
    engine.setNetSocketCalls(StubNet::quiet());
    engine.bInitStatus = false;
    engine.prodcutListTile = "金属";
    ViewBaseController screen;
    auto* list = host.window().addSubview(
        ScrollTableListViewBase::create<ProductListView>(gfx::Rect { 0, 64, 320, 367 }, &screen));
    host.step();
    const uint8_t tag = engine.__ctag & 0x3F;
    const Bytes pages[] { answer(tag, 2938, productPage(0)), answer(tag, 2938, productPage(20)) };
    gfx::Context frame(host.window().bounds().size, 2);
    size_t n = 0;
    for (auto _ : state) {
        const Bytes& page = pages[n++ % 2];
        engine.procResponse(page.data(), int(page.size()), nullptr);
        host.window().displayIfNeeded();
        host.window().render(frame);
    }
    benchmark::DoNotOptimize(list->m_rows.size());
}
BENCHMARK(BM_ProductPageFillAndDraw)->Unit(benchmark::kMillisecond);

} // namespace
