// The same seven computations in two C indicator libraries, for comparison with
// BM_SevenIndicators/10000: four price averages, four volume averages, MACD 12/26/9,
// stochastics 9/3/3, RSI 6/12/24, three price averages for BIAS and CCI 14. Their inputs are
// prepared once outside the timing; outputs go to preallocated arrays.
#ifdef QEL_BENCH_REFERENCE_INDICATORS

#include <benchmark/benchmark.h>

#include <indicators.h>
#include <ta_func.h>

#include <cstdint>
#include <vector>

namespace {

// Length of the input series and of each output array. The libraries write at most one value per
// bar, so the outputs are long enough for any period.
constexpr int kBars = 10000;

struct Series {
    std::vector<double> high, low, close, volume;
};

// The random walk of IndicatorBench, as doubles.
Series referenceSeries()
{
    // Each bar draws in the order close, high, low, volume, as IndicatorBench does from the same
    // seed, so both benchmarks work on the same numbers. Reordering the pushes would change the
    // series. The open is not stored because none of the calls below takes it.
    Series s;
    uint32_t state = 12345;
    auto next = [&] { state = state * 1664525u + 1013904223u; return int(state >> 24) - 128; };
    int close = 10000;
    for (int i = 0; i < kBars; ++i) {
        int open = close;
        close = std::max(100, close + next());
        s.close.push_back(close);
        s.high.push_back(std::max(open, close) + (next() & 63));
        s.low.push_back(std::min(open, close) - (next() & 63));
        s.volume.push_back(100000 + next() * 100);
    }
    return s;
}

void perReferenceBar(benchmark::State& state)
{
    state.counters["ns_per_bar"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBars,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Outputs {
    // Members are initialised in declaration order, so o1 must come first: o2 and o3 copy its
    // kBars zeros.
    std::vector<double> o1 = std::vector<double>(kBars), o2 = o1, o3 = o1;
};

// Tulip takes arrays of pointers, one per input and per output, and its options as doubles, the
// period included. Results start at o1[0], so each call overwrites the one before.
void tulipSma(const std::vector<double>& in, int period, Outputs& o)
{
    const double* inputs[] = { in.data() };
    const double options[] = { double(period) };
    double* outputs[] = { o.o1.data() };
    ti_sma(kBars, inputs, options, outputs);
}

void tulipCci(const Series& s, Outputs& o)
{
    const double* inputs[] = { s.high.data(), s.low.data(), s.close.data() };
    const double options[] = { 14 };
    double* outputs[] = { o.o1.data() };
    ti_cci(kBars, inputs, options, outputs);
}

void tulipRsi(const Series& s, Outputs& o)
{
    for (int n : { 6, 12, 24 }) {
        const double* inputs[] = { s.close.data() };
        const double options[] = { double(n) };
        double* outputs[] = { o.o1.data() };
        ti_rsi(kBars, inputs, options, outputs);
    }
}

void tulipStoch(const Series& s, Outputs& o)
{
    const double* inputs[] = { s.high.data(), s.low.data(), s.close.data() };
    const double options[] = { 9, 3, 3 };
    double* outputs[] = { o.o1.data(), o.o2.data() };
    ti_stoch(kBars, inputs, options, outputs);
}

void tulipMacd(const Series& s, Outputs& o)
{
    const double* inputs[] = { s.close.data() };
    const double options[] = { 12, 26, 9 };
    // Tulip writes the MACD line, the signal line and the histogram, in that order.
    double* outputs[] = { o.o1.data(), o.o2.data(), o.o3.data() };
    ti_macd(kBars, inputs, options, outputs);
}

void tulipSeven(const Series& s, Outputs& o)
{
    // Follows the order of BM_SevenIndicators: price averages, CCI, BIAS averages, RSI,
    // stochastics, MACD, volume averages. Only the cost counts, so they all share one set of
    // outputs.
    for (int n : { 5, 10, 20, 30 })
        tulipSma(s.close, n, o);
    tulipCci(s, o);
    for (int n : { 6, 12, 24 })
        tulipSma(s.close, n, o);
    tulipRsi(s, o);
    tulipStoch(s, o);
    tulipMacd(s, o);
    for (int n : { 5, 10, 20, 30 })
        tulipSma(s.volume, n, o);
}

template <typename Body>
void BM_Tulip(benchmark::State& state, Body body)
{
    const Series s = referenceSeries();
    Outputs o;
    for (auto _ : state) {
        body(s, o);
        // Handing out the pointer makes the buffer visible to the outside, and the clobber then
        // counts as a read of such memory, so the compiler can't drop the stores as unused.
        benchmark::DoNotOptimize(o.o1.data());
        benchmark::ClobberMemory();
    }
    perReferenceBar(state);
}
BENCHMARK_CAPTURE(BM_Tulip, SevenIndicators, tulipSeven);
BENCHMARK_CAPTURE(BM_Tulip, KDJ, tulipStoch);
BENCHMARK_CAPTURE(BM_Tulip, MACD, tulipMacd);
BENCHMARK_CAPTURE(BM_Tulip, RSI, tulipRsi);
BENCHMARK_CAPTURE(BM_Tulip, CCI, tulipCci);

void BM_TALib_SevenIndicators(benchmark::State& state)
{
    // TA-Lib wants its global setup done before the first indicator call; here it stays outside
    // the timing.
    TA_Initialize();
    const Series s = referenceSeries();
    std::vector<double> o1(kBars), o2(kBars), o3(kBars);
    // TA-Lib sets begin to the input index of the first result and count to the number of results:
    // a 5-bar average over 10000 bars gives 4 and 9996. The results themselves are packed from
    // o1[0].
    int begin = 0, count = 0;
    for (auto _ : state) {
        for (int n : { 5, 10, 20, 30 })
            TA_SMA(0, kBars - 1, s.close.data(), n, &begin, &count, o1.data());
        TA_CCI(0, kBars - 1, s.high.data(), s.low.data(), s.close.data(), 14, &begin, &count, o1.data());
        for (int n : { 6, 12, 24 })
            TA_SMA(0, kBars - 1, s.close.data(), n, &begin, &count, o1.data());
        for (int n : { 6, 12, 24 })
            TA_RSI(0, kBars - 1, s.close.data(), n, &begin, &count, o1.data());
        TA_STOCH(0, kBars - 1, s.high.data(), s.low.data(), s.close.data(), 9, 3, TA_MAType_SMA, 3, TA_MAType_SMA,
                 &begin, &count, o1.data(), o2.data());
        TA_MACD(0, kBars - 1, s.close.data(), 12, 26, 9, &begin, &count, o1.data(), o2.data(), o3.data());
        for (int n : { 5, 10, 20, 30 })
            TA_SMA(0, kBars - 1, s.volume.data(), n, &begin, &count, o1.data());
        benchmark::DoNotOptimize(o1.data());
        benchmark::ClobberMemory();
    }
    perReferenceBar(state);
}
BENCHMARK(BM_TALib_SevenIndicators);

} // namespace

#endif
