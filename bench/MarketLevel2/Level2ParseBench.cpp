// Parse and merge of the Level-2 answers alone (no dispatch, no formatting): ns per entry.

#include "Market/DataProvider/DataEngine.h"
#include "Simulator/Level2Answers.h"
#include "Simulator/MarketData.h"

#include <benchmark/benchmark.h>

namespace {

const sim::MarketData& market()
{
    static const sim::MarketData data(1);
    return data;
}

sim::Level2Payloads fullDay()
{
    return sim::Level2Payloads(market(), size_t(market().indexOf("SH600103")), sim::MarketData::kMinutes);
}

// The held history of the stock as day bars, as a K-line answer leaves it.
void holdDays(DataEngine& engine)
{
    const auto& days = market().days(size_t(market().indexOf("SH600103")));
    engine.stk_kline.assign(days.size(), KLineItem {});
    for (size_t i = 0; i < days.size(); ++i) {
        engine.stk_kline[i].date = days[i].date;
        engine.stk_kline[i].ktype = 7;
    }
}

int16_t countOf(const std::vector<uint8_t>& payload)
{
    return int16_t(payload[0] | (payload[1] << 8));
}

// 120 daily DDX values merged by date into 600 held bars with the forward cursor.
void BM_MergeDailyDDX(benchmark::State& state)
{
    DataEngine engine;
    holdDays(engine);
    const std::vector<uint8_t> payload = fullDay().dailyValues(0, engine.stk_kline[400].date, 60);
    for (auto _ : state) {
        engine.parseMargLevel2DDX(payload.data(), int(payload.size()));
        benchmark::DoNotOptimize(engine.ddxEndDate);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * countOf(payload));
}
BENCHMARK(BM_MergeDailyDDX);

// A full day of minute DDX totals into per-minute values.
void BM_ParseMinuteDDXFullDay(benchmark::State& state)
{
    DataEngine engine;
    const std::vector<uint8_t> payload = fullDay().minuteDDX(0);
    for (auto _ : state) {
        engine.parseLevel2MinDDX(payload.data(), int(payload.size()));
        benchmark::DoNotOptimize(engine.minddx_ddx.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * countOf(payload));
}
BENCHMARK(BM_ParseMinuteDDXFullDay);

// 120 buy/sell points placed on the newest bars: one mark record per day bar.
void BM_PlaceBuySellPoints(benchmark::State& state)
{
    DataEngine engine;
    holdDays(engine);
    const std::vector<uint8_t> payload = fullDay().bsPoints(0, 120);
    for (auto _ : state) {
        engine.parseBSPoint(payload.data(), int(payload.size()));
        benchmark::DoNotOptimize(engine.bsInfoEndDate);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * countOf(payload));
}
BENCHMARK(BM_PlaceBuySellPoints);

} // namespace
