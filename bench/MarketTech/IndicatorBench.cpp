#include "Market/DataProvider/KLineItem.h"
#include "Market/Tech/CBIAS.h"
#include "Market/Tech/CCCI.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Market/Tech/CVolume.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

KLineSeries randomWalk(int count)
{
    KLineSeries bars(count);
    uint32_t state = 12345;
    auto next = [&] { state = state * 1664525u + 1013904223u; return int(state >> 24) - 128; };
    int close = 10000;
    for (KLineItem& bar : bars) {
        int open = close;
        close = std::max(100, close + next());
        bar.open = open;
        bar.close = close;
        bar.high = std::max(open, close) + (next() & 63);
        bar.low = std::min(open, close) - (next() & 63);
        bar.vol = 100000 + next() * 100;
    }
    return bars;
}

template <typename T>
void run(const KLineSeries& bars)
{
    T line;
    line.m_klines = &bars;
    line.calculate(0);
    benchmark::DoNotOptimize(line);
}

// All seven indicators, as the engine recomputes them after every K-line answer.
void BM_SevenIndicators(benchmark::State& state)
{
    const KLineSeries bars = randomWalk(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        run<CMA>(bars);
        run<CCCI>(bars);
        run<CBIAS>(bars);
        run<CRSI>(bars);
        run<CKDJ>(bars);
        run<CMACD>(bars);
        run<CVolume>(bars);
    }
    state.counters["ns_per_bar"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * state.range(0),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SevenIndicators)->Arg(1000)->Arg(10000);

} // namespace

namespace {

template <typename T>
void BM_One(benchmark::State& state)
{
    const KLineSeries bars = randomWalk(static_cast<int>(state.range(0)));
    for (auto _ : state)
        run<T>(bars);
    state.counters["ns_per_bar"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * state.range(0),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(BM_One, CMA)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CCCI)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CBIAS)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CRSI)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CKDJ)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CMACD)->Arg(10000);
BENCHMARK_TEMPLATE(BM_One, CVolume)->Arg(10000);

} // namespace
