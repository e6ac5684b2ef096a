/*
 * Times the two directions of the trade text format: reading a paged reply into rows, and building
 * a command field by field. Both work on tag=value fields ended by the byte 0x01, and the input
 * texts are made before the loops.
 */
#include "Trade/DataProvider/TradeText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A holdings page as a server sends it: 100 rows of 12 fields.
std::string holdingsPage(int rows)
{
    std::string text = "1289=500\x01" "21000=" + std::to_string(rows) + "\x01";
    for (int i = 0; i < rows; ++i) {
        // Field 21002 opens a row and 21003 closes it, with tags 1036 to 1047 between them. Row 2
        // holds 600000 + 14 + 1040 = 601054 under tag 1040.
        text += "21002=" + std::to_string(i) + "\x01";
        for (int tag = 1036; tag < 1048; ++tag)
            text += std::to_string(tag) + "=" + std::to_string(600000 + i * 7 + tag) + "\x01";
        text += "21003=\x01";
    }
    return text;
}

void PagedReply(benchmark::State& state)
{
    const std::string text = holdingsPage(int(state.range(0)));
    // Declared outside the loop, so every pass reads into the same rows object, as does the count
    // reported at the end.
    TradeRows rows;
    int total = 0;
    for (auto _ : state) {
        readPagedReply(text, total, rows);
        benchmark::DoNotOptimize(rows.fields.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(PagedReply)->Arg(20)->Arg(100);

void BuildCommandText(benchmark::State& state)
{
    const std::string head = "\x01" "21010=0123456789abcdef0123456789abcdef\x01" "1205=10\x01" "1207=7\x01"
                             "1203=13800138000\x01" "1005=0101\x01" "1016=880001\x01" "1030=135790\x01";
    for (auto _ : state) {
        // A new builder for each pass, so its own set-up is part of the time.
        TradeTextBuilder text;
        text.begin(11116).soh().raw(head).field(1026, "0").field(1021, "1").field(1019, "A123456789")
            .field(1036, "600000").field(1041, "10.50").field(1040, "1000");
        benchmark::DoNotOptimize(text.text().data());
    }
}
BENCHMARK(BuildCommandText);

} // namespace
