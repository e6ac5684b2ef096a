// The expanders take each minute's time from a period that moves on with the minute index; it
// must give GetZsTime's answer for every index, whatever the period table says.
#include "Decompression/Expand.h"
#include "Decompression/ZsTime.h"
#include "tests/Support/MarketWire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

uint32_t g_minuteState = 7;
uint32_t nextMinuteRandom(uint32_t range)
{
    g_minuteState = g_minuteState * 1664525u + 1013904223u;
    return (g_minuteState >> 8) % range;
}

// A 2201 answer of n coded minutes whose stream is all zero bits: each record is then the
// one-bit price, the nine-bit volume and the one-bit average, so every record decodes.
std::vector<uint8_t> minuteAnswer(uint16_t n, uint8_t step, const std::vector<uint16_t>& table)
{
    std::vector<uint8_t> body(20, 0);
    put16(body, n);
    put16(body, 0);
    body.push_back(step);
    body.push_back(uint8_t(table.size() * 2));
    for (uint16_t v : table)
        put16(body, v);
    body.resize(body.size() + (size_t(n) * 11 + 7) / 8 + 8, 0);  // past the shortest payload
    std::vector<uint8_t> packet = { 0x01, uint8_t(2201 & 0xFF), uint8_t(2201 >> 8), 2, 0 };
    put16(packet, uint16_t(body.size()));
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

// Ordinary sessions, night sessions across midnight, lying tables that run backwards or have
// empty periods, and more periods than are used.
std::vector<uint16_t> randomTable()
{
    const uint16_t count = uint16_t(nextMinuteRandom(11));
    std::vector<uint16_t> table = { 0, count };
    for (uint16_t i = 0; i < count; ++i) {
        table.push_back(uint16_t(nextMinuteRandom(24) * 100 + nextMinuteRandom(60)));
        table.push_back(uint16_t(nextMinuteRandom(24) * 100 + nextMinuteRandom(60)));
    }
    return table;
}

} // namespace

TEST(MinuteTimes, EveryIndexGetsTheTimeOfItsPeriod)
{
    for (int round = 0; round < 300; ++round) {
        std::vector<uint16_t> table = round == 0 ? std::vector<uint16_t> { 0, 2, 930, 1130, 1300, 1500 } : randomTable();
        // Large steps over many records wrap the 16-bit index.
        const uint8_t step = uint8_t(round % 3 == 0 ? 1 + nextMinuteRandom(255) : 1 + nextMinuteRandom(5));
        const uint16_t n = uint16_t(1 + nextMinuteRandom(round % 3 == 0 ? 600 : 300));
        SCOPED_TRACE(testing::Message() << "round " << round << " step " << int(step) << " records " << n);
        const std::vector<uint8_t> packet = minuteAnswer(n, step, table);

        std::vector<uint8_t> out(11000);
        uint16_t capacity = uint16_t(out.size());
        ASSERT_EQ(ExpandMinData(packet.data(), packet.size(), out.data(), capacity), n);

        TradePeriods periods;
        ASSERT_TRUE(ReadTradePeriods(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2, periods));
        for (uint32_t k = 0; k < n; ++k) {
            int32_t time;
            std::memcpy(&time, out.data() + 27 + k * 16, 4);
            ASSERT_EQ(time, GetZsTime(uint16_t(step * k), periods)) << "record " << k;
        }
    }
}
