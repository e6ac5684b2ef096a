#pragma once

#include <cstdint>
#include <span>

namespace sim {

// The trading days qel-sim serves, one per kind of market the client tells apart by the length
// of its intraday chart.
enum class Session : uint8_t {
    Exchange,         // Shanghai and Shenzhen, and everything else: 09:30-11:30, 13:00-15:00, 241 minutes
    HongKong,         // 09:30-12:00, 13:30-16:00, 301 minutes
    FinancialFutures, // market "SF": 09:15-11:30, 13:00-15:15, 271 minutes
    MetalFutures,     // market "IX", type 17: 09:30-11:30, 13:00-14:21, 202 minutes
};

// A trading period's opening and closing time, hhmm.
struct TradingPeriod {
    uint16_t open, close;
};

// One trading day: its periods and its minutes. Minute 0 is the opening (auction) minute at the
// first period's opening time; minute m of a later period is m minutes after its opening, so each
// period after the first starts one minute past its opening time (13:01), as the client's
// expansion of the period table has it.
class TradingSession {
public:
    static const TradingSession& of(Session session);

    std::span<const TradingPeriod> periods() const { return m_periods; }
    int minutes() const { return m_minutes; }
    // hhmm of minute m (0 <= m < minutes()).
    int32_t timeOfMinute(int m) const;
    // The minutes of the day at clock time hhmm: those stamped at or before it, never fewer than
    // the opening minute (a day not yet open shows its opening), never more than the day's.
    int minutesAt(int32_t hhmm) const;
    // Where minute m's period begins and ends (minute indices, inclusive).
    int periodFirst(int m) const;
    int periodLast(int m) const;

    // The clock runs on A-share session minutes (1 = 09:30, 241 = 15:00) and on past that
    // close to the last one of every day: 301 = 16:00.
    static constexpr int kClockMinutes = 301;
    // hhmm of clock minute k (1 to kClockMinutes).
    static int32_t clockTime(int k);
    // Minutes of this day open at clock minute k.
    int minutesOpen(int clockMinute) const { return minutesAt(clockTime(clockMinute)); }

private:
    TradingSession(std::span<const TradingPeriod> periods);
    int periodOf(int m) const;

    std::span<const TradingPeriod> m_periods;
    int m_ends[4] {}; // the cumulative minute table: minute indices below m_ends[i] lie in periods 0..i
    int m_minutes { 0 };
};

} // namespace sim
