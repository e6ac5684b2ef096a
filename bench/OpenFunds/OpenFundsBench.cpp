#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/OpenFundHolderStockView.h"
#include "Market/View/OpenFundMinuteView.h"
#include "Market/View/OpenFundStockView.h"
#include "UI/Window.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

DataEngine& quietEngine()
{
    DataEngine& engine = DataEngine::Instance();
    engine.setNetSocketCalls(StubNet::quiet());
    engine.bInitStatus = false;
    return engine;
}

Bytes packet(int type, const Bytes& payload)
{
    return answer(uint8_t(DataEngine::Instance().__ctag & 0x3F), type, payload);
}

// The fund's trend of 250 days redrawn on its page (chart at 320 x 258 in a 320 x 480 frame @2x).
void BM_FundTrendFrame(benchmark::State& state)
{
    ui::HeadlessHost host;
    host.window().setScale(2);
    DataEngine& engine = quietEngine();
    ViewBaseController screen;
    auto* chart = host.window().addSubview(std::make_unique<OpenFundMinuteView>(gfx::Rect { 0, 144, 320, 258 }, &screen));
    Bytes info;
    putString(info, "OF110011");
    putString(info, "易达中小盘混合");
    put8(info, 0);
    put8(info, 4);
    Bytes trend;
    put16(trend, 250);
    for (int i = 0; i < 250; ++i) {
        put32(trend, 20250101 + i);
        put32(trend, 10000 + (i * 37) % 900);
        put32(trend, 12000 + (i * 53) % 1100);
    }
    for (const Bytes& p : { packet(2310, info), packet(2311, trend) })
        engine.procResponse(p.data(), int(p.size()), nullptr);
    gfx::Context frame(host.window().bounds().size, 2);
    for (auto _ : state) {
        chart->setNeedsDisplay();
        host.window().displayIfNeeded();
        host.window().render(frame);
    }
    benchmark::DoNotOptimize(chart->prciemaxvalue);
}
BENCHMARK(BM_FundTrendFrame)->Unit(benchmark::kMillisecond);

// A page of 20 open funds taken in (header and rows rebuilt) and drawn.
void BM_FundListPage(benchmark::State& state)
{
    ui::HeadlessHost host;
    host.window().setScale(2);
    DataEngine& engine = quietEngine();
    ViewBaseController screen;
    auto* list = host.window().addSubview(
        ScrollTableListViewBase::create<OpenFundStockView>(gfx::Rect { 0, 108, 320, 305 }, &screen));
    Bytes pages[2];
    for (int page = 0; page < 2; ++page) {
        Bytes p;
        put16(p, 20);
        for (int i = page * 20; i < page * 20 + 20; ++i) {
            putString(p, "OF" + std::to_string(520000 + i));
            putString(p, "基金" + std::to_string(i + 1));
            put8(p, 4);
            for (int v : { 10000 + i * 7, 9990 + i, 12000 + i, 20261211 })
                put32(p, v);
        }
        put16(p, 45);
        pages[page] = packet(2300, p);
    }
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
BENCHMARK(BM_FundListPage)->Unit(benchmark::kMillisecond);

// A holdings table of 45 paged locally, 20 rows a page, each page drawn.
void BM_FundHoldingsPage(benchmark::State& state)
{
    ui::HeadlessHost host;
    host.window().setScale(2);
    DataEngine& engine = quietEngine();
    ViewBaseController screen;
    auto* table = host.window().addSubview(
        ScrollTableListViewBase::create<OpenFundHolderStockView>(gfx::Rect { 0, 108, 320, 293 }, &screen));
    Bytes p;
    put16(p, 45);
    for (int i = 0; i < 45; ++i) {
        putString(p, "SH60" + std::to_string(1000 + i));
        putString(p, "股票" + std::to_string(i + 1));
        for (int v : { 1000 + i, 1100 - i, 250 + i, 120 })
            put32(p, v);
    }
    const Bytes holdings = packet(2312, p);
    engine.procResponse(holdings.data(), int(holdings.size()), nullptr);
    gfx::Context frame(host.window().bounds().size, 2);
    for (auto _ : state) {
        table->pageDown();
        host.window().displayIfNeeded();
        host.window().render(frame);
    }
    benchmark::DoNotOptimize(table->m_rows.size());
}
BENCHMARK(BM_FundHoldingsPage)->Unit(benchmark::kMillisecond);

} // namespace
