#include "Foundation/ByteReader.h"
#include "Simulator/EventLoop.h"
#include "Simulator/KlineAnswers.h"
#include "Simulator/ListAnswers.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/QuoteAnswers.h"
#include "Simulator/SessionClock.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/Patience.h"
#include "tests/Support/SimLoopback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sys/socket.h>

namespace {

// A stock, a Hong Kong share and a future of each of the client's other two days.
constexpr const char* kStock = "SH600103";
constexpr const char* kHongKong = "HK00700";
constexpr const char* kFinancial = "SFTF2612";
constexpr const char* kMetals = "IXAG2612";

struct Intraday {
    int count { 0 };
    int32_t first { 0 }, last { 0 }, lastPrice { 0 };
};

struct Bar {
    int32_t date, close;
};

int32_t hhmmOfPacked(int32_t date) { return (date >> 6 & 31) * 100 + (date & 63); }

// qel-sim's quote, K-line and list answers over a loopback socket, on a frozen clock the test
// steps through the day.
class SimTradingSessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<sim::SessionClock>([] { return 0.0; }, 1, 0, market.tradingDay());
        sim::addQuoteAnswers(service, market, clock);
        sim::addKlineAnswers(service, market, clock);
        sim::addListAnswers(service, market, clock, {});
        client = testing_support::listenAndConnect(listener);
        ASSERT_GE(client, 0);
        sim::setSimLogQuiet(true);
    }
    void TearDown() override { testing_support::hangUp(client, listener); }

    void stepTo(int clockMinute) { clock->step(clockMinute - clock->clockMinute()); }

    // One plain request and its answer's payload (empty when none came).
    Bytes ask(uint16_t type, const Bytes& payload)
    {
        Bytes request { 0x3B, uint8_t(type), uint8_t(type >> 8), 0, 0 };
        put16(request, int(payload.size()));
        request.insert(request.end(), payload.begin(), payload.end());
        EXPECT_EQ(::send(client, request.data(), request.size(), 0), ssize_t(request.size()));
        Bytes got;
        uint8_t buffer[1 << 16];
        auto complete = [&] { return got.size() >= 7 && got.size() >= 7u + (got[5] | (got[6] << 8)); };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(testing_support::kPatienceMs / 1000);
        while (!complete() && std::chrono::steady_clock::now() < deadline) {
            loop.runOnce(0.01);
            const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                got.insert(got.end(), buffer, buffer + n);
        }
        return complete() ? Bytes(got.begin() + 7, got.end()) : Bytes {};
    }
    static Bytes codeWith(const char* code, const Bytes& rest = {})
    {
        Bytes b;
        putString(b, code);
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    }

    // The 2201 intraday answer: its minutes' count, first and last times.
    Intraday intraday(const char* code)
    {
        Bytes held;
        put32(held, 0);
        const Bytes a = ask(2201, codeWith(code, held));
        fnd::ByteReader r(a.data(), a.size());
        r.skip(18);
        Intraday out;
        out.count = r.i16();
        for (int i = 0; i < out.count && r.ok(); ++i) {
            const int32_t time = r.i32();
            const int32_t price = r.i32();
            r.skip(8);
            out.first = i == 0 ? time : out.first;
            out.last = time;
            out.lastPrice = price;
        }
        EXPECT_TRUE(r.ok() && r.remaining() == 0) << code;
        return out;
    }
    // The 2942 minutes of the generic messages, which the futures charts read.
    Intraday minuteValues(const char* code)
    {
        Bytes from;
        put32(from, 0);
        const Bytes a = ask(2942, codeWith(code, from));
        fnd::ByteReader r(a.data(), a.size());
        const bool interest = r.u8() != 0;
        r.skip(4);
        Intraday out;
        out.count = r.i16();
        for (int i = 0; i < out.count && r.ok(); ++i) {
            const int32_t time = r.i32();
            out.lastPrice = r.i32();
            r.skip(interest ? 12 : 8);
            out.first = i == 0 ? time : out.first;
            out.last = time;
        }
        EXPECT_TRUE(r.ok() && r.remaining() == 0) << code;
        return out;
    }
    // The plain K-line answer's bars, oldest first.
    std::vector<Bar> klines(const char* code, int period)
    {
        Bytes rest;
        put8(rest, period);
        put32(rest, 0);
        put16(rest, 1000);
        const Bytes a = ask(2944, codeWith(code, rest));
        fnd::ByteReader r(a.data(), a.size());
        const bool interest = r.i8() != 0;
        const int count = r.i16();
        std::vector<Bar> bars;
        for (int i = 0; i < count && r.ok(); ++i) {
            Bar b {};
            b.date = r.i32();
            r.skip(12);
            b.close = r.i32();
            r.skip(interest ? 12 : 8);
            bars.push_back(b);
        }
        EXPECT_TRUE(r.ok() && r.remaining() == 0) << code;
        return bars;
    }
    // Today's minute bars' times (their packed dates carry the trading day's month and day).
    std::vector<int32_t> todaysBarTimes(const char* code, int period)
    {
        const int32_t today = market.tradingDay() / 100 % 100 << 5 | market.tradingDay() % 100;
        std::vector<int32_t> times;
        for (const Bar& b : klines(code, period))
            if ((b.date >> 11) == today)
                times.push_back(hhmmOfPacked(b.date));
        return times;
    }
    // hhmm of the newest trade.
    int32_t newestTrade(const char* code)
    {
        Bytes rest;
        put32(rest, -1);
        put16(rest, 1);
        const Bytes a = ask(2205, codeWith(code, rest));
        fnd::ByteReader r(a.data(), a.size());
        r.skip(4);
        r.i32();
        return r.i16() == 1 ? r.i32() : 0;
    }

    sim::MarketData market { 1 };
    std::shared_ptr<sim::SessionClock> clock;
    sim::EventLoop loop;
    sim::MarketService service { "market" };
    sim::Listener listener { loop, service };
    int client { -1 };
};

