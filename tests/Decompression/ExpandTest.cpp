/*
 * Expands small compressed answers whose every bit is known and compares the plain packets with
 * values worked out by hand. Each test copies one of the constant answers, patches or cuts it, and
 * passes it through Expand(), which runs an expander on buffers of exact size and returns the
 * count, the capacity and the output. The capacity goes both ways: it says how much room there is
 * and, if that is too little, comes back as the size needed. The last test covers ExpandAnswer,
 * whose result tells an answer without records from a broken one.
 */
#include "Decompression/Expand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Hand-built compressed answers; each stream's bits are listed in reading order.

// 2201, tag 5, payload 65. Head: closeprice 1000, vol 4567, amount 89, count 4. N1 3, N2 1,
// step 60, periods 0930-1130 and 1300-1500. Stream (117 bits, 15 bytes):
//   11110 + 863 in 16 bits   price 863+137 = 1000     0 + 84 in 8 bits    volume 84+16 = 100
//   11111 + 995 in 32 bits   average 995
//   0                        price 1000               10 + 5 in 4 bits    volume 105
//   110 + 1101               average -5-1: 989
//   10 + 11                  price -1: 999            1110 + 16 zeros     volume +4368: 4473
//   1110 + 0x80 in 8 bits    average -128-9: 852
// then one plain record: 1001, 5000, 990.
const uint8_t kMin2201[] = { 0x05, 0x99, 0x08, 0x02, 0x00, 0x41, 0x00, 0xE8, 0x03, 0x00, 0x00,
    0xD7, 0x11, 0x00, 0x00, 0x59, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00,
    0x03, 0x00, 0x01, 0x00, 0x3C, 0x0C, 0x00, 0x00, 0x02, 0x00, 0xA2, 0x03, 0x6A, 0x04, 0x14, 0x05,
    0xDC, 0x05, 0xEF, 0x6B, 0x00, 0xD5, 0x1F, 0x1F, 0x00, 0x00, 0x50, 0x6D, 0xFB, 0x00, 0x00, 0x0E,
    0x10, 0xE9, 0x03, 0x00, 0x00, 0x88, 0x13, 0x00, 0x00, 0xDE, 0x03, 0x00, 0x00 };

// 2942, tag 7, open-interest flag 1. N1 2, N2 1, step 1, period 0930-1130. Stream (138 bits):
//   11111 + 2000   10 + 1001 (9)   11111 + 1990   11111 + 777
//   10 + 01 (-2): 1998   0 + 8 zeros (+16): 25   0: 1990   110 + 1010 (+6): 783
// then one plain record of four values: 1997, 40, 1991, 790.
const uint8_t kMinValue2942[] = { 0x07, 0x7E, 0x0B, 0x02, 0x00, 0x37, 0x00, 0x01, 0x11, 0x22, 0x33,
    0x44, 0x55, 0x66, 0x02, 0x00, 0x01, 0x00, 0x01, 0x08, 0x00, 0x00, 0x01, 0x00, 0xA2, 0x03, 0x6A,
    0x04, 0x1F, 0xFA, 0x00, 0x00, 0xA0, 0xFC, 0xC6, 0x07, 0x00, 0x00, 0x3F, 0x61, 0x00, 0x00, 0x20,
    0x01, 0x58, 0x01, 0xCD, 0x07, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0xC7, 0x07, 0x00, 0x00, 0x16,
    0x03, 0x00, 0x00 };

