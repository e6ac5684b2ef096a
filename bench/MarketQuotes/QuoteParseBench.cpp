// Parse of the quote answers alone (no dispatch, no formatting): ns per record.

#include "Decompression/Expand.h"
#include "Market/DataProvider/DataEngine.h"
#include "Simulator/MarketData.h"
#include "Simulator/QuoteAnswers.h"

#include <benchmark/benchmark.h>

namespace {

// Times DataEngine's quote parsers on answers built by the simulator. Each benchmark prepares its
// payload before the timed loop, then feeds the same bytes to one engine on every pass, so later
// passes run on an engine that has already parsed them. The simulated market is built on first use
// and shared by all the benchmarks here. DoNotOptimize on a piece of the engine's result keeps the
// parse from being dropped as unused work.
const sim::MarketData& market()
{
    static const sim::MarketData data(1);
    return data;
}

sim::QuotePayloads fullDay(const char* code)
{
    // The code must be one the simulated market holds, because the index is passed on without a
    // check.
    return sim::QuotePayloads(market(), size_t(market().indexOf(code)), sim::MarketData::kMinutes);
}

// A full day of 241 minutes.
void BM_ParseMinuteFullDay(benchmark::State& state)
{
    DataEngine engine;
    const std::vector<uint8_t> payload = fullDay("SH600103").minutes(0);
    for (auto _ : state) {
        engine.parseMinute(payload.data(), int(payload.size()));
        benchmark::DoNotOptimize(engine.stk_minute.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * sim::MarketData::kMinutes);
}
BENCHMARK(BM_ParseMinuteFullDay);

// The compressed full day: expansion into a reused buffer, then the same parse.
void BM_ExpandAndParseMinuteFullDay(benchmark::State& state)
{
    DataEngine engine;
    const std::vector<uint8_t> payload = fullDay("SH600103").compressedMinutes();
    // Seven header bytes precede the payload: the type is low byte first (0x99, 0x08 is 0x0899, or
    // 2201), and the last two bytes hold the payload's length in the same order, so it must fit in
    // 16 bits.
    std::vector<uint8_t> packet { 0x3B, 0x99, 0x08, 2, 0, uint8_t(payload.size()), uint8_t(payload.size() >> 8) };
    packet.insert(packet.end(), payload.begin(), payload.end());
    std::vector<uint8_t> out(10240);
    for (auto _ : state) {
        // Set afresh on each pass; the buffer's size has to fit in 16 bits, as 10240 does.
        uint16_t capacity = uint16_t(out.size());
        ExpandMinData(packet.data(), packet.size(), out.data(), capacity);
        // The expanded packet has a 7-byte header too, so the parser starts after it and takes its
        // length from bytes 5 and 6: 0x10, 0x0E would give 3600.
        engine.parseMinute(out.data() + 7, out[5] | (out[6] << 8));
        benchmark::DoNotOptimize(engine.stk_minute.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * sim::MarketData::kMinutes);
    state.counters["bytes"] = double(packet.size());
}
BENCHMARK(BM_ExpandAndParseMinuteFullDay);

// The refresh of a held day: one record rewriting the last minute in place.
void BM_ParseMargMinute(benchmark::State& state)
{
    DataEngine engine;
    // The day stops at 236 minutes, so asking from index 235 yields just the last one.
    const sim::QuotePayloads day(market(), size_t(market().indexOf("SH600103")), 236);
    const std::vector<uint8_t> full = day.minutes(0);
    const std::vector<uint8_t> increment = day.minutes(235);
    // The day has to be held before the loop, which merges into it and reads its last minute.
    engine.parseMinute(full.data(), int(full.size()));
    for (auto _ : state) {
        engine.parseMargMinute(increment.data(), int(increment.size()));
        benchmark::DoNotOptimize(engine.stk_minute->mins.back().vol);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ParseMargMinute);

// A tick page of 200 trades.
void BM_ParseReportPage(benchmark::State& state)
{
    DataEngine engine;
    const std::vector<uint8_t> payload = fullDay("SH600103").ticks(0, 200);
    // The count comes from the page itself, low byte first, so the rate reflects the trades it
    // carries, not the 200 asked for.
    const int count = payload[8] | (payload[9] << 8);
    for (auto _ : state) {
        engine.parseReport(payload.data(), int(payload.size()));
        benchmark::DoNotOptimize(engine.reportdata.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_ParseReportPage);

void BM_ParseBookAndLadder(benchmark::State& state)
{
    DataEngine engine;
    const std::vector<uint8_t> payload = fullDay("SH600103").book();
    for (auto _ : state) {
        engine.parseBuySell(payload.data(), int(payload.size()));
        // Takes no payload and works from what the engine holds, so it has to follow the parse.
        engine.makeL2EXbuySellInfo();
        benchmark::DoNotOptimize(engine.l2exbuysellinfo.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10);
}
BENCHMARK(BM_ParseBookAndLadder);

// One answer is parsed per pass, so the time per iteration is already the time per record and no
// item count is set.
void BM_ParseDynamic(benchmark::State& state)
{
    DataEngine engine;
    const std::vector<uint8_t> payload = fullDay("SH600103").dynamic();
    for (auto _ : state) {
        engine.parseDynamic(payload.data(), int(payload.size()));
        benchmark::DoNotOptimize(engine.stk_dynamic.get());
    }
}
BENCHMARK(BM_ParseDynamic);

} // namespace
