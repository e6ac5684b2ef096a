#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Simulator/EventLoop.h"
#include "Simulator/FundPoolAnswers.h"
#include "Simulator/Level2Answers.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/QuoteAnswers.h"
#include "Simulator/SessionClock.h"
#include "Simulator/SimLog.h"
#include "tests/Support/Loopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

// qel-sim's market agrees with itself and with its clock, as a client reads it off the wire: an
// index's contributions add up to its move, nothing served lies past the clock, and a day's
// minute volumes are shaped as trading is.
namespace {

using Bytes = std::vector<uint8_t>;

// One qel-sim market on one trading day, its clock frozen at a session minute, and a client
// socket that asks it one request at a time.
class Wire {
public:
    Wire(int32_t day, int clockMinute)
        : market(1, day), clock(std::make_shared<sim::SessionClock>([] { return 0.0; }, clockMinute, 0.0, day))
    {
        sim::setSimLogQuiet(true);
        const auto everything = [](uint64_t) { return ~uint64_t(0); };
        sim::addQuoteAnswers(service, market, clock);
        sim::addLevel2Answers(service, market, clock, everything);
        sim::addPoolAnswers(service, market, everything, [this] { return clock->clockMinute(); });
        EXPECT_TRUE(listener.listen(0));
        client = testing_support::connectLoopback(listener.port());
        EXPECT_GE(client, 0);
    }
    ~Wire()
    {
        if (client >= 0)
            ::close(client);
        listener.close();
        sim::setSimLogQuiet(false);
    }

    // The answer's payload; behind a session packet when `session` is not 0.
    Bytes ask(uint16_t type, const Bytes& payload, uint64_t session = 0)
    {
        fnd::ByteWriter w;
        if (session) {
            w.u8(0x3C);
            w.u16(2925);
            w.u16(0);
            w.u16(8);
            w.u64(session);
        }
        w.u8(0x3B);
        w.u16(type);
        w.u16(0);
        w.u16(uint16_t(payload.size()));
        w.bytes(payload.data(), payload.size());
        const Bytes packet = w.take();
        EXPECT_EQ(::send(client, packet.data(), packet.size(), 0), ssize_t(packet.size()));
        Bytes got;
        uint8_t chunk[65536];
        const auto whole = [&] { return got.size() >= 7 && got.size() >= 7 + size_t(got[5] | got[6] << 8); };
        for (int i = 0; i < 1000 && !whole(); ++i) {
            loop.runOnce(0.01);
            const ssize_t n = ::recv(client, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0)
                got.insert(got.end(), chunk, chunk + n);
        }
        EXPECT_TRUE(whole()) << type;
        return whole() ? Bytes(got.begin() + 7, got.end()) : Bytes {};
    }

    struct Minutes {
        int32_t prevClose { 0 };
        std::vector<int32_t> times, prices;
        std::vector<int64_t> lots; // each minute's own
    };
    // The plain minutes answer (2201) of a security.
    Minutes minutes(std::string_view code)
    {
        fnd::ByteWriter w;
        w.str(code);
        w.i32(0);
        const Bytes answer = ask(2201, w.take());
        fnd::ByteReader r(answer.data(), answer.size());
        Minutes out;
        out.prevClose = r.i32();
        r.skip(14);
        const int16_t n = r.i16();
        int64_t before = 0;
        for (int k = 0; k < n && r.ok(); ++k) {
            out.times.push_back(r.i32());
            out.prices.push_back(r.i32());
            const int32_t cumulative = r.i32();
            out.lots.push_back(cumulative - before);
            before = cumulative;
            r.i32();
        }
        EXPECT_TRUE(r.ok());
        return out;
    }

    sim::MarketData market;
    std::shared_ptr<sim::SessionClock> clock;
    sim::EventLoop loop;
    sim::MarketService service;
    sim::Listener listener { loop, service };
    int client { -1 };
};

constexpr int32_t kDays[] = { 20261211, 20260512, 20270105 };

} // namespace