// 2944, tag 9, no open interest, 2 day bars (period 7). Stream (255 bits):
//   11 + 20100131   111 + 1000 open   10 + 20 high 1020   10 + 30 low 970   10 + 40 close 1010
//   111 + 50000 volume   111 + 123456 amount
//   10 + 00100 date 20100204   10 + 0xFF open -1: 1009   10 + 0 high 1009   10 + 9 low 1000
//   10 + 5 close 1005   10 + 0x800 in 12 bits volume -2048: 47952   0 + 1 in 24 bits amount +34817
const uint8_t kKLine2944[] = { 0x09, 0x80, 0x0B, 0x02, 0x00, 0x26, 0x00, 0x00, 0xAA, 0xBB, 0x02,
    0x00, 0x07, 0x8F, 0xD0, 0xCA, 0x04, 0x1C, 0x7D, 0x00, 0x00, 0x20, 0x8A, 0x3C, 0x42, 0x39, 0xD4,
    0x30, 0x00, 0xC0, 0x81, 0xC4, 0x03, 0x00, 0x22, 0xFD, 0x07, 0x50, 0x42, 0x05, 0x01, 0xA0, 0x00,
    0x00, 0x00 };

// 2944, tag 10, flag byte 3 (open interest), 2 five-minute bars (period 2). Stream (306 bits):
//   11 + 10:58   111 + 500   10 + 0   10 + 0   10 + 0   111 + 7   111 + 8   111 + 9
//   0 date 11:03   0 + 16 zeros open +128: 628   10 + 2 high 630   0 + 16 zeros low -256: 372
//   10 + 1 close 373   10 + 1 volume 8   110 + 2 amount 10   10 + 0xFFFF interest -1-2048: -2040
const uint8_t kKLine2944Interest[] = { 0x0A, 0x80, 0x0B, 0x02, 0x00, 0x2D, 0x00, 0x03, 0x00, 0x00,
    0x02, 0x00, 0x02, 0xEB, 0x0A, 0x00, 0x00, 0x9C, 0x3E, 0x00, 0x00, 0x20, 0x80, 0x00, 0x02, 0xF8,
    0x01, 0x00, 0x00, 0xC0, 0x11, 0x00, 0x00, 0x00, 0x9E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x02,
    0x00, 0x00, 0x0A, 0x28, 0x00, 0x26, 0x00, 0xFD, 0xFF, 0x03 };

using Expander = uint16_t (*)(const uint8_t*, size_t, uint8_t*, uint16_t&);

// Copies with memcpy because the records begin at offsets such as 27 or 14, which need not be
// aligned for int32_t. The words are taken in the host's byte order, so the expected values hold
// on a little-endian machine.
std::vector<int32_t> Words(const std::vector<uint8_t>& out, size_t from, size_t count)
{
    std::vector<int32_t> words(count);
    std::memcpy(words.data(), out.data() + from, count * 4);
    return words;
}

// Runs an expander with an output of exactly `capacity` bytes (so ASan sees any overrun) and a
// heap copy of the input of exactly its length.
struct Expansion {
    uint16_t result { 0 };
    // Set to the output size before the call; afterwards it holds whatever the expander left
    // there, the needed size if the output was too small.
    uint16_t capacity { 0 };
    std::vector<uint8_t> out;
};
Expansion Expand(Expander expander, std::vector<uint8_t> packet, uint16_t capacity = 10240)
{
    Expansion run;
    run.capacity = capacity;
    // The filler lets a test see which bytes were left unwritten.
    run.out.assign(capacity, 0xCC);
    // For an empty packet data() may be a null pointer, so the expanders have to look at the
    // length before they read.
    std::vector<uint8_t> input(packet.begin(), packet.end());
    input.shrink_to_fit();
    run.result = expander(input.data(), input.size(), run.out.data(), run.capacity);
    return run;
}

template <size_t N>
std::vector<uint8_t> Packet(const uint8_t (&bytes)[N])
{
    return std::vector<uint8_t>(bytes, bytes + N);
}

