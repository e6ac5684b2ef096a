/*
 * Times the indicator computations on a synthetic price series and reports the time per bar.
 * randomWalk builds the bars, TechPrices::fill turns them into columns, and run computes a fresh
 * indicator from those columns. The seven-indicator benchmark times the fill and the computations
 * together, while the other two time each side alone.
 */
#include "Market/DataProvider/KLineItem.h"
#include "Market/Tech/CBIAS.h"
#include "Market/Tech/CCCI.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Market/Tech/CVolume.h"
#include "Market/Tech/TechPrices.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

KLineSeries randomWalk(int count)
{
    KLineSeries bars(count);
    uint32_t state = 12345;
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same in every run. The top
    // byte less 128 gives -128 to 127: from 12345 the first state is 87628868, its top byte 5, the
    // step -123 and the first close 9877.
    auto next = [&] { state = state * 1664525u + 1013904223u; return int(state >> 24) - 128; };
    int close = 10000;
    for (KLineItem& bar : bars) {
        int open = close;
        close = std::max(100, close + next());
        bar.open = open;
        bar.close = close;
        // The mask gives 0 to 63 even for a negative draw (-123 & 63 is 5), so high and low
        // enclose open and close. With close held at 100 or more, low stays at 37 or above.
        bar.high = std::max(open, close) + (next() & 63);
        bar.low = std::min(open, close) - (next() & 63);
        bar.vol = 100000 + next() * 100;
    }
    return bars;
}

template <typename T>
void run(const KLineSeries& bars, const TechPrices& prices)
{
    T line;
    line.m_klines = &bars;
    line.compute(prices);
    benchmark::DoNotOptimize(line);
}

void perBar(benchmark::State& state)
{
    // An inverted rate is elapsed time divided by bars, in seconds: a million bars in 0.01 s give
    // 1e-8, which is 10 ns.
    state.counters["ns_per_bar"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * state.range(0),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// All seven indicators, as the engine recomputes them after every K-line answer: the columns
// filled once, then the seven computations.
void BM_SevenIndicators(benchmark::State& state)
{
    const KLineSeries bars = randomWalk(static_cast<int>(state.range(0)));
    TechPrices prices;
    for (auto _ : state) {
        prices.fill(bars, false);
        run<CMA>(bars, prices);
        run<CCCI>(bars, prices);
        run<CBIAS>(bars, prices);
        run<CRSI>(bars, prices);
        run<CKDJ>(bars, prices);
        run<CMACD>(bars, prices);
        run<CVolume>(bars, prices);
    }
    perBar(state);
}
BENCHMARK(BM_SevenIndicators)->Arg(1000)->Arg(10000);

void BM_FillColumns(benchmark::State& state)
{
    const KLineSeries bars = randomWalk(static_cast<int>(state.range(0)));
    TechPrices prices;
    for (auto _ : state) {
        prices.fill(bars, false);
        benchmark::DoNotOptimize(prices.close());
    }
    perBar(state);
}
BENCHMARK(BM_FillColumns)->Arg(10000);

// One computation on columns filled beforehand, as the C libraries get their arrays.
template <typename T>
void BM_One(benchmark::State& state)
{
    const KLineSeries bars = randomWalk(static_cast<int>(state.range(0)));
    TechPrices prices;
    prices.fill(bars, false);
    for (auto _ : state)
        run<T>(bars, prices);
    perBar(state);
}
BENCHMARK_TEMPLATE(BM_One, CMA)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CCCI)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CBIAS)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CRSI)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CKDJ)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CMACD)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CVolume)->Arg(10000);

} // namespace