// 2929 for each market against its composite index's move at the same minute: the rows add up to
// the move within a hundredth of a point each, each row's sign is its stock's change's, and none
// weighs more than a quarter of the index (its points against the index's close times its change;
// a tenth at most on the anchor day, drifting with the prices away from it).
TEST(SimMarketAgrees, ContributionsAddUpToTheIndexMove)
{
    struct Index {
        const char* prefix;
        const char* code;
    };
    for (const int32_t day : kDays) {
        for (const int minute : { 1, 30, 100, 121, 180, 241 }) {
            Wire wire(day, minute);
            for (const Index index : { Index { "SH", "SH000001" }, Index { "SZ", "SZ399001" } }) {
                SCOPED_TRACE(testing::Message() << day << " minute " << minute << " " << index.code);
                const Wire::Minutes chart = wire.minutes(index.code);
                ASSERT_FALSE(chart.prices.empty());
                const int64_t move = chart.prices.back() - chart.prevClose;
                fnd::ByteWriter w;
                w.bytes(reinterpret_cast<const uint8_t*>(index.prefix), 2);
                w.u8(1);
                w.u16(0);
                w.u16(100);
                const Bytes answer = wire.ask(2929, w.take());
                fnd::ByteReader r(answer.data(), answer.size());
                const int16_t rows = r.i16();
                ASSERT_GE(rows, 10);
                int64_t sum = 0;
                for (int k = 0; k < rows; ++k) {
                    const std::string code = r.str();
                    r.str();
                    const int32_t points = r.i32();
                    const int16_t change = r.i16();
                    ASSERT_TRUE(r.ok());
                    SCOPED_TRACE(code);
                    EXPECT_EQ(code.substr(0, 2), index.prefix);
                    sum += points;
                    if (std::abs(change) > 1) {
                        EXPECT_EQ(points > 0, change > 0) << points << " for a change of " << change;
                    }
                    EXPECT_LE(std::abs(int64_t(points)), int64_t(chart.prevClose) * (std::abs(change) + 1) / 40000 + 1)
                        << "weighs more than a quarter of the index";
                }
                EXPECT_LE(std::abs(sum - move), rows / 2 + 1) << "rows add up to " << sum << ", the index moved " << move;
            }
        }
    }
}

// The stock pools at several clock minutes: every entry of today (2950 and the list's own and
// other pools, 2951) is stamped at or before the clock, and a minute-chart pool's charts end at
// the clock's minute, the price served its last.
TEST(SimMarketAgrees, PoolsServeNothingPastTheClock)
{
    const auto timeOf = [](int32_t packed) { return ((packed >> 6) & 0x1F) * 100 + (packed & 0x3F); };
    const auto dateOf = [](int32_t packed) {
        return ((packed >> 20) & 0xFFF) * 10000 + ((packed >> 16) & 0xF) * 100 + ((packed >> 11) & 0x1F);
    };
    for (const int minute : { 1, 20, 100, 200, 241 }) {
        Wire wire(20261211, minute);
        const int32_t now = sim::TradingSession::clockTime(minute);
        for (const int pool : sim::pools::subPoolIds()) {
            SCOPED_TRACE(testing::Message() << "minute " << minute << ", pool " << pool);
            const auto fixed = [](fnd::ByteReader& r) {
                const std::string code = r.str();
                r.str();
                r.skip(4);
                r.skip(20);
                return std::pair { code, r.i32() };
            };
            const auto checkEntry = [&](int32_t packed) {
                if (dateOf(packed) == 20261211) {
                    EXPECT_LE(timeOf(packed), now) << "an entry after the clock";
                } else {
                    EXPECT_LT(dateOf(packed), 20261211);
                }
            };
            // The first fifty rows; the list (2951) with its charts, eight days of K-lines.
            const auto askPool = [&](uint16_t type) {
                fnd::ByteWriter w;
                w.i16(int16_t(pool));
                w.i16(0);
                w.i16(50);
                if (type == 2951) {
                    w.u8(1);
                    w.u8(8);
                }
                return wire.ask(type, w.take(), 42);
            };
            const Bytes answer = askPool(2950);
            fnd::ByteReader r(answer.data(), answer.size());
            r.skip(8);
            const int16_t rows = r.i16();
            ASSERT_GT(rows, 0);
            for (int k = 0; k < rows; ++k) {
                fixed(r);
                checkEntry(r.i32());
                r.i32();
            }
            ASSERT_TRUE(r.ok());

            const Bytes page = askPool(2951);
            fnd::ByteReader p(page.data(), page.size());
            p.skip(4);
            const int16_t count = p.i16();
            p.skip(5);
            ASSERT_GT(count, 0);
            for (int k = 0; k < count; ++k) {
                const auto [code, last] = fixed(p);
                SCOPED_TRACE(code);
                const int32_t high = p.i32();
                EXPECT_GE(high, last);
                const int16_t entries = p.i16();
                for (int e = 0; e < entries; ++e) {
                    p.i16();
                    checkEntry(p.i32());
                    p.i32();
                }
                const uint8_t kind = p.u8();
                if (kind == 0x82) {
                    p.skip(size_t(p.i16()) * 20);
                    continue;
                }
                const int16_t bytes = p.i16();
                ASSERT_GT(bytes, 0);
                int32_t time = 0, price = 0;
                for (int m = 0; m < bytes / 8; ++m) {
                    time = p.i32();
                    price = p.i32();
                    EXPECT_LE(time, now) << "a chart minute after the clock";
                }
                EXPECT_EQ(price, last) << "the chart ends at the price served";
            }
            ASSERT_TRUE(p.ok());
        }
    }
}

