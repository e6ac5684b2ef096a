// The expanders give, byte for byte, what the field-by-field checked expanders gave: over random
// answers compressed by qel-sim's coders, and over the same answers with flipped bits and cut
// short, where both must fail (or succeed) alike.
#include "ExpandReference.h"

#include "Decompression/Expand.h"
#include "Simulator/KlineCoder.h"
#include "Simulator/MinuteCoder.h"
#include "tests/Support/MarketWire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Expander = uint16_t (*)(const uint8_t*, size_t, uint8_t*, uint16_t&);

// A fixed seed makes the sequence repeatable. All generators below draw from this one state, so an
// extra draw anywhere changes every later answer, and running one test alone gives it other
// answers than running both.
uint32_t g_state = 1106;
// A linear congruential generator; the unsigned product wraps at 2^32 by design. The lowest bits
// of such a generator repeat quickly, so 8 of them are dropped, which also keeps results below
// 2^24. The range must not be 0, as it is a divisor.
uint32_t nextRandom(uint32_t range)
{
    g_state = g_state * 1664525u + 1013904223u;
    return (g_state >> 8) % range;
}
int32_t nextMove(int32_t small, int32_t large)
{
    // Mostly small moves, now and then a jump past every short code.
    const int32_t range = nextRandom(20) == 0 ? large : small;
    // Shifts an unsigned draw to both sides of zero: for a range of 5 it draws 0 to 10 and gives
    // -5 to 5.
    return static_cast<int32_t>(nextRandom(2u * static_cast<uint32_t>(range) + 1)) - range;
}

// Walks that may wrap around, as a lying server's values do.
int32_t plus(int32_t x, int32_t d)
{
    // Adds as unsigned because signed overflow is undefined behaviour. The largest int32_t plus 1
    // comes out as the smallest.
    return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(d));
}