// Stores a header or count field low byte first. Offset 5 is the payload length in all three
// packet types; the offsets of the counts differ from type to type.
void SetU16(std::vector<uint8_t>& p, size_t at, uint16_t v)
{
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Every prefix of `packet` fails, also with a payload length that agrees with the cut.
template <size_t N>
void ExpectEveryCutFails(Expander expander, const uint8_t (&packet)[N])
{
    // The first run keeps the original length field, so the packet is shorter than it claims. The
    // second corrects the field, which leaves the missing contents as the only reason to fail.
    // This works only for answers without spare bytes at the end, where losing one byte already
    // breaks a record.
    for (size_t cut = 0; cut < N; ++cut) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> p(packet, packet + cut);
        EXPECT_EQ(Expand(expander, p).result, 0);
        if (cut > 7) {
            SetU16(p, 5, static_cast<uint16_t>(cut - 7));
            EXPECT_EQ(Expand(expander, p).result, 0);
        }
    }
}

TEST(ExpandMinData, HandBuiltAnswer)
{
    Expansion run = Expand(ExpandMinData, Packet(kMin2201));
    ASSERT_EQ(run.result, 4);
    // The attribute goes from 2 to 0, because the result is no longer compressed. The 20 head
    // bytes are copied as they are, while counts, step and period table are dropped.
    const uint8_t header[] = { 0x05, 0x99, 0x08, 0x00, 0x00, 0x54, 0x00 }; // payload 4 × 16 + 20
    EXPECT_EQ(0, std::memcmp(run.out.data(), header, 7));
    EXPECT_EQ(0, std::memcmp(run.out.data() + 7, kMin2201 + 7, 20));
    // Each record is time, price, volume, average. With a step of 60 the records have minute
    // indexes 0, 60, 120 and 180; the first period ends at index 120 = 1130, so 180 is 60 minutes
    // into the second: 1400. The plain record continues the same time sequence.
    const std::vector<int32_t> expected { 930, 1000, 100, 995, 1030, 1000, 105, 989, 1130, 999, 4473, 852,
        1400, 1001, 5000, 990 };
    EXPECT_EQ(Words(run.out, 27, 16), expected);
    EXPECT_EQ(run.out[27 + 64], 0xCC); // nothing past the records
}

TEST(ExpandMinData, RefusesOtherAnswersAndWritesNothing)
{
    struct Case {
        const char* name;
        size_t at;
        uint16_t value;
    } cases[] = {
        { "data type 2203", 1, 2203 },
        { "attribute without bit 2", 3, 1 },
        { "payload of 34", 5, 34 },
        { "payload longer than the packet", 5, 66 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> p = Packet(kMin2201);
        SetU16(p, c.at, c.value);
        Expansion run = Expand(ExpandMinData, p);
        EXPECT_EQ(run.result, 0);
        // These packets are refused before any size is worked out: the capacity keeps its value,
        // unlike when the output is too small.
        EXPECT_EQ(run.capacity, 10240);
        EXPECT_EQ(std::vector<uint8_t>(run.out.size(), 0xCC), run.out);
    }
}

TEST(ExpandMinData, CapacityBoundary)
{
    // Four records of four 32-bit values, plus the 7-byte header and the 20-byte head: 91 bytes.
    // Exactly that is enough; with one byte less nothing is written and 91 is reported.
    const uint16_t needed = 4 * 16 + 27;
    EXPECT_EQ(Expand(ExpandMinData, Packet(kMin2201), needed).result, 4);
    Expansion small = Expand(ExpandMinData, Packet(kMin2201), needed - 1);
    EXPECT_EQ(small.result, 0);
    EXPECT_EQ(small.capacity, needed);
    EXPECT_EQ(std::vector<uint8_t>(small.out.size(), 0xCC), small.out);
}

TEST(ExpandMinData, CapacityNeededForLargeAnswers)
{
    std::vector<uint8_t> p = Packet(kMin2201);
    // Offsets 27 and 29 hold the numbers of coded and plain records. The size follows from these
    // counts alone, 300 * 16 + 27 = 4827, even though the packet does not contain 300 records: the
    // room is checked before the contents.
    SetU16(p, 27, 0);
    SetU16(p, 29, 300);
    EXPECT_EQ(Expand(ExpandMinData, p, 100).capacity, 4827);
    SetU16(p, 29, 700);
    Expansion run = Expand(ExpandMinData, p);
    EXPECT_EQ(run.result, 0);
    // 700 * 16 + 27, more than the 10240 bytes offered.
    EXPECT_EQ(run.capacity, 11227);
    // Counts whose size cannot be told in 16 bits ask for the most there is.
    SetU16(p, 27, 0xFFFF);
    SetU16(p, 29, 0xFFFF);
    EXPECT_EQ(Expand(ExpandMinData, p).capacity, 0xFFFF);
}

TEST(ExpandMinData, TruncatedAtEveryOffset)
{
    ExpectEveryCutFails(ExpandMinData, kMin2201);
}

TEST(ExpandMinData, LyingCounts)
{
    struct Case {
        const char* name;
        size_t at;
        uint16_t value;
    } cases[] = {
        { "one coded record more than the stream holds", 27, 4 },
        { "many coded records", 27, 600 },
        { "a plain tail that does not fit", 29, 2 },
        { "period count beyond the table", 35, 3 },
    };
    // All these sizes still fit the output, even 601 * 16 + 27 = 9643, so it is the contents that
    // must be found wrong. With four coded records only 3 zero bits remain: the first repeats the
    // price, and the next is a volume code that needs eight data bits. Two plain records take 24
    // of the 27 stream bytes and leave 3 for the coded ones. Three periods need 16 bytes, but the
    // table has 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> p = Packet(kMin2201);
        SetU16(p, c.at, c.value);
        EXPECT_EQ(Expand(ExpandMinData, p).result, 0);
    }
}

