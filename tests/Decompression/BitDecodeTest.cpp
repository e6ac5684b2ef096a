/*
 * Checks the bit reader, the prefix-code decoder, the K-line date decoder and the mapping from
 * minute index to trading time against small hand-written inputs. Bits() turns a string of 0s and
 * 1s into the bytes a BitStream is started on, and a code table has to be attached with SetBitCode
 * before DecodeData can match anything. Decoding reports through its return value and through the
 * status kept in the stream, so the tests look at both and, where it matters, at the position too.
 * The trading-time tests need no stream: they lay out a little-endian period table, let
 * ReadTradePeriods parse it and ask GetZsTime for single indexes.
 */
#include "Decompression/BitDecode.h"
#include "Decompression/BitStream.h"
#include "Decompression/ZsTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stream bits written in reading order ("110" + data bits, first bit first) packed LSB first.
std::vector<uint8_t> Bits(const std::string& stream)
{
    // Rounds up to whole bytes, so a 7-character string fills one byte and the spare bit stays 0.
    // A reader given the byte length can therefore see zero bits behind the written ones.
    std::vector<uint8_t> out((stream.size() + 7) / 8, 0);
    for (size_t i = 0; i < stream.size(); ++i)
        if (stream[i] == '1')
            out[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    return out;
}

TEST(BitStream, ReadsLeastSignificantBitFirst)
{
    const uint8_t data[] = { 0xB2, 0x01 }; // 1011 0010, 0000 0001
    BitStream bs;
    InitialBitStream(bs, data, sizeof data);
    EXPECT_EQ(Get(bs, 3), 2u);   // bits 0, 1, 0
    // Crosses the byte boundary: positions 3 to 8 hold 0, 1, 1, 0, 1, 1, and with the first bit
    // lowest that is 2 + 4 + 16 + 32 = 54.
    EXPECT_EQ(Get(bs, 6), 0x36u); // bits 1, 0, 1, 1, 0, 1 -> 0b110110
    EXPECT_EQ(GetCurPos(bs), 9);
    EXPECT_EQ(GetStatus(bs), kStatusOk);
}

TEST(BitStream, ShortReadsAtTheEndAreZeroExtendedThenFail)
{
    const uint8_t data[] = { 0xFF };
    BitStream bs;
    InitialBitStream(bs, data, 1);
    MoveTo(bs, 5);
    uint32_t v = 99;
    // Only bits 5 to 7 are left, so the return value is the number of bits really read, 3, and not
    // the 16 asked for. The missing high bits count as 0, which leaves 0b111 = 7 and no error.
    EXPECT_EQ(GetNoMove(bs, 16, v), 3);
    EXPECT_EQ(v, 7u);
    EXPECT_EQ(GetNoMove(bs, 0, v), 0);
    EXPECT_EQ(GetStatus(bs), kStatusOk);
    // One read takes at most 32 bits. A greater length is an error of its own, whatever is left in
    // the stream.
    EXPECT_EQ(GetNoMove(bs, 33, v), -1);
    EXPECT_EQ(GetStatus(bs), kStatusBitLen);
    // Steps onto position 8, the end. That is a valid position to stand on, but reading even one
    // bit there fails.
    Move(bs, 3);
    EXPECT_EQ(GetNoMove(bs, 1, v), -1);
    EXPECT_EQ(GetStatus(bs), kStatusPosRange);
    EXPECT_EQ(MoveTo(bs, 9), 8);
    EXPECT_EQ(GetStatus(bs), kStatusMoveRange);
    // A refused move leaves the position alone: -1 is not clamped to 0, the result is still 8.
    EXPECT_EQ(MoveTo(bs, -1), 8);
}

TEST(BitStream, StatusTexts)
{
    EXPECT_STREQ(GetStatusDesc(0), "Run successfully");
    EXPECT_STREQ(GetStatusDesc(1), "Get Bit Len Error");
    EXPECT_STREQ(GetStatusDesc(2), "Get Pos Out of Range");
    EXPECT_STREQ(GetStatusDesc(3), "Move To Pos Out of Range");
    EXPECT_STREQ(GetStatusDesc(4), "Decode Cannot Find Match");
    EXPECT_STREQ(GetStatusDesc(5), "expand min date error");
    EXPECT_STREQ(GetStatusDesc(6), "expand min date error:no data");
    EXPECT_STREQ(GetStatusDesc(7), "expand day date error");
    EXPECT_STREQ(GetStatusDesc(8), "expand day date error:no data");
    // Numbers outside 1 to 8 share the text of success, so the text alone does not prove that a
    // status is known.
    EXPECT_STREQ(GetStatusDesc(9), "Run successfully");
    EXPECT_STREQ(GetStatusDesc(-1), "Run successfully");
}

// One code word with its data bits, and the value it must give against a reference. The expected
// value is the reference plus the decoded difference; a nonzero negate subtracts it instead,
// unless the reference is 0. Absolute codes ignore both reference and negate.
struct DecodeCase {
    const char* name;
    const CodeTable* table;
    std::string stream;
    int32_t reference;
    int negate;
    int32_t expected;
};

TEST(DecodeData, CodeTableCases)
{
    // Data bits are read lowest first, and the signed codes push the base away from zero. In "110"
    // "1101" the data is 1 + 2 + 8 = 11, which is -5 in four signed bits; with base 1 that becomes
    // -6, so 100 gives 94. "1010" is 5, so +6. Volume codes are unsigned: 24 bits holding 1 plus
    // base 69904 on reference 1 gives 69906.
    const DecodeCase cases[] = {
        { "price 0 repeats the reference", &ZSpriceCode, "0", 1234, 0, 1234 },
        { "price 110 1101 is -6", &ZSpriceCode, "1101101", 100, 0, 94 },
        { "price 110 1010 is +6", &ZSpriceCode, "1101010", 100, 0, 106 },
        { "price 10 11 is -1", &ZSpriceCode, "1011", 100, 0, 99 },
        { "price 1110 is base 9 away", &ZSpriceCode, "1110" "00000000", 100, 0, 109 },
        { "price 11110 is base 137 away", &ZSpriceCode, "11110" "1111111111111111", 1000, 0, 1000 - 1 - 137 },
        { "price 11111 is absolute", &ZSpriceCode, "11111" "01010000000000000000000000000000", 777, 0, 10 },
        { "reference 0 gives the value", &ZSpriceCode, "1101010", 0, 0, 6 },
        { "volume 0 and eight zeros is +16", &ZSvolumeCode, "0" "00000000", 50, 0, 66 },
        { "volume 10 is four plain bits", &ZSvolumeCode, "10" "1001", 50, 0, 59 },
        { "volume 110 is base 272", &ZSvolumeCode, "110" "000000000000", 0, 0, 272 },
        { "volume 11110 is base 69904", &ZSvolumeCode, "11110" "100000000000000000000000", 1, 0, 69906 },
        { "K-line high against the open", &KLinepriceCode, "10" "00101000", 1000, 0, 1020 },
        { "K-line low is open minus value", &KLinepriceCode, "10" "00101000", 1000, 1, 980 },
        { "K-line low with open 0 is +value", &KLinepriceCode, "10" "00101000", 0, 1, 20 },
        { "K-line open 0 is base 128", &KLineOpenpriceCode, "0" "0000000000000000", 500, 0, 628 },
        { "K-line volume 10 negative", &KLinevolCode, "10" "000000000001", 5000, 0, 5000 - 2048 },
        { "K-line amount 110 first", &KLamountCode, "110" "100000000000", 10, 0, 11 },
        { "absolute code ignores negate", &KLinepriceCode, "111" "10000000000000000000000000000000", 900, 1, 1 },
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> data = Bits(c.stream);
        BitStream bs;
        InitialBitStream(bs, data.data(), static_cast<int32_t>(data.size()));
        SetBitCode(bs, c.table, c.table->size);
        EXPECT_EQ(DecodeData(bs, c.reference, c.negate), c.expected);
        // The position must stop right behind the code's data bits, not at the end of the zero
        // padding Bits() added. This catches a table entry with a wrong data length even if the
        // value happens to fit.
        EXPECT_EQ(GetCurPos(bs), static_cast<int32_t>(c.stream.size()));
        EXPECT_EQ(GetStatus(bs), kStatusOk);
    }
}

TEST(DecodeFindMatch, FailsWithoutTableOrData)
{
    const std::vector<uint8_t> data = Bits("11110" "1");
    BitStream bs;
    InitialBitStream(bs, data.data(), 1);
    // Starts nonzero to show that a failed match still sets the value to 0.
    int32_t value = 5;
    EXPECT_EQ(DecodeFindMatch(bs, value), nullptr); // no code table yet
    EXPECT_EQ(value, 0);

    SetBitCode(bs, &ZSpriceCode, ZSpriceCode.size); // 16 data bits, only 3 left
    EXPECT_EQ(DecodeFindMatch(bs, value), nullptr);
    EXPECT_EQ(GetStatus(bs), kStatusPosRange);

    // The size argument limits how many entries of the table are tried, so 11110 finds no match
    // among the first two. The result also depends on the failed call above having left the
    // position at bit 0: from bit 5 the stream would read 1, 0 and match code 10.
    SetBitCode(bs, &ZSpriceCode, 2); // only codes 0 and 10 may match
    SetStatus(bs, kStatusOk);
    EXPECT_EQ(DecodeFindMatch(bs, value), nullptr);
    EXPECT_EQ(GetStatus(bs), kStatusNoMatch);
}

TEST(DecodeFindMatch, CodeCutByTheEnd)
{
    const uint8_t data[] = { 0x7F }; // from bit 5: 1, 1, 0 = code 110, no room for its 4 data bits
    BitStream bs;
    InitialBitStream(bs, data, 1);
    MoveTo(bs, 5);
    SetBitCode(bs, &ZSpriceCode, ZSpriceCode.size);
    int32_t value = 0;
    EXPECT_EQ(DecodeFindMatch(bs, value), nullptr); // "110" + 4 data bits needs 7, 3 left
    EXPECT_NE(GetStatus(bs), kStatusOk);
    // A failed match consumes nothing, although the three bits of the code itself could be read.
    EXPECT_EQ(GetCurPos(bs), 5);
}

TEST(KLineDates, MinuteDates)
{
    // Minute dates are packed: the minute in the low 6 bits, the hour in the 5 bits above, then
    // the day from bit 11. Code 0 adds the step in minutes, so 10:58 plus 5 gives minute 63, which
    // becomes 11:03.
    const int32_t hour10 = 10 << 6;
    const std::vector<uint8_t> zero = Bits("0");
    BitStream bs;
    InitialBitStream(bs, zero.data(), 1);
    EXPECT_EQ(ExpandMinKLDate(bs, hour10 | 30, 60), (11 << 6) | 30);
    InitialBitStream(bs, zero.data(), 1);
    EXPECT_EQ(ExpandMinKLDate(bs, hour10 | 58, 5), (11 << 6) | 3);
    // Day and month bits above the hour are carried; the hour wraps at 32 without carry.
    InitialBitStream(bs, zero.data(), 1);
    EXPECT_EQ(ExpandMinKLDate(bs, (5 << 11) | (31 << 6) | 59, 1), 5 << 11);

    // Code 11 carries the whole date in 32 bits and ignores the previous one: the data bits 1, 1
    // give 3, not something near 1234.
    const std::vector<uint8_t> absolute = Bits("11" "11000000000000000000000000000000");
    InitialBitStream(bs, absolute.data(), static_cast<int32_t>(absolute.size()));
    EXPECT_EQ(ExpandMinKLDate(bs, 1234, 5), 3);
    EXPECT_EQ(GetStatus(bs), kStatusOk);

    const std::vector<uint8_t> bad = Bits("10");
    InitialBitStream(bs, bad.data(), 1);
    EXPECT_EQ(ExpandMinKLDate(bs, 1234, 5), 0);
    EXPECT_EQ(GetStatus(bs), kStatusMinDate);

    // At the end of the stream not even a code can be read. The result is 0 as for a bad code, and
    // only the status tells the two apart.
    InitialBitStream(bs, bad.data(), 1);
    MoveTo(bs, 8);
    EXPECT_EQ(ExpandMinKLDate(bs, 1234, 5), 0);
    EXPECT_EQ(GetStatus(bs), kStatusMinDateNoData);
}

TEST(KLineDates, DayDates)
{
    const std::vector<uint8_t> zero = Bits("0");
    BitStream bs;
    InitialBitStream(bs, zero.data(), 1);
    // Day dates are decimal numbers and code 0 simply adds the step, so 100 moves one month on:
    // 20100115 becomes 20100215.
    EXPECT_EQ(ExpandDayKLDate(bs, 20100115, 100), 20100215);

    // Code 10 means a day in the next month, given in five bits: 00100 is 4, so 20100131 becomes
    // 20100204. Two code bits and five data bits leave the position at 7.
    const std::vector<uint8_t> nextMonth = Bits("10" "00100");
    InitialBitStream(bs, nextMonth.data(), 1);
    EXPECT_EQ(ExpandDayKLDate(bs, 20100131, 1), 20100204);
    EXPECT_EQ(GetCurPos(bs), 7);

    const std::vector<uint8_t> absolute = Bits("11" "01000000000000000000000000000000");
    InitialBitStream(bs, absolute.data(), static_cast<int32_t>(absolute.size()));
    EXPECT_EQ(ExpandDayKLDate(bs, 20100131, 1), 2);

    InitialBitStream(bs, zero.data(), 1);
    MoveTo(bs, 8);
    EXPECT_EQ(ExpandDayKLDate(bs, 20100131, 1), 0);
    EXPECT_EQ(GetStatus(bs), kStatusDayDateNoData);

    const std::vector<uint8_t> cut = Bits("11" "0101");
    InitialBitStream(bs, cut.data(), 1);
    EXPECT_EQ(ExpandDayKLDate(bs, 20100131, 1), 0);
    EXPECT_NE(GetStatus(bs), kStatusOk);
}

// Builds a period table from 16-bit words, low byte first: a leading word, the number of periods,
// then a start and an end as HHMM for each period.
TradePeriods Periods(std::initializer_list<uint16_t> words)
{
    std::vector<uint8_t> table;
    for (uint16_t w : words) {
        table.push_back(static_cast<uint8_t>(w));
        table.push_back(static_cast<uint8_t>(w >> 8));
    }
    TradePeriods periods;
    // EXPECT rather than ASSERT, because the fatal googletest macros return without a value and so
    // cannot be used in a function that returns one.
    EXPECT_TRUE(ReadTradePeriods(table.data(), table.size(), periods));
    return periods;
}

TEST(ZsTime, MorningAndAfternoonSessions)
{
    const TradePeriods periods = Periods({ 0, 2, 930, 1130, 1300, 1500 });
    // The first period counts both ends, 120 minutes + 1 = 121. The next adds only its 120
    // minutes: index 120 is 1130 and index 121 is already 1301, so 1300 has no index of its own.
    // Indexes past the last minute give 0.
    EXPECT_EQ(periods.cumulative[0], 121);
    EXPECT_EQ(periods.cumulative[1], 241);
    const std::pair<uint16_t, int32_t> cases[] = { { 0, 930 }, { 29, 959 }, { 30, 1000 }, { 120, 1130 },
        { 121, 1301 }, { 180, 1400 }, { 240, 1500 }, { 241, 0 }, { 65535, 0 } };
    for (auto [index, time] : cases)
        EXPECT_EQ(GetZsTime(index, periods), time) << "index " << index;
}

TEST(ZsTime, NightSessionAcrossMidnight)
{
    const TradePeriods periods = Periods({ 0, 1, 2100, 230 });
    // An end before the start means the period runs past midnight: 2100 to 0230 is 330 minutes,
    // plus 1 for the first.
    EXPECT_EQ(periods.cumulative[0], 5 * 60 + 30 + 1);
    EXPECT_EQ(GetZsTime(179, periods), 2359);
    // Midnight itself is 0, the same value an index out of range gives.
    EXPECT_EQ(GetZsTime(180, periods), 0);
    EXPECT_EQ(GetZsTime(330, periods), 230);
}

TEST(ZsTime, OnlyEightPeriodsAreUsed)
{
    std::vector<uint16_t> words { 0, 9 };
    for (int i = 0; i < 9; ++i) {
        words.push_back(static_cast<uint16_t>(100 * (i + 1)));
        words.push_back(static_cast<uint16_t>(100 * (i + 1) + 10));
    }
    std::vector<uint8_t> table;
    for (uint16_t w : words) {
        table.push_back(static_cast<uint8_t>(w));
        table.push_back(static_cast<uint8_t>(w >> 8));
    }
    TradePeriods periods;
    // Leaves out the last four bytes, the ninth period's start and end. The table announces nine,
    // but reading stops at eight, so 36 bytes are enough.
    ASSERT_TRUE(ReadTradePeriods(table.data(), table.size() - 4, periods)); // ninth not needed
    EXPECT_EQ(periods.count, 8);
    EXPECT_EQ(periods.cumulative[7], 8 * 10 + 1);
    EXPECT_EQ(GetZsTime(80, periods), 810);
    EXPECT_EQ(GetZsTime(81, periods), 0);
}

TEST(ZsTime, TableShorterThanItsCountIsRefused)
{
    // Announces two periods, which takes 4 + 2 * 4 = 12 bytes, but holds 10: the second period has
    // a start and no end.
    const uint8_t table[] = { 0, 0, 2, 0, 0xA2, 0x03, 0x6A, 0x04, 0x14, 0x05 };
    TradePeriods periods;
    EXPECT_FALSE(ReadTradePeriods(table, sizeof table, periods));
    EXPECT_FALSE(ReadTradePeriods(table, 3, periods));
    EXPECT_EQ(periods.count, 0);
}

} // namespace