// A whole day's minute volumes off the wire, for shares, a fund, an index and a future on several
// days: busiest at the open, none more than four times the median of the day's busiest half hour,
// the close livelier than noon; and the day's amount the minutes' own.
TEST(SimMarketAgrees, MinuteVolumesAreShapedAsTradingIs)
{
    for (const int32_t day : kDays) {
        Wire wire(day, 241);
        for (const char* code : { "SH600103", "SZ000858", "SH688111", "SH510990", "SH000001", "SZ399006" }) {
            SCOPED_TRACE(testing::Message() << day << " " << code);
            const Wire::Minutes chart = wire.minutes(code);
            const std::vector<int64_t>& lots = chart.lots;
            ASSERT_EQ(lots.size(), 241u);
            int64_t busiest = -1;
            size_t from = 0;
            for (size_t k = 0; k + 30 <= lots.size(); ++k) {
                int64_t sum = 0;
                for (size_t j = k; j < k + 30; ++j)
                    sum += lots[j];
                if (sum > busiest)
                    busiest = sum, from = k;
            }
            std::vector<int64_t> window(lots.begin() + long(from), lots.begin() + long(from) + 30);
            std::nth_element(window.begin(), window.begin() + 15, window.end());
            const int64_t median = window[15];
            for (size_t k = 0; k < lots.size(); ++k) {
                EXPECT_GT(lots[k], 0) << chart.times[k];
                EXPECT_LE(lots[k], 4 * median) << chart.times[k] << ": " << lots[k] << " lots, the busy median " << median;
            }
            const auto sumOf = [&](size_t a, size_t b) {
                int64_t s = 0;
                for (size_t k = a; k < b; ++k)
                    s += lots[k];
                return s;
            };
            EXPECT_GT(sumOf(0, 15), sumOf(100, 115)) << "the open busier than the late morning";
            EXPECT_GT(sumOf(226, 241), sumOf(100, 115)) << "the close busier than the late morning";

            const size_t index = size_t(wire.market.indexOf(code));
            int64_t amount = 0;
            for (const sim::MinuteBar& m : wire.market.minutes(index))
                amount += m.amount;
            EXPECT_EQ(wire.market.today(index).amount, amount);
        }
    }
}

// A finished day's K-line bar is its minutes': the volume, the amount, the high and the low.
TEST(SimMarketAgrees, FinishedDaysAreTheirMinutes)
{
    const sim::MarketData market(1, 20261211);
    for (const char* code : { "SH600103", "SH000001", "IF2612" }) {
        SCOPED_TRACE(code);
        const size_t index = size_t(market.indexOf(code));
        const auto& days = market.finishedDays(index);
        ASSERT_EQ(days.size(), market.days(index).size());
        for (const size_t d : { size_t(0), days.size() / 2, days.size() - 1 }) {
            const std::vector<sim::MinuteBar> minutes = market.dayMinutes(index, days[d]);
            int64_t volume = 0, amount = 0;
            int32_t high = minutes.front().price, low = high;
            for (const sim::MinuteBar& m : minutes) {
                volume += m.volume;
                amount += m.amount;
                high = std::max(high, m.price);
                low = std::min(low, m.price);
            }
            EXPECT_EQ(days[d].volume, volume) << days[d].date;
            EXPECT_EQ(days[d].amount, amount) << days[d].date;
            EXPECT_EQ(days[d].high, high) << days[d].date;
            EXPECT_EQ(days[d].low, low) << days[d].date;
            EXPECT_EQ(days[d].open, minutes.front().price) << days[d].date;
            EXPECT_EQ(days[d].close, minutes.back().price) << days[d].date;
        }
    }
}
