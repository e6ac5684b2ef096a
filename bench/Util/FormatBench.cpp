/*
 * Measures how long the quote texts and colours take to make and how many heap allocations they
 * cause. The global operator new is replaced by a counting one, and measure() runs a pass once
 * untimed, then compares the counter before and after the timed loop. The larger benchmarks build
 * rows, a quote panel or a minute series with a small number generator and call the getters on
 * them; the last three time one formatter or lookup each.
 */
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/ProductListItem.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Util/ColorConstant.h"
#include "Util/Util.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// The counting operator new hands out malloc'd blocks, so the matching delete frees them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every heap allocation of the program, so a run can show that formatting makes none.
static std::atomic<uint64_t> g_allocations { 0 };

// Replaces the global allocator for the whole program; the default array form ends up here too. A
// request for zero bytes becomes one byte, because malloc(0) may return null while operator new
// must return a valid pointer or throw.
void* operator new(size_t size)
{
    // Relaxed order is enough, as the count guards no other data.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form is replaced as well, so that either kind of delete expression gives the block
// back to free.
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// A fixed start makes the numbers repeat from one program run to the next. It is not reset between
// benchmarks, so the data also depends on what has drawn numbers before.
uint32_t g_seed = 12345;
int next(int range)
{
    // Unsigned arithmetic, so the overflow wraps modulo 2^32 by definition.
    g_seed = g_seed * 1664525u + 1013904223u;
    // The low eight bits are dropped because they repeat quickly in a generator of this kind. The
    // result lies in 0 to range - 1, and range must be above zero.
    return static_cast<int>((g_seed >> 8) % static_cast<uint32_t>(range));
}

template <typename Body>
void measure(benchmark::State& state, int valuesPerPass, Body body)
{
    body();  // the text caches take their first storage here, as on a screen's first draw
    // Read after the warm-up pass, so first-time storage is not counted against the loop.
    uint64_t before = g_allocations.load();
    for (auto _ : state)
        body();
    uint64_t allocations = g_allocations.load() - before;
    // The caller states how many values a pass makes, and per_value divides by it: a pass of 240
    // values taking 2.4 us shows as 10 ns. Change the number whenever getters are added or
    // removed.
    state.counters["values"] = valuesPerPass;
    // Seconds per formatted value, printed with its SI prefix ("55.8n" is 55.8 ns).
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(valuesPerPass),
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // An average over all passes, so a single allocation in 1000 passes still shows as 0.001; only
    // zero means that none took place.
    state.counters["allocs/pass"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// A 20-row product list page: every column's text and colour.
void BM_QuotePage20Rows(benchmark::State& state)
{
    std::vector<ProductListItem> rows(20);
    for (ProductListItem& row : rows) {
        row.code = "SF000001";
        row.name = "沪铜";
        row.medain = 2;
        row.lastclose = 50000 + next(2000);
        // About half the rows get no earlier settlement price, so the getters also meet a zero
        // here.
        row.ysettlement = next(2) ? row.lastclose + next(100) : 0;
        row.newprice = row.lastclose + next(1000) - 500;
        row.openprice = row.lastclose + next(200) - 100;
        // High and low are drawn outwards from the new price, which keeps low <= new <= high.
        row.highprice = row.newprice + next(300);
        row.lowprice = row.newprice - next(300);
        row.settlement = row.newprice + next(50);
        row.volume = next(3000000);
        row.position = next(200000);
        row.yposition = next(200000);
    }
    auto page = [&] {
        for (ProductListItem& row : rows) {
            benchmark::DoNotOptimize(row.getProductNameString().size());
            benchmark::DoNotOptimize(row.getProductNameColor());
            benchmark::DoNotOptimize(row.getNewPriceString().size());
            benchmark::DoNotOptimize(row.getNewPriceColor());
            benchmark::DoNotOptimize(row.getZDString().size());
            benchmark::DoNotOptimize(row.getZDColor());
            benchmark::DoNotOptimize(row.getZFString().size());
            benchmark::DoNotOptimize(row.getZFColor());
            benchmark::DoNotOptimize(row.getDayDiffString().size());
            benchmark::DoNotOptimize(row.getDayDiffColor());
            benchmark::DoNotOptimize(row.getVolumeString().size());
            benchmark::DoNotOptimize(row.getVolumeColor());
            benchmark::DoNotOptimize(row.getPositionString().size());
            benchmark::DoNotOptimize(row.getPositionColor());
            benchmark::DoNotOptimize(row.getSettlementString().size());
            benchmark::DoNotOptimize(row.getSettlementColor());
            benchmark::DoNotOptimize(row.getOpenPriceString().size());
            benchmark::DoNotOptimize(row.getOpenPriceColor());
            benchmark::DoNotOptimize(row.getHighPriceString().size());
            benchmark::DoNotOptimize(row.getHighPriceColor());
            benchmark::DoNotOptimize(row.getLowPriceString().size());
            benchmark::DoNotOptimize(row.getLowPriceColor());
            benchmark::DoNotOptimize(row.getYSettlementString().size());
            benchmark::DoNotOptimize(row.getYSettlementColor());
        }
    };
    // Twelve columns in each of 20 rows, where a text and its colour together count as one value.
    measure(state, 20 * 12, page);
}
BENCHMARK(BM_QuotePage20Rows);

// The stock figure panel: every pair of the dynamic quote.
void BM_StockPanel(benchmark::State& state)
{
    Stkdynamic d;
    // The new price is 34 above the last close, and both lie between low and high.
    d.newprice = 1234;
    d.lastclose = 1200;
    d.high = 1250;
    d.low = 1150;
    d.open = 1190;
    d.vol = 123456;
    d.innervol = 60000;
    d.xs = 120;
    d.amount = 15234;
    d.wb = 512;
    d.lb = 12345;
    d.gb = 1;
    auto panel = [&] {
        benchmark::DoNotOptimize(d.getNewPriceString().size());
        benchmark::DoNotOptimize(d.getNewPriceStringEx().size());
        benchmark::DoNotOptimize(d.getVolString().size());
        benchmark::DoNotOptimize(d.getAmountString().size());
        benchmark::DoNotOptimize(d.getHighString().size());
        benchmark::DoNotOptimize(d.getLowString().size());
        benchmark::DoNotOptimize(d.getOpenString().size());
        benchmark::DoNotOptimize(d.getLastCloseString().size());
        benchmark::DoNotOptimize(d.getWBString().size());
        benchmark::DoNotOptimize(d.getLBString().size());
        benchmark::DoNotOptimize(d.getInnerVolString().size());
        benchmark::DoNotOptimize(d.getOutVolString().size());
        benchmark::DoNotOptimize(d.getXSString().size());
        benchmark::DoNotOptimize(d.getZFString().size());
        benchmark::DoNotOptimize(d.getZFStringEx().size());
        benchmark::DoNotOptimize(d.getZDString().size());
        benchmark::DoNotOptimize(d.getZDStringEx().size());
        benchmark::DoNotOptimize(d.getZFFString().size());
        benchmark::DoNotOptimize(d.getAvePriceString().size());
        benchmark::DoNotOptimize(d.getHSString().size());
        benchmark::DoNotOptimize(d.getNewPriceColor());
        benchmark::DoNotOptimize(d.getNewPriceColorEx());
        benchmark::DoNotOptimize(d.getZFColor());
        benchmark::DoNotOptimize(d.getAvePriceColor());
    };
    // Here 20 texts and 4 colours are counted one by one, unlike the page above, where a pair is
    // one value; the two per_value figures therefore measure different units.
    measure(state, 24, panel);
}
BENCHMARK(BM_StockPanel);

// A 240-minute intraday series: every minute's texts and colours, references read from the engine.
void BM_IntradaySeries240(benchmark::State& state)
{
    auto series = std::make_unique<StkMinute>();
    series->closeprice = 1200;
    int price = 1200, vol = 0;
    for (int i = 0; i < 240; ++i) {
        StkMinuteItem m;
        int minute = i < 120 ? 930 + i : 1300 + (i - 120);
        m.time = (minute / 100 + (minute % 100) / 60) * 100 + (minute % 100) % 60;
        // A random walk of at most 10 up or down a minute, starting from the closing price.
        price += next(21) - 10;
        // The volume is a running total, so it never falls along the series; 240 steps below 20000
        // stay well within an int.
        vol += next(20000);
        m.price = price;
        m.ave = 1200 + next(40) - 20;
        m.vol = vol;
        m.xs = next(20000);
        series->mins.push_back(m);
    }
    // The engine takes ownership before anything is formatted, since the items look up their
    // reference values there. The local pointer is null from here on, which is why the minutes are
    // fetched back through the engine.
    DataEngine::Instance().stk_minute = std::move(series);
    std::vector<StkMinuteItem>& mins = DataEngine::Instance().stk_minute->mins;
    auto pass = [&] {
        for (StkMinuteItem& m : mins) {
            benchmark::DoNotOptimize(m.getTimeString().size());
            benchmark::DoNotOptimize(m.getTimeColor());
            benchmark::DoNotOptimize(m.getPriceString().size());
            benchmark::DoNotOptimize(m.getPriceColor());
            benchmark::DoNotOptimize(m.getVolString().size());
            benchmark::DoNotOptimize(m.getVolColor());
            benchmark::DoNotOptimize(m.getAveString().size());
            benchmark::DoNotOptimize(m.getAveColor());
            benchmark::DoNotOptimize(m.getXSString().size());
            benchmark::DoNotOptimize(m.getXSColor());
            benchmark::DoNotOptimize(m.getZFString().size());
            benchmark::DoNotOptimize(m.getZFColor());
        }
    };
    measure(state, 240 * 6, pass);
    // Drops the series so that it does not stay in the shared engine; the mins reference must not
    // be used after this.
    DataEngine::Instance().stk_minute.reset();
}
BENCHMARK(BM_IntradaySeries240);

void BM_FormatPrice(benchmark::State& state)
{
    int32_t v = 123456;
    // The value goes up with every call, so no pass formats the same number as the one before.
    measure(state, 1, [&] { benchmark::DoNotOptimize(Util::FormatPrice(v++, 7, 2).size()); });
}
BENCHMARK(BM_FormatPrice);

void BM_FormatVolume(benchmark::State& state)
{
    int32_t v = 1234567;
    measure(state, 1, [&] { benchmark::DoNotOptimize(Util::FormatVolume(v++).size()); });
}
BENCHMARK(BM_FormatVolume);

void BM_ColourLookup(benchmark::State& state)
{
    // The same name is looked up each time. The instance is first asked for in the untimed pass,
    // so creating it on first use would not fall into the loop.
    measure(state, 1, [&] { benchmark::DoNotOptimize(ColorConstant::Instance().getColorWith("clrligtblue")); });
}
BENCHMARK(BM_ColourLookup);

} // namespace
