#pragma once

#include "Simulator/MarketData.h"
#include "Simulator/TradingSession.h"

#include <cstdint>
#include <functional>

namespace sim {

// The simulated market's one clock: the trading day, and how far its session has run. Every
// answer that depends on time reads it, so quotes, charts, lists, Level-2 series, order times and
// page signatures all stand at the same moment. It counts the exchange's session minutes (1 =
// 09:30 … 241 = 15:00, the day's minutes that have happened) and runs on past that close to
// 16:00 (301), so that each market's day stands at the clock's time: Hong Kong's and the
// futures' minutes are those stamped at or before it (TradingSession::minutesOpen). The clock
// starts at startMinute at the first reading and gains one every secondsPerMinute of `now` (0
// freezes it); step() moves it on by whole minutes. With a day-turn minute it never stops: past
// that minute it turns to the next trading day at minute 1, as often as the minutes take it.
class SessionClock {
public:
    // 11:09; the tests' session minute too (tests/Support/TradingMoment.h reads it).
    static constexpr int kStartMinutes = 100;
    static constexpr double kSecondsPerMinute = 5.0;

    explicit SessionClock(std::function<double()> now, int startMinutes = kStartMinutes,
                          double secondsPerMinute = kSecondsPerMinute,
                          int32_t tradingDay = MarketData::kDefaultTradingDay, int dayTurnAt = 0);

    // The exchange's minutes open: the clock minute, up to the exchange's close.
    int minutesOpen() const;
    // 1 to TradingSession::kClockMinutes.
    int clockMinute() const;
    // The day the clock stands on: the first one, or a later one it turned to.
    int32_t tradingDay() const;
    bool frozen() const { return m_secondsPerMinute <= 0; }
    double secondsPerMinute() const { return m_secondsPerMinute; }
    // The last minute of a day before the next one (0: the clock stays on its day).
    int dayTurnAt() const { return m_turnAt; }
    // Later by whole minutes (never past the last close on a clock that stays on its day).
    void step(int minutes = 1);
    // Seconds of `now` until the next turn of the day on a running clock; -1 for none.
    double secondsToTurn() const;

    // The exchange session's time of day, hhmmss: the newest minute's start and, on a running
    // clock, how far into it the session is; 150000 once it has closed.
    int32_t timeOfDay() const;
    // The same moment as seconds since 1970 (Beijing time, UTC+8).
    double moment() const;

private:
    // Minutes since the first day's minute 0, the fraction of a running minute included.
    double elapsed() const;
    struct Position {
        int64_t turns;  // days turned since the first
        double minute;  // 1 to kClockMinutes, and the fraction into the next
    };
    Position position() const;

    std::function<double()> m_now;
    int m_start;
    double m_secondsPerMinute;
    int32_t m_tradingDay;
    int m_turnAt;
    int64_t m_stepped { 0 };
    mutable double m_origin { -1 };
    // The day of m_turns turns, kept: a day is found by walking over the weekends.
    mutable int64_t m_turns { 0 };
    mutable int32_t m_turnedDay;
};

// The trading day of a moment (seconds since 1970): its Beijing date, or the last weekday before
// it on a Saturday or Sunday.
int32_t tradingDayAt(double seconds);
// The weekday after a date.
int32_t nextTradingDay(int32_t date);

} // namespace sim
