/*
 * Checks the simulator's quote data, partly by reading it with the client's own code. The bit
 * codes of the minute coder are compared literally, and whole compressed answers are run through
 * ExpandMinData and must equal the plain answer byte for byte, so the two sides can't drift apart
 * unnoticed. Payloads are drawn from a MarketData made with a fixed seed, a security index and a
 * clock position, which makes the expected values repeatable.
 */
#include "Decompression/Expand.h"
#include "QuotesFixture.h"
#include "Simulator/MarketData.h"
#include "Simulator/MinuteCoder.h"
#include "Simulator/QuoteAnswers.h"

#include <gtest/gtest.h>

namespace {

// Codes of the minute tables as the stream carries them, first bit first.
std::string streamBits(const sim::MinuteCoder& coder)
{
    // Bits are taken from the low end of a byte first, so a string shows the prefix and then the
    // value with its lowest bit on the left.
    std::string out;
    for (size_t i = 0; i < coder.bitCount(); ++i)
        out += (coder.bytes()[i / 8] >> (i % 8)) & 1 ? '1' : '0';
    return out;
}

TEST(SimMinuteCoder, PicksTheShortestCodeOfEachTable)
{
    struct Case {
        bool price;
        int32_t value, reference;
        const char* bits;
    };
    // Longer codes start counting where shorter ones end. For prices, +9 is raw 0 in eight bits
    // and +137 (9 + 128) raw 0 in sixteen. For volumes, +16 is raw 0 in eight bits and +272 (16 +
    // 256) raw 0 in twelve. Negative price changes use two's complement: -2 in two bits is binary
    // 10, written "01".
    const Case cases[] = {
        { true, 100, 100, "0" },
        { true, 101, 100, "10" "10" },
        { true, 98, 100, "10" "01" },
        { true, 94, 100, "110" "1101" },   // -6: raw -5 in four bits
        { true, 106, 100, "110" "1010" },  // +6: raw 5
        { true, 109, 100, "1110" "00000000" },
        { true, 237, 100, "11110" "0000000000000000" },
        { true, 100, 0, "1110" "11011010" },  // 100 - 9 = 91
        { false, 16, 0, "0" "00000000" },
        { false, 15, 0, "10" "1111" },
        { false, 272, 0, "110" "000000000000" },
        { false, 5, 10, "11111" "10100000000000000000000000000000" },  // a fall goes absolute
    };
    for (const Case& c : cases) {
        // A fresh coder per row, since the bits of several calls would run together.
        sim::MinuteCoder coder;
        c.price ? coder.price(c.value, c.reference) : coder.volume(c.value, c.reference);
        EXPECT_EQ(streamBits(coder), c.bits) << c.value << " against " << c.reference;
    }
}

// The compressed answer goes through the client's expander into the plain answer's records: its
// trading-period table gives the times of each market's own day (Hong Kong's and the futures').
TEST(SimQuoteAnswers, CompressedMinutesExpandToThePlainAnswer)
{
    const sim::MarketData market(1);
    for (const char* code : { "SH000001", "SH600103", "SH510990", "IF2612", "HK00700", "SFTF2612", "IXAG2612" }) {
        for (int clock : { 1, 121, 122, 241, 256, 301 }) {
            const sim::QuotePayloads payloads(market, size_t(market.indexOf(code)), clock);
            for (int tail : { 0, 3 }) {
                // Taken from minute 0 whatever the tail: the compressed answer must expand to the
                // whole series in both cases.
                const Bytes plain = payloads.minutes(0);
                const Bytes packet = answer(0x3B, 2201, payloads.compressedMinutes(tail), 2);
                Bytes out(10240);
                uint16_t capacity = uint16_t(out.size());
                const uint16_t records = ExpandMinData(packet.data(), packet.size(), out.data(), capacity);
                SCOPED_TRACE(std::string(code) + " " + std::to_string(clock) + " tail " + std::to_string(tail));
                ASSERT_EQ(records, payloads.open());
                // The expander writes a packet with its seven-byte header; bytes 5 and 6 hold the
                // length of the expanded payload.
                const size_t length = out[5] | (out[6] << 8);
                ASSERT_EQ(length, plain.size());
                EXPECT_EQ(Bytes(out.begin() + 7, out.begin() + 7 + long(length)), plain);
            }
        }
    }
}

TEST(SimQuoteAnswers, IncrementStartsAtTheLastHeldMinute)
{
    const sim::MarketData market(1);
    sim::QuotePayloads payloads(market, size_t(market.indexOf("SZ000017")), 50);
    const Bytes answer = payloads.minutes(47);
    // With 50 minutes open, starting at index 47 leaves 47, 48 and 49: three records of 16 bytes
    // behind the 20-byte head. Byte 18 is the low byte of the record count.
    ASSERT_EQ(answer.size(), 20u + 3 * 16);
    EXPECT_EQ(answer[18], 3);
    const int32_t time = answer[20] | (answer[21] << 8);
    EXPECT_EQ(time, market.minutes(size_t(market.indexOf("SZ000017")))[47].time);
}

// The market comment of the index: a new id every few minutes of the session, the same text
// throughout its minutes and for the same seed.
TEST(SimQuoteAnswers, MarketCommentAdvancesWithTheSession)
{
    const sim::MarketData market(1), again(1);
    const size_t index = size_t(market.indexOf("SH000001"));
    auto comment = [](const Bytes& p) {
        // The top byte is made unsigned before the shift, because moving a set high bit into the
        // sign of an int would overflow.
        const int32_t id = int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
        const size_t length = p[4] | p[5] << 8;
        return std::make_pair(id, std::string(p.begin() + 6, p.begin() + 6 + long(length)));
    };
    // The id is (open - 1) / every + 1, so the last minute of the first interval still gives 1 and
    // the next one 2. The literal 49 at 241 minutes fits an interval of five, 240 / 5 + 1; a
    // change of kCommentMinutes therefore needs a change of that row.
    const int every = sim::QuotePayloads::kCommentMinutes;
    struct Case {
        int open;
        int32_t id;
    } cases[] = { { 1, 1 }, { every, 1 }, { every + 1, 2 }, { 100, (100 - 1) / every + 1 }, { 241, 49 } };
    for (const Case& c : cases) {
        auto [id, text] = comment(sim::QuotePayloads(market, index, c.open).relatedInfo(0, 0));
        EXPECT_EQ(id, c.id) << c.open;
        EXPECT_NE(text.find("上证指数报"), std::string::npos) << text;
        EXPECT_EQ(comment(sim::QuotePayloads(again, index, c.open).relatedInfo(0, 0)).second, text);
    }
    EXPECT_EQ(comment(sim::QuotePayloads(market, index, 2).relatedInfo(0, 0)),
              comment(sim::QuotePayloads(market, index, every).relatedInfo(0, 0)));
    // Other securities, other types and other items keep the related-information items.
    EXPECT_EQ(comment(sim::QuotePayloads(market, index, 100).relatedInfo(0, 1)).first, 3);
    // After 100 minutes the market comment would have the id 99 / 5 + 1 = 20, so the 3 and 1
    // expected here can't come from it.
    EXPECT_EQ(comment(sim::QuotePayloads(market, index, 100).relatedInfo(1, 0)).first, 1);
    EXPECT_EQ(comment(sim::QuotePayloads(market, size_t(market.indexOf("SZ000017")), 100).relatedInfo(0, 0)).first, 3);
}

TEST(SimSessionClock, StartsPartWayAndAdvancesToTheClose)
{
    // The clock reads the time through the lambda, so the test moves it by changing now. It starts
    // at 100 minutes, and five seconds make one session minute: after 4.9 it still says 100, after
    // 5.1 it says 101. The last jump would add some 2000 minutes and is held at kMinutes.
    double now = 500;
    sim::SessionClock clock([&] { return now; }, 100, 5.0);
    EXPECT_EQ(clock.minutesOpen(), 100);
    now += 4.9;
    EXPECT_EQ(clock.minutesOpen(), 100);
    now += 0.2;
    EXPECT_EQ(clock.minutesOpen(), 101);
    now += 10000;
    EXPECT_EQ(clock.minutesOpen(), sim::MarketData::kMinutes);
}

} // namespace
