// Parse of quote-list answers alone (no dispatch, no formatting): ns per row.

#include "Market/DataProvider/DataEngine.h"
#include "Simulator/ListAnswers.h"
#include "Simulator/MarketData.h"

#include <benchmark/benchmark.h>

namespace {

const sim::MarketData& market()
{
    static const sim::MarketData data(1);
    return data;
}

constexpr int kEveryGroup = 4095;

// A 30-row page of the A-share ranking with every optional group: the first page replaces the
// held rows, as a list screen's refresh does.
void BM_ParseRankingPage30EveryField(benchmark::State& state)
{
    DataEngine engine;
    const sim::ListPayloads lists(market(), 120);
    const std::vector<uint8_t> page = lists.stockList(0, kEveryGroup, 1, 0, 0, 30);
    const int rows = page[6] | (page[7] << 8);
    for (auto _ : state) {
        engine.parseStockList(page.data(), int(page.size()), 0);
        benchmark::DoNotOptimize(engine.stocklistlist.data());
    }
    if (engine.stocklistlist.size() != size_t(rows) || rows != 30)
        state.SkipWithError("page not parsed whole");
    state.SetItemsProcessed(int64_t(state.iterations()) * rows);
    state.counters["ns_per_row"] = benchmark::Counter(double(state.iterations()) * rows,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = double(page.size());
}
BENCHMARK(BM_ParseRankingPage30EveryField);

// The same page with the default columns (mask 509).
void BM_ParseRankingPage30Default(benchmark::State& state)
{
    DataEngine engine;
    const sim::ListPayloads lists(market(), 120);
    const std::vector<uint8_t> page = lists.stockList(0, 509, 1, 0, 0, 30);
    for (auto _ : state) {
        engine.parseStockList(page.data(), int(page.size()), 0);
        benchmark::DoNotOptimize(engine.stocklistlist.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 30);
    state.counters["ns_per_row"] = benchmark::Counter(double(state.iterations()) * 30,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseRankingPage30Default);

// What a list view asks of a parsed page: the texts of the default columns of 30 rows.
void BM_FormatRankingPage30(benchmark::State& state)
{
    DataEngine engine;
    const sim::ListPayloads lists(market(), 120);
    const std::vector<uint8_t> page = lists.stockList(0, kEveryGroup, 1, 0, 0, 30);
    engine.parseStockList(page.data(), int(page.size()), 0);
    for (auto _ : state) {
        for (StockList& row : engine.stocklistlist) {
            benchmark::DoNotOptimize(row.getNewPriceString().data());
            benchmark::DoNotOptimize(row.getZFString().data());
            benchmark::DoNotOptimize(row.getZDString().data());
            benchmark::DoNotOptimize(row.getVolString().data());
            benchmark::DoNotOptimize(row.getAmountString().data());
            benchmark::DoNotOptimize(row.getHSString().data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 30);
}
BENCHMARK(BM_FormatRankingPage30);

} // namespace
