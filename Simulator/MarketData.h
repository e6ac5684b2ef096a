#pragma once

#include "Simulator/TradingSession.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Prices are integers with the security's implied decimals (2 for stocks, indices and futures,
// 3 for funds): 1234 is 12.34 yuan for a stock. Volumes are shares (contracts for futures),
// amounts whole yuan. Times are hhmm for minutes, hhmmss for ticks; dates yyyymmdd.

// Hong Kong shares are quoted like stocks but stand only in the Hong Kong lists: no trading,
// pools, sectors or index membership here.
enum class SecurityKind : uint8_t { Index, Stock, Fund, Future, HongKong };

// The boards the lists tell apart by code.
inline bool isDomestic(std::string_view code) { return code.starts_with("SH") || code.starts_with("SZ"); }
inline bool isBShare(std::string_view code) { return code.starts_with("SH900") || code.starts_with("SZ200"); }
inline bool isBond(std::string_view code) { return code.starts_with("SH01") || code.starts_with("SZ10"); }

struct Security {
    std::string code; // market prefix and number: "SH600000", "SZ399001"; futures "IF2612"
    std::string name; // UTF-8
    SecurityKind kind { SecurityKind::Stock };
    int decimals { 2 };
    int32_t priceStep { 1 };  // the smallest move, in price units
    int32_t contractSize { 1 }; // yuan per price unit and share: the futures' multiplier
    int32_t prevClose { 0 };
    int32_t limitUp { 0 };   // 0: no daily limit (indices)
    int32_t limitDown { 0 };
    int limitPercent { 0 };  // of the previous close; 0: no daily limit
    int64_t floatShares { 0 }; // stocks and Hong Kong shares, for turnover
    int64_t totalShares { 0 }; // stocks and Hong Kong shares: the float and the shares not traded
    // The trading day its market keeps (Hong Kong shares and the futures of two markets have
    // their own); futures: whether it has a previous settlement price.
    Session session { Session::Exchange };
    bool settled { true };
    bool operator==(const Security&) const = default;
};

inline const TradingSession& sessionOf(const Security& s) { return TradingSession::of(s.session); }

// Shares in a lot: a future trades by the contract.
inline int64_t lotOf(const Security& s) { return s.kind == SecurityKind::Future ? 1 : 100; }
// What one lot holds of what the price is quoted for: a stock's 100 shares, a contract's size.
// The quotes' "shares per lot", by which the client turns an amount over a volume into a price.
inline int64_t unitsPerLot(const Security& s) { return s.kind == SecurityKind::Future ? s.contractSize : lotOf(s); }

struct MinuteBar {
    int32_t time; // 930, 931 … 1130, 1301 … 1500 on the exchange's day
    int32_t price;
    int32_t average; // of the day so far, weighted by volume
    int64_t volume;
    int64_t amount;
    bool operator==(const MinuteBar&) const = default;
};

// The minute stamp the trades of minute m carry (the minute before its close), the opening
// auction's five minutes before the open.
inline int32_t tickMinute(const std::vector<MinuteBar>& minutes, int m)
{
    const int32_t t = minutes[size_t(m)].time;
    if (m == 0)
        return t % 100 < 5 ? t - 45 : t - 5;
    return t % 100 == 0 ? t - 41 : t - 1;
}

struct DayBar {
    int32_t date;
    int32_t open, high, low, close;
    int64_t volume;
    int64_t amount;
    bool operator==(const DayBar&) const = default;
};

// A bonus issue: from `date`, its first trading day, a share is worth factor / 10000 of one the
// day before (the bars before it show the higher prices they traded at).
struct ExRight {
    int32_t date;
    int32_t factor;
    bool operator==(const ExRight&) const = default;
};

// A record of the ex-rights answer: a bar's prices adjusted are price * multiplier / 10000 +
// addend / 100.
struct ExRightRecord {
    int32_t date;
    int32_t multiplier;
    int32_t addend;
    bool operator==(const ExRightRecord&) const = default;
};

