/*
 * Drives the simulator's quote answers in-process: raw request packets go out on a loopback
 * socket, and the same thread turns the event loop until the answer is back. Expected values come
 * from the market object the answers are built on, so both sides see one generated day. A packet
 * has a seven-byte head, with the body length low byte first at offsets 5 and 6 and a compression
 * mark at offset 3. Session time follows `now`, which the tests set by hand.
 */
#include "QuotesFixture.h"
#include "Simulator/EventLoop.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/QuoteAnswers.h"
#include "Simulator/SimLog.h"
#include "tests/Support/SimLoopback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The simulator's quote answers over a loopback socket, on a session clock the test moves.
class SimQuoteService : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::setSimLogQuiet(true);
        // The lambda reads `now` through the fixture, so a test moves the session by assignment.
        // The session begins ten minutes open and gains a minute for every 60 added.
        sim::addQuoteAnswers(service, market, std::make_shared<sim::SessionClock>([this] { return now; }, 10, 60.0));
        client = testing_support::listenAndConnect(listener);
        ASSERT_GE(client, 0);
    }
    void TearDown() override
    {
        testing_support::hangUp(client, listener);
    }

    // Sends one request and returns the whole answer packet.
    Bytes ask(const Bytes& request)
    {
        EXPECT_EQ(::send(client, request.data(), request.size(), 0), ssize_t(request.size()));
        Bytes got;
        uint8_t buffer[4096];
        // The length can be read only once the seven head bytes are in; an empty body is therefore
        // complete at exactly seven.
        auto complete = [&] { return got.size() >= 7 && got.size() >= 7u + (got[5] | (got[6] << 8)); };
        for (int i = 0; i < 500 && !complete(); ++i) {
            loop.runOnce(0.01);
            // The server runs on this same thread, so a blocking read would stop the loop that has
            // to produce the answer. Nothing yet (-1) just leads to another turn, and after 500
            // turns the caller gets whatever came.
            ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    static int32_t i32At(const Bytes& b, size_t at)
    {
        // Low byte first; the unsigned casts keep a top byte of 0x80 or more from overflowing a
        // signed shift.
        return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
    }

    double now { 0 };
    sim::MarketData market { 1 };
    sim::EventLoop loop;
    sim::MarketService service;
    // Built from `loop` and `service`, so it must stay declared after them; it is then also
    // destroyed before them.
    sim::Listener listener { loop, service };
    int client { -1 };
};

Bytes minuteRequest(uint8_t tag, uint8_t attribute, int32_t held)
{
    // Body length 0x0E is 14: a two-byte string length, eight characters of code and the four
    // bytes of `held`.
    Bytes r { tag, 0x99, 0x08, attribute, 0x00, 0x0E, 0x00, 0x08, 0x00, 'S', 'H', '6', '0', '0', '1', '0', '3' };
    put32(r, held);
    return r;
}

TEST_F(SimQuoteService, FullMinutesComeCompressedOnlyWhenAccepted)
{
    const Bytes plain = ask(minuteRequest(0x3B, 0, 0));
    ASSERT_GE(plain.size(), 27u);
    EXPECT_EQ(plain[0], 0x3B);
    EXPECT_EQ(plain[3], 0);
    EXPECT_EQ(plain[7 + 18], 10);  // ten minutes open
    // 187 bytes: the head, 20 bytes of series head whose count sits at offset 18, and ten rows of
    // 16.
    EXPECT_EQ(plain.size(), 7u + 20 + 10 * 16);

    const Bytes packed = ask(minuteRequest(0x3B, 2, 0));
    ASSERT_GE(packed.size(), 34u);
    EXPECT_EQ(packed[3], 2);
    // The count reads the same as in the plain answer, so the series head stays outside the
    // compressed part.
    EXPECT_EQ(packed[7 + 18], 10);
}

TEST_F(SimQuoteService, IncrementResendsTheLastHeldMinuteAndCatchesUpCompressed)
{
    now = 60.0 * 5;  // fifteen minutes open
    ask(minuteRequest(0x3B, 2, 0));  // the clock starts at the first answer
    // The 300 set before the first answer does not count: ten minutes plus these five make
    // fifteen. With 12 held, rows 11 to 14 come back.
    now += 60.0 * 5;
    const Bytes increment = ask(minuteRequest(0x7B, 2, 12));
    ASSERT_GE(increment.size(), 27u);
    EXPECT_EQ(increment[0], 0x7B);
    EXPECT_EQ(increment[3], 0);
    EXPECT_EQ(increment[7 + 18], 4);  // minutes 11 to 14
    EXPECT_EQ(i32At(increment, 7 + 20), market.minutes(size_t(market.indexOf("SH600103")))[11].time);

    // Far behind: the whole series, compressed.
    now += 60.0 * 40;
    const Bytes catchUp = ask(minuteRequest(0x7B, 2, 12));
    EXPECT_EQ(catchUp[3], 2);
    EXPECT_EQ(catchUp[7 + 18], 55);
    // Without compression the increment stays plain however long.
    const Bytes plain = ask(minuteRequest(0x7B, 0, 12));
    EXPECT_EQ(plain[3], 0);
    EXPECT_EQ(plain[7 + 18], 55 - 11);
}

TEST_F(SimQuoteService, UnknownOrShortRequestsGetAnEmptyAnswer)
{
    const Bytes unknown = ask({ 0x3B, 0x9B, 0x08, 0x00, 0x00, 0x0A, 0x00, 0x08, 0x00, 'S', 'H', '9', '9', '9', '9', '9', '9' });
    EXPECT_EQ(unknown, (Bytes { 0x3B, 0x9B, 0x08, 0x00, 0x00, 0x00, 0x00 }));
    // The string claims 0x20 characters while the body holds one. The answer is the request's head
    // with a zero length, as for an unknown code.
    const Bytes lying = ask({ 0x3B, 0x9C, 0x08, 0x00, 0x00, 0x03, 0x00, 0x20, 0x00, 'S' });
    EXPECT_EQ(lying, (Bytes { 0x3B, 0x9C, 0x08, 0x00, 0x00, 0x00, 0x00 }));
}

TEST_F(SimQuoteService, TickPagesAndRelatedItems)
{
    // pos 2, len 3: ticks 2 to 4 of the day.
    Bytes request { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x10, 0x00, 0x08, 0x00, 'S', 'H', '6', '0', '0', '1', '0', '3',
                    0x02, 0x00, 0x00, 0x00, 0x03, 0x00 };
    const Bytes page = ask(request);
    // A ten-byte page head with the position at offset 4, then three rows of 12 bytes that begin
    // with time and price.
    ASSERT_EQ(page.size(), 7u + 10 + 3 * 12);
    EXPECT_EQ(i32At(page, 7 + 4), 2);
    const auto& tape = market.ticks(size_t(market.indexOf("SH600103")));
    EXPECT_EQ(i32At(page, 7 + 10), tape[2].time / 100);
    EXPECT_EQ(i32At(page, 7 + 10 + 4), tape[2].price);

    Bytes related { 0x7B, 0x28, 0x0A, 0x00, 0x00, 0x10, 0x00, 0x08, 0x00, 'S', 'H', '6', '0', '0', '1', '0', '3',
                    0x01, 0x00, 0x01, 0x00, 0x00, 0x00 };
    const Bytes item = ask(related);
    EXPECT_EQ(item[0], 0x7B);
    EXPECT_EQ(i32At(item, 7), 1);
    const std::string text(item.begin() + 13, item.end());
    EXPECT_NE(text.find("公司概况"), std::string::npos);
}

} // namespace