// Puts the 7-byte header in front of a payload: one tag byte, the type, the attribute 2 that marks
// a compressed answer, and the payload length in bytes 5 and 6. The length is cut to 16 bits, so
// payloads must stay below 65536 bytes.
std::vector<uint8_t> framed(uint16_t type, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> packet = { 0x2A };
    put16(packet, type);
    put16(packet, 2);
    put16(packet, uint16_t(payload.size()));
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

// Builds a random 2944 answer. Periods 1 to 5 use packed minute dates, 6 to 9 decimal day dates,
// and the coder must be given the same period and interest flag as the payload states.
std::vector<uint8_t> kLineAnswer()
{
    static const int kPeriods[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    const int period = kPeriods[nextRandom(9)];
    const bool interest = nextRandom(2) == 1;
    // At most 300 bars, so that the plain form fits the 10240 bytes both expanders get: 300 * 32 +
    // 10 = 9610 with open interest.
    const uint16_t count = uint16_t(1 + nextRandom(300));
    sim::KlineCoder coder(period, interest);
    sim::KlineCoder::Bar bar { period <= 5 ? (12 << 16) | (11 << 11) | (9 << 6) | 30 : 20100104, 10000, 0, 0, 10000,
                               500000, 90000, 20000 };
    for (int i = 0; i < count; ++i) {
        // Dates that step by the period, jump to a new month or go anywhere.
        const uint32_t how = nextRandom(10);
        // Day dates that change month do it in decimal: 20100104 / 100 + 1 is 201002, times 100
        // plus a day of 0 to 31. Nothing keeps the month at 12 or the day real, since the
        // expanders need only agree on such dates.
        if (period <= 5)
            bar.date = how < 8 ? plus(bar.date, 1) : static_cast<int32_t>(nextRandom(1u << 30));
        else
            bar.date = how < 6 ? plus(bar.date, 1) : how < 9 ? plus(plus(bar.date / 100, 1) * 100, int32_t(nextRandom(32)))
                                                    : static_cast<int32_t>(nextRandom(1u << 30));
        // Each price starts from the value it is coded against: open from the previous close, high
        // and low from the open, close from the low. Small moves therefore give short codes and
        // the rare jumps reach the long ones.
        bar.open = plus(bar.close, nextMove(200, 40000000));
        bar.high = plus(bar.open, std::abs(nextMove(300, 70000)));
        bar.low = plus(bar.open, -std::abs(nextMove(300, 70000)));
        bar.close = plus(bar.low, std::abs(nextMove(300, 70000)));
        bar.volume = plus(bar.volume, nextMove(3000, 2000000000));
        bar.amount = plus(bar.amount, nextMove(3000, 1000000000));
        bar.interest = plus(bar.interest, nextMove(500, 100000));
        coder.add(bar);
    }
    std::vector<uint8_t> stream = coder.finish();
    // Any nonzero flag byte stands for open interest, so values 1 to 3 are all tried.
    std::vector<uint8_t> payload = { uint8_t(interest ? 1 + nextRandom(3) : 0), 0, 0 };
    put16(payload, count);
    payload.push_back(uint8_t(period));
    payload.insert(payload.end(), stream.begin(), stream.end());
    return framed(2944, payload);
}

// A 2201 answer (or a 2942 one, with open interest when `interest`): coded records, then plain ones.
std::vector<uint8_t> minuteAnswer(bool valueAnswer, bool interest)
{
    const uint16_t coded = uint16_t(nextRandom(300)), plain = uint16_t(nextRandom(40));
    sim::MinuteCoder coder;
    // These hold the previous record's values, which the next one is coded against. They start at
    // 0, as the decoder's do; p, v, a and h are the walk itself.
    int32_t price = 0, volume = 0, average = 0, held = 0;
    int32_t p = 15230, v = 0, a = 15230, h = 3000;
    for (int k = 0; k < coded; ++k) {
        p = plus(p, nextMove(5, 30000000));
        v = plus(v, std::abs(nextMove(4000, 80000000)));
        a = plus(a, nextMove(2, 300000));
        h = plus(h, nextMove(50, 1000000));
        coder.price(p, price);
        coder.volume(v, volume);
        coder.price(a, average);
        if (interest)
            coder.price(h, held);
        // Moves the references on only after the whole record is coded, in step with the decoder.
        price = p, volume = v, average = a, held = h;
    }
    std::vector<uint8_t> stream = coder.bytes();
    for (int j = 0; j < plain * (interest ? 4 : 3); ++j)
        put32(stream, int32_t(nextRandom(1u << 31)));
    std::vector<uint8_t> table = { 0, 0 };
    // One table in four has 0 to 9 periods, which covers an empty table and one beyond the eight
    // that are used. Later periods have random times and may end before they start.
    const uint16_t periods = uint16_t(nextRandom(4) == 0 ? nextRandom(10) : 2);
    put16(table, periods);
    for (int i = 0; i < periods; ++i) {
        put16(table, uint16_t(i == 0 ? 930 : nextRandom(24) * 100 + nextRandom(60)));
        put16(table, uint16_t(i == 0 ? 1130 : nextRandom(24) * 100 + nextRandom(60)));
    }
    std::vector<uint8_t> payload;
    // The two types differ in what precedes the counts: 7 bytes beginning with the open-interest
    // flag for 2942, 20 bytes for 2201. A 2201 answer has no place for the flag, so it is built
    // with interest false.
    if (valueAnswer) {
        payload = { uint8_t(interest ? 1 : 0), 1, 2, 3, 4, 5, 6 };
    } else {
        for (int i = 0; i < 20; ++i)
            payload.push_back(uint8_t(i));
    }
    put16(payload, coded);
    put16(payload, plain);
    payload.push_back(uint8_t(1 + nextRandom(3)));
    // The table length has a single byte, which is enough here: nine periods take 4 + 9 * 4 = 40
    // bytes.
    payload.push_back(uint8_t(table.size()));
    payload.insert(payload.end(), table.begin(), table.end());
    payload.insert(payload.end(), stream.begin(), stream.end());
    return framed(valueAnswer ? 2942 : 2201, payload);
}

// Both expanders on the same bytes: the same result, the same capacity and the same output.
void expectSameExpansion(Expander now, Expander before, const std::vector<uint8_t>& packet)
{
    // Both buffers start with the same filler and are compared in full, so a byte written by only
    // one expander shows up even behind the records or after a failure.
    std::vector<uint8_t> outNow(10240, 0xCC), outBefore(10240, 0xCC);
    uint16_t capacityNow = 10240, capacityBefore = 10240;
    // Each call has its own capture, ended before the next begins, because googletest allows only
    // one stdout capture at a time.
    testing::internal::CaptureStdout();  // failures print their status
    const uint16_t resultNow = now(packet.data(), packet.size(), outNow.data(), capacityNow);
    const std::string printedNow = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    const uint16_t resultBefore = before(packet.data(), packet.size(), outBefore.data(), capacityBefore);
    const std::string printedBefore = testing::internal::GetCapturedStdout();
    ASSERT_EQ(resultNow, resultBefore);
    ASSERT_EQ(capacityNow, capacityBefore);
    ASSERT_EQ(printedNow, printedBefore);
    ASSERT_EQ(outNow, outBefore);
}

// The answer itself, with random bits flipped in its stream, and cut short (with a payload length
// that agrees).
void expectSameOnVariants(Expander now, Expander before, const std::vector<uint8_t>& packet)
{
    expectSameExpansion(now, before, packet);
    std::vector<uint8_t> flipped = packet;
    for (int i = 0; i < 3; ++i) {
        // Flips start behind the 7-byte header, so type and stated length stay valid while counts,
        // flags, table and stream can all be hit. Two flips may meet on the same bit and cancel
        // out.
        const size_t at = 7 + nextRandom(uint32_t(packet.size() - 7));
        flipped[at] ^= uint8_t(1u << nextRandom(8));
    }
    expectSameExpansion(now, before, flipped);
    // Keeps the header and drops at least the last byte: a packet of 107 bytes is cut to between 7
    // and 106.
    std::vector<uint8_t> cut(packet.begin(), packet.begin() + 7 + nextRandom(uint32_t(packet.size() - 7)));
    // Writes the shortened length into the header, low byte first. Otherwise the cut would be
    // refused for its length alone and the decoding of a broken stream would not be compared.
    const uint16_t payload = uint16_t(cut.size() - 7);
    cut[5] = uint8_t(payload);
    cut[6] = uint8_t(payload >> 8);
    expectSameExpansion(now, before, cut);
}

} // namespace

TEST(ExpandEquivalence, KLineAnswers)
{
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        expectSameOnVariants(NewExpandKLineData, reference::NewExpandKLineData, kLineAnswer());
    }
}

TEST(ExpandEquivalence, MinuteAnswers)
{
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Each answer is compared three times: whole, flipped and cut. Odd rounds give the 2942
        // answer open interest.
        expectSameOnVariants(ExpandMinData, reference::ExpandMinData, minuteAnswer(false, false));
        expectSameOnVariants(NewExpandMinData, reference::NewExpandMinData, minuteAnswer(true, round % 2 == 1));
    }
}
