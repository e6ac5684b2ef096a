#include "Simulator/MarketTypes.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

namespace wire = sim::datatype;

// The session every right is granted to (--level2-session).
constexpr uint64_t kSession = 8086;

// One market connection to a qel-sim program, held open: requests one at a time, each answer's
// payload (empty when none came in time).
class MarketLine {
public:
    explicit MarketLine(int port) : m_fd(testing_support::connectLoopback(uint16_t(port)))
    {
        Bytes session { 0x3B, uint8_t(wire::kSession), uint8_t(wire::kSession >> 8), 0, 0 };
        put16(session, 8);
        put64(session, kSession);
        send(session);
    }
    ~MarketLine()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MarketLine(const MarketLine&) = delete;
    MarketLine& operator=(const MarketLine&) = delete;

    bool open() const { return m_fd >= 0; }

    Bytes ask(uint16_t datatype, const Bytes& payload)
    {
        Bytes request { 0x3B, uint8_t(datatype), uint8_t(datatype >> 8), 0, 0 };
        put16(request, int(payload.size()));
        request.insert(request.end(), payload.begin(), payload.end());
        send(request);
        Bytes got;
        auto complete = [&] { return got.size() >= 7 && got.size() >= 7u + (got[5] | (got[6] << 8)); };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPatienceMs);
        while (m_fd >= 0 && !complete() && std::chrono::steady_clock::now() < deadline) {
            pollfd p { m_fd, POLLIN, 0 };
            if (::poll(&p, 1, 100) <= 0)
                continue;
            uint8_t buffer[1 << 16];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.insert(got.end(), buffer, buffer + n);
        }
        EXPECT_TRUE(complete()) << "no answer to " << datatype;
        return complete() ? Bytes(got.begin() + 7, got.end()) : Bytes {};
    }

private:
    void send(const Bytes& bytes)
    {
        if (m_fd >= 0) {
            EXPECT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
        }
    }

    int m_fd;
};

