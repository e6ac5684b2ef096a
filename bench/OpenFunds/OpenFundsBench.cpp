/*
 * Times three fund views by feeding them hand-built answers and drawing the frames that follow.
 * Each benchmark packs its answers field by field, wraps them with answerOf and hands them over
 * with take, then checks what the view holds before the timed part. A failed check skips the
 * benchmark, so an empty view can't pass for a fast one.
 */
#include "Market/View/OpenFundHolderStockView.h"
#include "Market/View/OpenFundMinuteView.h"
#include "Market/View/OpenFundStockView.h"
#include "bench/Support/ListFrames.h"

#include <string>

namespace {

// The fund's trend of 250 days redrawn on its page (chart at 320 x 258 in a 320 x 480 frame @2x).
void BM_FundTrendFrame(benchmark::State& state)
{
    bench_support::ListWindow w;
    auto* chart = w.host.window().addSubview(std::make_unique<OpenFundMinuteView>(gfx::Rect { 0, 144, 320, 258 }, &w.screen));
    Bytes info;
    putString(info, "OF110011");
    putString(info, "易达中小盘混合");
    put8(info, 0);
    put8(info, 4);
    Bytes trend;
    // The count leads the records and must equal the loop's 250. Each record is three 32-bit
    // values; the first only counts up, to 20250350, and doesn't keep to calendar dates.
    put16(trend, 250);
    for (int i = 0; i < 250; ++i) {
        put32(trend, 20250101 + i);
        put32(trend, 10000 + (i * 37) % 900);
        put32(trend, 12000 + (i * 53) % 1100);
    }
    w.frames.take(w.frames.answerOf(2310, info));
    w.frames.take(w.frames.answerOf(2311, trend));
    // The largest value sent is in the second series at i = 83: 83 * 53 = 4399, modulo 1100 is
    // 1099, plus 12000 gives 13099. Changing the formulas or the count means working this out
    // again.
    if (chart->prciemaxvalue != 13099) {
        state.SkipWithError("the trend was not taken in");
        return;
    }
    for (auto _ : state) {
        chart->setNeedsDisplay();
        w.frames.draw();
    }
    benchmark::DoNotOptimize(chart->prciemaxvalue);
}
BENCHMARK(BM_FundTrendFrame)->Unit(benchmark::kMillisecond);

// A page of 20 open funds taken in (header and rows rebuilt) and drawn.
void BM_FundListPage(benchmark::State& state)
{
    bench_support::ListWindow w;
    auto* list = w.add<OpenFundStockView>(gfx::Rect { 0, 108, 320, 305 });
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
        pages[page] = w.frames.answerOf(2300, p);
    }
    for (const Bytes& page : pages) {
        w.frames.take(page);
        // page is a reference into the array, so &page - pages is its index: the first rows must
        // be OF520000 and OF520020.
        if (list->m_rows.size() != 20 || list->m_rows[0].code != "OF" + std::to_string(520000 + (&page - pages) * 20)) {
            state.SkipWithError("a page was not taken in");
            return;
        }
    }
    w.frames.takeAndDraw(state, { &pages[0], &pages[1] });
    benchmark::DoNotOptimize(list->m_rows.size());
}
BENCHMARK(BM_FundListPage)->Unit(benchmark::kMillisecond);

// A holdings table of 45 paged locally, 20 rows a page, each page drawn.
void BM_FundHoldingsPage(benchmark::State& state)
{
    bench_support::ListWindow w;
    auto* table = w.add<OpenFundHolderStockView>(gfx::Rect { 0, 108, 320, 293 });
    Bytes p;
    put16(p, 45);
    for (int i = 0; i < 45; ++i) {
        putString(p, "SH60" + std::to_string(1000 + i));
        putString(p, "股票" + std::to_string(i + 1));
        for (int v : { 1000 + i, 1100 - i, 250 + i, 120 })
            put32(p, v);
    }
    w.frames.take(w.frames.answerOf(2312, p));
    table->pageDown();
    // Row i carries SH60 followed by 1000 + i, so one page down, 20 rows on, the first row is
    // SH601020. That proves both the parsing and the local paging.
    if (table->offsetpos != 20 || table->m_rows.empty() || table->m_rows[0].code.find("601020") == std::string::npos) {
        state.SkipWithError("the holdings were not taken in");
        return;
    }
    for (auto _ : state) {
        table->pageDown();
        w.frames.draw();
    }
    benchmark::DoNotOptimize(table->m_rows.size());
}
BENCHMARK(BM_FundHoldingsPage)->Unit(benchmark::kMillisecond);

} // namespace