// One record per event, at its first trading day. Forward (the client applies a record to the
// bars before its date): the factors of this and every later event, so older prices line up with
// today's. Backward (applied from its date on): the inverse factors of this and every earlier
// event, so the oldest prices stay and the later ones rise to line up with them.
std::vector<ExRightRecord> exRightRecords(const std::vector<ExRight>& events, bool backward);

struct BookLevel {
    int32_t price; // 0 with volume 0: no order at this level (past a daily limit)
    int64_t volume;
    bool operator==(const BookLevel&) const = default;
};

struct OrderBook {
    static constexpr int kLevels = 10; // the five-level book is the first five
    std::array<BookLevel, kLevels> bids {}; // best first
    std::array<BookLevel, kLevels> asks {};
    bool operator==(const OrderBook&) const = default;
};

enum class TickSide : uint8_t { Neutral, Buy, Sell };

struct Tick {
    int32_t time; // hhmmss; the opening auction at 92500
    int32_t price;
    int64_t volume;
    TickSide side;
    bool operator==(const Tick&) const = default;
};

struct Quote {
    int32_t prevClose, open, high, low, last, average;
    int64_t volume, amount;
    bool operator==(const Quote&) const = default;
};

// A constituent's part of its index's move since the previous close, in the index's price units.
struct Contribution {
    size_t index;
    int32_t points;
    int16_t change; // the stock's, in ten-thousandths, as the index counts it (across a bonus issue too)
    bool operator==(const Contribution&) const = default;
};

// The simulator's whole market, generated at once from a seed: the same seed gives the same
// numbers on every machine. Each security draws from a stream of its own, so adding one to
// the universe leaves the others' numbers unchanged.
class MarketData {
public:
    static constexpr int kMinutes = 241;
    static constexpr int kHistoryDays = 600;
    // The day the data stands at unless told otherwise; the tests' trading day too
    // (tests/Support/TradingMoment.h reads it).
    static constexpr int32_t kDefaultTradingDay = 20261211;
    // The day whose close the listings' prices are: the history is drawn back from it and on from
    // it, each day the same whichever trading day is served.
    static constexpr int32_t kAnchorDay = 20261210;

    explicit MarketData(uint64_t seed, int32_t tradingDay = kDefaultTradingDay);

    uint64_t seed() const { return m_seed; }
    // Today; the history ends on the weekday before it.
    int32_t tradingDay() const { return m_tradingDay; }

    size_t size() const { return m_securities.size(); }
    const std::vector<Security>& securities() const { return m_securities; }
    // Index into securities(), or -1 for an unknown code.
    int indexOf(std::string_view code) const;

    // Every accessor below wants index < size().
    const Security& security(size_t index) const { return m_securities[index]; }
    // Today's minutes, those of the security's trading day: 09:30 to 15:00 on the exchange's.
    const std::vector<MinuteBar>& minutes(size_t index) const { return m_series[index].minutes; }
    // kHistoryDays finished days before the trading day, oldest first; the last close is prevClose.
    // Dates, open, close and volume are the days' own; the amount, and a composed index's high
    // and low, stand in until finishedDays() takes them from the day's minutes.
    const std::vector<DayBar>& days(size_t index) const { return m_series[index].days; }
    // days() as served: each day's amount, high and low those of its minutes. Worked out as they
    // are first asked for (a composed index's day takes its constituents' days) and kept, so that
    // the start stays quick.
    const std::vector<DayBar>& finishedDays(size_t index) const;
    // Those of days() from `from` up to `to`, alone.
    std::vector<DayBar> finishedDays(size_t index, size_t from, size_t to) const;
    // One day of days() as finishedDays() serves it.
    DayBar finished(size_t index, const DayBar& day) const;
    // Oldest first; a few stocks have one or two bonus issues in their history, whose bars show
    // the prices as they were traded.
    const std::vector<ExRight>& exRights(size_t index) const { return m_series[index].exRights; }
    // After the last minute; all zeros for indices.
    const OrderBook& book(size_t index) const { return m_series[index].book; }
    // Today's trades in time order; their volumes add up to the day's.
    const std::vector<Tick>& ticks(size_t index) const { return m_series[index].ticks; }
    const Quote& quote(size_t index) const { return m_series[index].quote; }
    // Today as a K-line bar.
    DayBar today(size_t index) const;
    // A day's minutes, drawn from its own date alone: today's are those of today(), a finished
    // day's those of its bar in days(), the same whichever trading day is served.
    std::vector<MinuteBar> dayMinutes(size_t index, const DayBar& day) const;

