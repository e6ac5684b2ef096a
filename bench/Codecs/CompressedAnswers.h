#pragma once

#include <cstdint>
#include <vector>

// Realistic compressed answers for the benchmarks: a full trading day of minutes (2201) and a
// run of day bars (2944), encoded with the shortest code of each table.
std::vector<uint8_t> MakeMinuteAnswer(int minutes);
std::vector<uint8_t> MakeKLineAnswer(int bars);
