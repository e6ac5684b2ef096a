// qel-sim's K-line coder against the client's expander: what the simulator compresses, the
// client expands to the same bars.
#include "Decompression/Expand.h"
#include "Simulator/KlineCoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bar = sim::KlineCoder::Bar;

// One run of bars to send through the coder and back. The interest flag goes to the coder and into
// the packet header, and it decides whether an expanded bar is read as 32 bytes or 28.
struct Case {
    const char* name;
    int period;
    bool interest;
    std::vector<Bar> bars;
};

// Packs a minute bar's date into bit fields: minute in the low 6 bits, hour from bit 6, day from
// bit 11, month from bit 16. minute(12, 11, 11, 25) gives 786432 + 22528 + 704 + 25 = 809689. No
// year is kept, so values rise with time only within one year.
int32_t minute(int month, int day, int hour, int minute)
{
    return (month << 16) | (day << 11) | (hour << 6) | minute;
}

std::vector<uint8_t> packet(const Case& c)
{
    sim::KlineCoder coder(c.period, c.interest);
    for (const Bar& b : c.bars)
        coder.add(b);
    // The stream has to be finished before the header is built, because the header carries its
    // length.
    std::vector<uint8_t> stream = coder.finish();
    // The 6 counts the header bytes after the length field: interest, two zeros, the two-byte bar
    // count and the period. The seven bytes up to and including the length are left out.
    const size_t payload = 6 + stream.size();
    std::vector<uint8_t> out = { 0x41, uint8_t(2944 & 0xFF), uint8_t(2944 >> 8), 2, 0, uint8_t(payload),
                                 uint8_t(payload >> 8), uint8_t(c.interest), 0, 0, uint8_t(c.bars.size()),
                                 uint8_t(c.bars.size() >> 8), uint8_t(c.period) };
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// Fields run date, open, high, low, close, volume, amount, interest. Where the case's flag is
// false the last one stays 0 and is not compared.
const Case kCases[] = {
    { "day bars: next day, next month, new year, a weekend gap", 7, false,
      { { 20261130, 1000, 1010, 990, 1005, 12000, 1500, 0 },
        { 20261201, 1006, 1030, 1001, 1020, 12500, 1600, 0 },
        { 20261202, 1020, 1020, 1020, 1020, 0, 0, 0 },
        { 20261207, 1019, 1100, 900, 905, 3000000, 400000, 0 },
        { 20270104, 905, 70000, 1, 60000, 3000000, 400000, 0 } } },
    { "a bonus-issue gap and extreme moves", 7, false,
      { { 20250102, 2000000, 2100000, 1900000, 2050000, 100, 50000000, 0 },
        { 20250103, 1000, 1001, 999, 1000, 2147483647, -5, 0 },
        { 20250106, -3, 5, -7, 2, -1000000, 2147483647, 0 } } },
    { "five-minute bars across the lunch break", 2, false,
      { { minute(12, 11, 11, 25), 1000, 1004, 998, 1001, 500, 60, 0 },
        { minute(12, 11, 11, 30), 1001, 1002, 1000, 1000, 510, 61, 0 },
        { minute(12, 11, 13, 5), 1000, 1010, 990, 1003, 400, 40, 0 },
        { minute(12, 11, 13, 10), 1003, 1003, 1003, 1003, 0, 0, 0 } } },
    { "sixty-minute bars roll the hour", 5, false,
      { { minute(12, 11, 10, 30), 500, 510, 490, 505, 100, 5, 0 },
        { minute(12, 11, 11, 30), 505, 505, 500, 501, 90, 4, 0 } } },
    { "futures with open interest", 7, true,
      { { 20261209, 3800, 3850, 3790, 3840, 80000, 90000, 25000 },
        { 20261210, 3840, 3900, 3800, 3810, 60000, 70000, 24000 },
        { 20261211, 3810, 3811, 3700, 3701, 150000, 160000, 69999 } } },
    { "weeks and months", 9, false,
      { { 20261030, 1000, 1100, 950, 1050, 100000, 10000, 0 },
        { 20261130, 1050, 1200, 1000, 1190, 110000, 11000, 0 },
        { 20261231, 1190, 1190, 1100, 1120, 90000, 9000, 0 } } },
};

} // namespace

TEST(SimKlineCoder, ClientExpandsWhatTheSimulatorCompresses)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> in = packet(c);
        const size_t barSize = c.interest ? 32 : 28;
        std::vector<uint8_t> out(10240);
        uint16_t capacity = uint16_t(out.size());
        // The bar count must match before any bar is read; a mismatch ends the whole test, later
        // cases included.
        ASSERT_EQ(NewExpandKLineData(in.data(), in.size(), out.data(), capacity), c.bars.size());
        for (size_t i = 0; i < c.bars.size(); ++i) {
            int32_t v[8] {};
            // Bars follow a 10-byte prefix, so with 28-byte bars the third starts at 10 + 2 * 28 =
            // 66. Copying avoids reading an int32_t at an unaligned address.
            std::memcpy(v, out.data() + 10 + i * barSize, barSize);
            const Bar& b = c.bars[i];
            EXPECT_EQ(v[0], b.date) << i;
            EXPECT_EQ(v[1], b.open) << i;
            EXPECT_EQ(v[2], b.high) << i;
            EXPECT_EQ(v[3], b.low) << i;
            EXPECT_EQ(v[4], b.close) << i;
            EXPECT_EQ(v[5], b.volume) << i;
            EXPECT_EQ(v[6], b.amount) << i;
            if (c.interest) {
                EXPECT_EQ(v[7], b.interest) << i;
            }
        }
    }
}

// Ordinary day-to-day moves take a fraction of the plain bytes.
TEST(SimKlineCoder, SmallMovesCompressWell)
{
    Case c { "calm days", 7, false, {} };
    for (int d = 0; d < 200; ++d)
        c.bars.push_back({ 20260101 + d % 28, 1000 + d % 7, 1010 + d % 7, 995, 1003, 10000 + d * 13, 1000 + d, 0 });
    // 200 bars take 5600 plain bytes, so the packet, its 13 header bytes included, must stay under
    // 1866. Only the size is checked here; nothing is expanded.
    EXPECT_LT(packet(c).size(), c.bars.size() * 28 / 3);
}