    // The two composite indices (上证指数 of the Shanghai A shares, 深证成指 of the Shenzhen ones)
    // are computed from their constituents at every minute and on every day, as an exchange
    // computes them: a fixed number of each stock's shares, weighted by float value at the anchor
    // day with no stock above a tenth of the whole (the weights drift with the prices away from
    // it). Whether index is one of them.
    bool composed(size_t index) const { return compositeOf(index) != nullptr; }
    // Each constituent's contribution to a composed index's move after `minutesOpen` of today's
    // minutes, in the order of securities(); rounded apart, they add up to the move to within a
    // unit each. Empty for any other security.
    std::vector<Contribution> contributions(size_t index, int minutesOpen) const;
    // The book after `minutesOpen` of today's minutes: the closing book moved with the price, its
    // volumes stirred minute by minute; levels past a daily limit empty.
    OrderBook bookAt(size_t index, int minutesOpen) const;
    // yyyymmdd helpers on the proleptic Gregorian calendar.
    static int64_t dayNumber(int32_t date);
    static int32_t dateOf(int64_t dayNumber);
    static bool isWeekday(int32_t date);
    // hhmm of the exchange day's minute m (0 = 09:30, 120 = 11:30, 121 = 13:01, 240 = 15:00;
    // on after 15:00, as the clock runs on to the other markets' close).
    static constexpr int32_t timeOfMinute(int m)
    {
        return m <= 120 ? 930 + (m + 30) / 60 * 100 + (m + 30) % 60 - 30
             : m <= 240 ? 1300 + (m - 120) / 60 * 100 + (m - 120) % 60
                        : 1500 + (m - 240) / 60 * 100 + (m - 240) % 60;
    }

private:
    struct Series {
        std::vector<MinuteBar> minutes;
        std::vector<DayBar> days;
        std::vector<ExRight> exRights;
        std::vector<ExRight> allExRights; // those outside the served history too
        OrderBook book;
        std::vector<Tick> ticks;
        Quote quote {};
    };
    struct Member {
        size_t index;
        double shares; // in the index's points per price unit of the stock
    };
    struct Composite {
        size_t index;
        std::vector<Member> members;
    };
    // finishedDays() of each security once asked; shared by copies, as the days are theirs too.
    struct Finished;

    void generate(size_t index);
    // Under the lock of m_finished.
    void finishDays(size_t index, size_t from, size_t to) const;
    void addExRights(size_t index);
    const Composite* compositeOf(size_t index) const;
    // A constituent's price on `date` as the index counts it: before a bonus issue, at what a
    // share after it is worth.
    double adjusted(const Member& member, int32_t date, int32_t price) const;
    // The composed index's prices of a day from its constituents' minutes; empty when one of them
    // has no bar that day.
    std::vector<int32_t> composedPrices(const Composite& composite, int32_t date) const;

    uint64_t m_seed;
    int32_t m_tradingDay;
    std::vector<Security> m_securities;
    std::vector<Series> m_series;
    std::vector<Composite> m_composites;
    std::shared_ptr<Finished> m_finished;
};

} // namespace sim