// The plain tail must never be counted when it was not written.
TEST(ExpandMinData, OverlongTailFailsWholeInsteadOfCountingUnwrittenRecords)
{
    std::vector<uint8_t> p = Packet(kMin2201);
    // The plain record is the last 12 bytes, so this opens a gap between it and the coded bits.
    // The gap is tolerated.
    p.insert(p.end() - 12, { 0, 0, 0, 0 }); // four spare bytes before the tail still fit
    SetU16(p, 5, static_cast<uint16_t>(p.size() - 7));
    EXPECT_EQ(Expand(ExpandMinData, p).result, 4);

    p = Packet(kMin2201);
    // Leaves 26 bytes for stream and tail. Taking 12 for the tail leaves 14 bytes, or 112 bits,
    // for coded records that need 117.
    p.erase(p.end() - 1); // the tail now overlaps the coded records
    SetU16(p, 5, static_cast<uint16_t>(p.size() - 7));
    Expansion run = Expand(ExpandMinData, p);
    EXPECT_EQ(run.result, 0);
}

TEST(ExpandMinData, PeriodTableOfLengthZeroIsRefused)
{
    std::vector<uint8_t> p = Packet(kMin2201);
    // Removes the whole 12-byte table and sets its length byte to 0. The payload length is
    // corrected as well, so the empty table is the only thing wrong.
    p.erase(p.begin() + 33, p.begin() + 45);
    p[32] = 0;
    SetU16(p, 5, static_cast<uint16_t>(p.size() - 7));
    EXPECT_EQ(Expand(ExpandMinData, p).result, 0);
}

TEST(NewExpandMinData, HandBuiltAnswerWithOpenInterest)
{
    Expansion run = Expand(NewExpandMinData, Packet(kMinValue2942));
    ASSERT_EQ(run.result, 3);
    const uint8_t header[] = { 0x07, 0x7E, 0x0B, 0x00, 0x00, 0x43, 0x00 }; // payload 3 × 20 + 7
    EXPECT_EQ(0, std::memcmp(run.out.data(), header, 7));
    EXPECT_EQ(0, std::memcmp(run.out.data() + 7, kMinValue2942 + 7, 7));
    // With open interest a record has five values, the time first. The first record is decoded
    // against zeros, hence the absolute codes for price, average and interest; volume 9 is simply
    // 0 + 9. Records start at 14, behind the header and 7 copied bytes.
    const std::vector<int32_t> expected { 930, 2000, 9, 1990, 777, 931, 1998, 25, 1990, 783,
        932, 1997, 40, 1991, 790 };
    EXPECT_EQ(Words(run.out, 14, 15), expected);
}