Bytes securityAsk(const std::string& text, const Bytes& rest = {})
{
    Bytes b;
    putString(b, text);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

Bytes fields(std::initializer_list<std::pair<int, int64_t>> values)
{
    Bytes b;
    for (auto [size, value] : values)
        size == 1 ? put8(b, int(value)) : size == 2 ? put16(b, int(value)) : put32(b, value);
    return b;
}

struct Asked {
    const char* what;
    uint16_t datatype;
    Bytes payload;
    bool ofTheDay; // differs from one day to the next
};

// What a screen asks of every kind: quotes, minutes and K-lines (the day's bar among them) of a
// stock, a Hong Kong share and the futures of the other two days, lists, Level-2 and capital
// flow series, the index ticker, a stock pool, the funds and the exchange rates.
std::vector<Asked> everyKind()
{
    return {
        { "minutes", wire::kMinutes, securityAsk("SH600103", fields({ { 4, 0 } })), true },
        { "dynamic quote", wire::kDynamic, securityAsk("SH600103"), true },
        { "order book", wire::kOrderBook, securityAsk("SZ000858"), true },
        { "ticks", wire::kTicks, securityAsk("SH600103", fields({ { 4, -1 }, { 2, 20 } })), true },
        { "rising and falling", wire::kUpDown, securityAsk("SH000001"), true },
        { "day K-lines", wire::kKline, securityAsk("SH600103", fields({ { 1, 7 }, { 4, 0 }, { 2, 1000 } })), true },
        { "minute K-lines", wire::kKline, securityAsk("SZ300750", fields({ { 1, 1 }, { 4, 0 }, { 2, 1000 } })), true },
        { "Hong Kong minutes", wire::kMinutes, securityAsk("HK00700", fields({ { 4, 0 } })), true },
        { "SF futures minutes", wire::kMinuteValues, securityAsk("SFTF2612", fields({ { 4, 0 } })), true },
        { "IX futures minutes", wire::kMinuteValues, securityAsk("IXAG2612", fields({ { 4, 0 } })), true },
        { "futures day K-lines", wire::kKline, securityAsk("IF2612", fields({ { 1, 7 }, { 4, 0 }, { 2, 1000 } })), true },
        { "index ticker", wire::kIndexQuotes, {}, true },
        { "ranked list", wire::kStockList, fields({ { 2, 1 }, { 2, 0xFF }, { 1, 1 }, { 1, 0 }, { 2, 0 }, { 2, 20 } }), true },
        { "ten-level book", wire::kTenLevelBook, securityAsk("SH600103"), true },
        { "minute DDX", wire::kMinuteDDX, securityAsk("SH600103", fields({ { 4, 0 } })), true },
        { "daily DDX", wire::kDDX, securityAsk("SH600103", fields({ { 4, 0 }, { 2, 20 } })), true },
        { "capital line", wire::kCapitalLine, securityAsk("SH600103", fields({ { 4, 0 }, { 2, 20 } })), true },
        { "capital flow", wire::kCapitalInfo, securityAsk("SH600103"), true },
        { "index contribution", wire::kIndexContribution, Bytes { 'S', 'H', 0, 0, 0, 20, 0 }, true },
        { "stock pool", wire::kPoolStocks, fields({ { 2, 11 }, { 2, 0 }, { 2, 20 } }), true },
        { "open funds", wire::kOpenFundList, fields({ { 1, 0 }, { 1, 0 }, { 2, 0 }, { 2, 20 } }), true },
        { "fund values", wire::kFundTrend, securityAsk("OF110011"), true },
        { "exchange rates", wire::kExchangeRates, {}, true },
    };
}

std::vector<Bytes> answersOf(MarketLine& line)
{
    std::vector<Bytes> answers;
    for (const Asked& a : everyKind())
        answers.push_back(line.ask(a.datatype, a.payload));
    return answers;
}

// qel-sim left running overnight: on a Friday it turns at the close to Monday at 09:30, on the
// connection a client holds open, and then answers every kind as a qel-sim started on that
// Monday's first minute does, minute after minute.
TEST(SimulatorDayTurn, AnswersOnAnOpenConnectionAfterTheTurnAreTheNextDaysOwn)
{
    testing_support::TempDir overnightFolder, mondayFolder;
    const std::string session = std::to_string(kSession);
    testing_support::SimProcess overnight(QEL_SIM_PATH, overnightFolder,
                         { "--trading-day", "2026-12-11", "--session-minute", "241", "--day-turn-at", "241",
                           "--level2-session", session });
    testing_support::SimProcess monday(QEL_SIM_PATH, mondayFolder,
                      { "--trading-day", "2026-12-14", "--session-minute", "1", "--level2-session", session });
    ASSERT_GT(overnight.port("market"), 0) << overnight.errors();
    ASSERT_GT(monday.port("market"), 0) << monday.errors();
    MarketLine held(overnight.port("market")), fresh(monday.port("market"));
    ASSERT_TRUE(held.open());
    ASSERT_TRUE(fresh.open());

    const std::vector<Asked> asked = everyKind();
    const std::vector<Bytes> friday = answersOf(held);
    ASSERT_TRUE(overnight.stepMinute()) << overnight.errors();
    EXPECT_EQ(overnight.day(), 20261214);
    EXPECT_EQ(overnight.minute(), 1);
    for (int minute = 1; minute <= 2; ++minute) {
        SCOPED_TRACE("minute " + std::to_string(minute));
        const std::vector<Bytes> turned = answersOf(held), mondays = answersOf(fresh);
        for (size_t i = 0; i < asked.size(); ++i) {
            SCOPED_TRACE(asked[i].what);
            EXPECT_FALSE(mondays[i].empty());
            EXPECT_EQ(turned[i], mondays[i]);
            if (asked[i].ofTheDay) {
                EXPECT_NE(turned[i], friday[i]);
            }
        }
        ASSERT_TRUE(overnight.stepMinute()) << overnight.errors();
        ASSERT_TRUE(monday.stepMinute()) << monday.errors();
    }
    EXPECT_EQ(overnight.day(), 20261214);
    EXPECT_EQ(overnight.minute(), 3);
    EXPECT_NE(overnight.errors().find("qel-sim: day 20261214, minute 1"), std::string::npos) << overnight.errors();
    EXPECT_EQ(overnight.stop(), 0);
    EXPECT_EQ(monday.stop(), 0);
}

// The plain K-line answer's bars (stocks: date, open, high, low, close, volume, amount), those of
// one day of the year: a minute bar's packed date carries its month and day, a day bar its date.
std::vector<std::vector<int32_t>> barsOfDay(const Bytes& answer, int32_t date, bool minutes)
{
    std::vector<std::vector<int32_t>> bars;
    if (answer.size() < 3)
        return bars;
    const int count = int16_t(answer[1] | answer[2] << 8);
    for (int i = 0; i < count && 3 + size_t(i + 1) * 28 <= answer.size(); ++i) {
        std::vector<int32_t> bar;
        for (size_t at = 3 + size_t(i) * 28; bar.size() < 7; at += 4)
            bar.push_back(int32_t(uint32_t(answer[at]) | uint32_t(answer[at + 1]) << 8 | uint32_t(answer[at + 2]) << 16 |
                                  uint32_t(answer[at + 3]) << 24));
        const bool ofDay = minutes ? (bar[0] >> 11) == ((date / 100 % 100) << 5 | date % 100) : bar[0] == date;
        if (ofDay)
            bars.push_back(bar);
    }
    return bars;
}

// A finished day's bars are the broker's past: the minute chart and the day bar of 2026-12-31,
// served at its close, are what the same qel-sim serves of it once turned to 2027-01-01, and what
// one started on 2027-01-01 serves.
TEST(SimulatorDayTurn, ADaysBarsServedOnItAreThoseServedOnTheNextDay)
{
    testing_support::TempDir overnightFolder, nextFolder;
    testing_support::SimProcess overnight(QEL_SIM_PATH, overnightFolder,
                                          { "--trading-day", "2026-12-31", "--session-minute", "241", "--day-turn-at", "241" });
    testing_support::SimProcess next(QEL_SIM_PATH, nextFolder, { "--trading-day", "2027-01-01", "--session-minute", "1" });
    ASSERT_GT(overnight.port("market"), 0) << overnight.errors();
    ASSERT_GT(next.port("market"), 0) << next.errors();
    MarketLine held(overnight.port("market")), fresh(next.port("market"));
    ASSERT_TRUE(held.open());
    ASSERT_TRUE(fresh.open());
    const struct {
        const char* what;
        int8_t period;
        bool minutes;
    } charts[] = { { "1-minute bars", 1, true }, { "5-minute bars", 2, true }, { "day bars", 7, false } };
    const auto ask = [](MarketLine& line, int8_t period) {
        return line.ask(wire::kKline, securityAsk("SH600103", fields({ { 1, period }, { 4, 0 }, { 2, 1000 } })));
    };
    std::vector<std::vector<std::vector<int32_t>>> onTheDay;
    for (const auto& c : charts)
        onTheDay.push_back(barsOfDay(ask(held, c.period), 20261231, c.minutes));
    ASSERT_TRUE(overnight.stepMinute()) << overnight.errors();
    ASSERT_EQ(overnight.day(), 20270101);
    for (size_t i = 0; i < std::size(charts); ++i) {
        SCOPED_TRACE(charts[i].what);
        EXPECT_EQ(onTheDay[i].size(), charts[i].minutes ? (charts[i].period == 1 ? 241u : 48u) : 1u);
        EXPECT_EQ(barsOfDay(ask(held, charts[i].period), 20261231, charts[i].minutes), onTheDay[i]) << "turned";
        EXPECT_EQ(barsOfDay(ask(fresh, charts[i].period), 20261231, charts[i].minutes), onTheDay[i]) << "started on the next day";
    }
    EXPECT_EQ(overnight.stop(), 0);
    EXPECT_EQ(next.stop(), 0);
}

// A running clock turns with nobody asking: the port file tells the new day at its first minute.
TEST(SimulatorDayTurn, ARunningClockTurnsWithNobodyAsking)
{
    testing_support::TempDir folder;
    testing_support::SimProcess sim(QEL_SIM_PATH, folder,
                   { "--trading-day", "2026-12-11", "--session-minute", "241", "--day-turn-at", "241",
                     "--seconds-per-minute", "1" });
    ASSERT_GT(sim.port("market"), 0) << sim.errors();
    EXPECT_TRUE(testing_support::waitFor([&] { return sim.day() == 20261214; }, 30)) << sim.errors();
    // Its first minute, or a little later on a busy machine.
    EXPECT_GE(sim.minute(), 1);
    EXPECT_LT(sim.minute(), 241);
    EXPECT_EQ(sim.stop(), 0);
}

} // namespace