// Every kind's intraday series, its minute bars, its day bar and its trades at the same Beijing
// time, through the morning, the lunches, the afternoon and the closes: each has the minutes of
// its own day stamped up to the clock's time and keeps its last one while it is shut.
TEST_F(SimTradingSessions, EachKindFollowsItsOwnDayAsTheClockIsStepped)
{
    struct Case {
        int clock; // 100 = 11:09, 121 = 11:30, 140 = 13:19, 200 = 14:19, 256 = 15:15, 301 = 16:00
        const char* code;
        int minutes;
        int32_t last;
    } cases[] = {
        { 100, kStock, 100, 1109 },  { 100, kHongKong, 100, 1109 },  { 100, kFinancial, 115, 1109 },
        { 100, kMetals, 100, 1109 },
        { 121, kStock, 121, 1130 },  { 121, kHongKong, 121, 1130 },  { 121, kFinancial, 136, 1130 },
        { 121, kMetals, 121, 1130 },
        { 140, kStock, 140, 1319 },  { 140, kHongKong, 151, 1200 },  { 140, kFinancial, 155, 1319 },
        { 140, kMetals, 140, 1319 },
        { 200, kStock, 200, 1419 },  { 200, kHongKong, 200, 1419 },  { 200, kFinancial, 215, 1419 },
        { 200, kMetals, 200, 1419 },
        { 256, kStock, 241, 1500 },  { 256, kHongKong, 256, 1515 },  { 256, kFinancial, 271, 1515 },
        { 256, kMetals, 202, 1421 },
        { 301, kStock, 241, 1500 },  { 301, kHongKong, 301, 1600 },  { 301, kFinancial, 271, 1515 },
        { 301, kMetals, 202, 1421 },
    };
    const struct {
        const char* code;
        int32_t open, firstFiveMinutes;
    } opens[] = { { kStock, 930, 935 }, { kHongKong, 930, 935 }, { kFinancial, 915, 920 }, { kMetals, 930, 935 } };
    for (const Case& c : cases) {
        stepTo(c.clock);
        SCOPED_TRACE(std::string(c.code) + " at clock minute " + std::to_string(c.clock));
        const Intraday minutes = intraday(c.code);
        EXPECT_EQ(minutes.count, c.minutes);
        EXPECT_EQ(minutes.last, c.last);
        const Intraday values = minuteValues(c.code);
        EXPECT_EQ(values.count, c.minutes);
        EXPECT_EQ(values.last, c.last);
        for (const auto& o : opens) {
            if (std::string_view(o.code) != c.code)
                continue;
            EXPECT_EQ(minutes.first, o.open);
            EXPECT_EQ(values.first, o.open);
            const std::vector<int32_t> five = todaysBarTimes(c.code, 2);
            ASSERT_FALSE(five.empty());
            EXPECT_EQ(five.front(), o.firstFiveMinutes);
            // The bar in progress is labelled by its newest minute.
            EXPECT_EQ(five.back(), c.last);
            EXPECT_EQ(int(five.size()), (c.minutes - 1 + 4) / 5);
        }
        const std::vector<int32_t> ones = todaysBarTimes(c.code, 1);
        EXPECT_EQ(int(ones.size()), c.minutes);
        EXPECT_EQ(ones.back(), c.last);
        const std::vector<Bar> days = klines(c.code, 7);
        ASSERT_FALSE(days.empty());
        EXPECT_EQ(days.back().date, market.tradingDay());
        EXPECT_EQ(days.back().close, minutes.lastPrice) << "the day bar stands at the last minute";
        const int32_t trade = newestTrade(c.code);
        EXPECT_LT(trade, c.last) << "trades of a minute come before its end";
        EXPECT_GE(trade, c.last % 100 == 0 ? c.last - 41 : c.last - 1);
    }
}

// At the close, the hourly bars count trading minutes from the open: Hong Kong's third spans its
// lunch, as do the financial futures' third.
TEST_F(SimTradingSessions, HourlyBarsOfAWholeDayPerKind)
{
    stepTo(sim::TradingSession::kClockMinutes);
    const struct {
        const char* code;
        std::vector<int32_t> hours;
    } cases[] = {
        { kStock, { 1030, 1130, 1400, 1500 } },
        { kHongKong, { 1030, 1130, 1400, 1500, 1600 } },
        { kFinancial, { 1015, 1115, 1345, 1445, 1515 } },
        { kMetals, { 1030, 1130, 1400, 1421 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(todaysBarTimes(c.code, 5), c.hours) << c.code;
}

} // namespace