TEST(NewExpandMinData, CapacityBoundaryAndTruncation)
{
    const uint16_t needed = 3 * 20 + 14;
    EXPECT_EQ(Expand(NewExpandMinData, Packet(kMinValue2942), needed).result, 3);
    Expansion small = Expand(NewExpandMinData, Packet(kMinValue2942), needed - 1);
    EXPECT_EQ(small.result, 0);
    EXPECT_EQ(small.capacity, needed);
    // Failed decoding prints its status, once for many of the cuts. The capture keeps that out of
    // the test log.
    testing::internal::CaptureStdout();
    ExpectEveryCutFails(NewExpandMinData, kMinValue2942);
    testing::internal::GetCapturedStdout();
}

TEST(NewExpandMinData, DecodingFailurePrintsTheStatus)
{
    std::vector<uint8_t> p = Packet(kMinValue2942);
    // Offset 14 is the coded count in this type. 41 records of 20 bytes plus 14 make 834 bytes, so
    // the capacity is no obstacle and the failure comes from the stream running out.
    SetU16(p, 14, 40); // far more coded records than the stream holds
    testing::internal::CaptureStdout();
    EXPECT_EQ(Expand(NewExpandMinData, p).result, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Get Pos Out of Range");
}

TEST(NewExpandMinData, WithoutOpenInterestRecordsAreFourValues)
{
    // Flag 0; one coded record: 0 (price E: 0), 10 + 0000 (volume 0), 0 (average 0); no tail.
    const uint8_t packet[] = { 0x01, 0x7E, 0x0B, 0x02, 0x00, 0x16, 0x00, 0x00, 0, 0, 0, 0, 0, 0,
        0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x01, 0x00, 0xA2, 0x03, 0x6A, 0x04, 0x02 };
    // The single stream byte 0x02 is used up exactly: one bit for the price, six for the volume,
    // one for the average. Repeating a reference of 0 gives 0.
    Expansion run = Expand(NewExpandMinData, Packet(packet));
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(run.out[5], 16 + 7);
    EXPECT_EQ(Words(run.out, 14, 4), (std::vector<int32_t> { 930, 0, 0, 0 }));
}

TEST(NewExpandKLineData, HandBuiltDayBars)
{
    Expansion run = Expand(NewExpandKLineData, Packet(kKLine2944));
    ASSERT_EQ(run.result, 2);
    // The plain head is 3 bytes, flag and count, so the payload is 2 * 28 + 3 = 59. The two bytes
    // after the flag and the period are not carried over.
    const uint8_t header[] = { 0x09, 0x80, 0x0B, 0x00, 0x00, 0x3B, 0x00, 0x00, 0x02, 0x00 };
    EXPECT_EQ(0, std::memcmp(run.out.data(), header, 10));
    // Within a bar, high and low are coded against the open and close against the low; across
    // bars, open follows the previous close. In the second bar 1010 - 1 = 1009 is the open, 1009 -
    // 9 = 1000 the low and 1000 + 5 = 1005 the close.
    const std::vector<int32_t> expected { 20100131, 1000, 1020, 970, 1010, 50000, 123456,
        20100204, 1009, 1009, 1000, 1005, 47952, 158273 };
    EXPECT_EQ(Words(run.out, 10, 14), expected);
}

TEST(NewExpandKLineData, MinuteBarsWithOpenInterest)
{
    Expansion run = Expand(NewExpandKLineData, Packet(kKLine2944Interest));
    ASSERT_EQ(run.result, 2);
    // The flag byte 3 comes out as 1: any nonzero input flag means open interest, and the plain
    // packet states it in one form. The payload is 2 * 32 + 3 = 67.
    const uint8_t header[] = { 0x0A, 0x80, 0x0B, 0x00, 0x00, 0x43, 0x00, 0x01, 0x02, 0x00 };
    EXPECT_EQ(0, std::memcmp(run.out.data(), header, 10));
    // The second date is code 0, the previous date plus this period's five minutes, with the carry
    // from minute 63 into the hour.
    const int32_t t1058 = (10 << 6) | 58, t1103 = (11 << 6) | 3;
    const std::vector<int32_t> expected { t1058, 500, 500, 500, 500, 7, 8, 9,
        t1103, 628, 630, 372, 373, 8, 10, -2040 };
    EXPECT_EQ(Words(run.out, 10, 16), expected);
}

TEST(NewExpandKLineData, CapacityBoundaryTruncationAndLyingCount)
{
    const uint16_t needed = 2 * 28 + 10;
    EXPECT_EQ(Expand(NewExpandKLineData, Packet(kKLine2944), needed).result, 2);
    Expansion small = Expand(NewExpandKLineData, Packet(kKLine2944), needed - 1);
    EXPECT_EQ(small.result, 0);
    EXPECT_EQ(small.capacity, needed);

    testing::internal::CaptureStdout();
    ExpectEveryCutFails(NewExpandKLineData, kKLine2944);
    std::vector<uint8_t> p = Packet(kKLine2944);
    // Offset 10 is the bar count. Three bars would fit the output, but the stream has a single bit
    // left after the second.
    SetU16(p, 10, 3);
    EXPECT_EQ(Expand(NewExpandKLineData, p).result, 0);
    SetU16(p, 10, 0xFFFF);
    Expansion big = Expand(NewExpandKLineData, p);
    EXPECT_EQ(big.result, 0);
    // 65535 * 28 + 10 does not fit in 16 bits, so the reported size stops at the largest value
    // instead of wrapping to a small one.
    EXPECT_EQ(big.capacity, 0xFFFF);
    testing::internal::GetCapturedStdout();
}

TEST(NewExpandKLineData, BadDateCodeFails)
{
    std::vector<uint8_t> p = Packet(kKLine2944Interest);
    // The stream starts at byte 13 and its first two bits are the date code, lowest bit first, so
    // the value 1 reads as 1, 0. Day periods know this code as a day in the next month; minute
    // dates refuse it.
    p[13] = (p[13] & ~3) | 1; // first date code 10 on a minute period
    testing::internal::CaptureStdout();
    EXPECT_EQ(Expand(NewExpandKLineData, p).result, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "expand min date error");
}

// Answers without records, as a server sends a history page before the oldest bar: a plain packet
// that says so, told apart from a broken stream, which the expanders' count (0 either way)
// cannot do.
TEST(ExpandAnswer, NoRecordsIsAnAnswerABrokenStreamAFailure)
{
    const std::vector<uint8_t> table { 0x00, 0x00, 0x01, 0x00, 0xA2, 0x03, 0x6A, 0x04 }; // 0930-1130
    std::vector<uint8_t> minutes { 0x05, 0x99, 0x08, 0x02, 0x00, 35, 0x00 };
    minutes.insert(minutes.end(), 20, 0x11);
    // No coded and no plain records, step 1, table length 8. With the 20 head bytes, the table and
    // one stream byte the payload is 35.
    minutes.insert(minutes.end(), { 0, 0, 0, 0, 1, 8 });
    minutes.insert(minutes.end(), table.begin(), table.end());
    minutes.push_back(0);
    std::vector<uint8_t> values { 0x07, 0x7E, 0x0B, 0x02, 0x00, 22, 0x00, 0x01, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 1, 8 };
    values.insert(values.end(), table.begin(), table.end());
    values.push_back(0);
    std::vector<uint8_t> badDate = Packet(kKLine2944Interest);
    badDate[13] = (badDate[13] & ~3) | 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> packet;
        // 0 is a valid answer without records, -1 a failure.
        int32_t records;
        int plainPayload; // -1: none written
    };
    // Even an answer without records must have at least one byte of stream: a K-line payload of 7
    // is accepted, the same kind with 6 is refused. The plain payload is then just the head: 3
    // bytes for K-lines, 20 for 2201 and 7 for 2942.
    const Case cases[] = {
        { "month bars: none", { 0x0B, 0x80, 0x0B, 0x02, 0x00, 10, 0x00, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0 }, 0, 3 },
        { "5-minute bars with open interest: none, one byte of stream",
          { 0x0B, 0x80, 0x0B, 0x02, 0x00, 7, 0x00, 1, 0, 0, 0, 0, 2, 0 }, 0, 3 },
        { "minutes: none", minutes, 0, 20 },
        { "minute values: none", values, 0, 7 },
        { "two day bars", Packet(kKLine2944), 2, 2 * 28 + 3 },
        { "a bar whose date code is bad", badDate, -1, -1 },
        { "two bars announced, a stream of one byte", { 0x0B, 0x80, 0x0B, 0x02, 0x00, 7, 0x00, 0, 0, 0, 2, 0, 7, 0 },
          -1, -1 },
        { "no bars and no stream", { 0x0B, 0x80, 0x0B, 0x02, 0x00, 6, 0x00, 0, 0, 0, 0, 0, 9 }, -1, -1 },
        { "a type that is never compressed", { 0x0B, 0x9B, 0x08, 0x02, 0x00, 0, 0 }, -1, -1 },
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> out(10240, 0xCC);
        uint16_t capacity = 10240;
        EXPECT_EQ(ExpandAnswer(c.packet.data(), c.packet.size(), out.data(), capacity), c.records);
        // None of these failures is about room, so the capacity stays as it was given.
        EXPECT_EQ(capacity, 10240);
        if (c.plainPayload >= 0) {
            // Tag and type are kept, so the plain packet can still be matched to its request.
            EXPECT_EQ(out[0], c.packet[0]);
            EXPECT_EQ(out[1] | out[2] << 8, c.packet[1] | c.packet[2] << 8);
            EXPECT_EQ(out[3], 0) << "plain";
            EXPECT_EQ(out[5] | out[6] << 8, c.plainPayload);
        }
        // The count of each expander stays 0 for both.
        const uint16_t type = uint16_t(c.packet[1] | c.packet[2] << 8);
        Expander expander = type == 2201 ? ExpandMinData : type == 2942 ? NewExpandMinData : NewExpandKLineData;
        // Set again because the call before may change it.
        capacity = 10240;
        EXPECT_EQ(expander(c.packet.data(), c.packet.size(), out.data(), capacity), uint16_t(std::max(c.records, 0)));
    }
    testing::internal::GetCapturedStdout();
    // The bars' count of an empty K-line answer is 0 in its plain packet.
    std::vector<uint8_t> out(16, 0xCC);
    // Exactly the size of an empty K-line answer: 7 header bytes plus flag and count.
    uint16_t capacity = 10;
    const std::vector<uint8_t>& empty = cases[0].packet;
    EXPECT_EQ(ExpandAnswer(empty.data(), empty.size(), out.data(), capacity), 0);
    EXPECT_EQ(out[7], 0);
    EXPECT_EQ(out[8] | out[9] << 8, 0);
    capacity = 9;
    // Too little room also gives -1, but here the capacity changes. That is how a caller can tell
    // it from a broken stream.
    EXPECT_EQ(ExpandAnswer(empty.data(), empty.size(), out.data(), capacity), -1);
    EXPECT_EQ(capacity, 10) << "the size it needs";
}

} // namespace
