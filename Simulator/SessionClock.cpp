/*
 * Turns a source of seconds into a trading day, a session minute and a time of day. elapsed() adds
 * stepped minutes to the real time since the first reading, position() folds that into day turns
 * and a minute, and the other readings derive from it. Reading is not free of side effects: const
 * methods set the origin and the cached day.
 */
#include "Simulator/SessionClock.h"

#include "Foundation/Dates.h"

#include <algorithm>
#include <cmath>

namespace sim {

SessionClock::SessionClock(std::function<double()> now, int startMinutes, double secondsPerMinute, int32_t tradingDay,
                           int dayTurnAt)
    : m_now(std::move(now)), m_start(std::clamp(startMinutes, 1, TradingSession::kClockMinutes)),
      m_secondsPerMinute(std::max(0.0, secondsPerMinute)), m_tradingDay(tradingDay),
      m_turnAt(std::clamp(dayTurnAt, 0, TradingSession::kClockMinutes)), m_turnedDay(tradingDay)
{
}

double SessionClock::elapsed() const
{
    double minutes = double(m_stepped);
    if (!frozen()) {
        const double now = m_now();
        if (m_origin < 0)
            m_origin = now;
        // A source that runs backwards past the origin counts as no time passed.
        minutes += std::max(0.0, now - m_origin) / m_secondsPerMinute;
    }
    return minutes;
}

SessionClock::Position SessionClock::position() const
{
    const double at = m_start + elapsed();
    if (m_turnAt == 0)
        return { 0, std::min(at, double(TradingSession::kClockMinutes)) };
    // A clock started past the turn's minute finishes that first day.
    const double firstTurn = std::max(m_turnAt, m_start) + 1.0;
    if (at < firstTurn)
        return { 0, at };
    const double into = at - firstTurn;
    // With a turn at 240 and a start at 1, the first turn comes at 241. At 250 into is 9, giving
    // turn 1, minute 10; at 481 it is 240, giving turn 2, minute 1.
    const double within = std::fmod(into, double(m_turnAt));
    return { 1 + std::llround((into - within) / m_turnAt), 1 + within };
}

int32_t SessionClock::tradingDay() const
{
    const int64_t turns = position().turns;
    // The cached day only walks forward, so a smaller turn count starts again from the first day.
    if (turns < m_turns) {
        m_turns = 0;
        m_turnedDay = m_tradingDay;
    }
    for (; m_turns < turns; ++m_turns)
        m_turnedDay = nextTradingDay(m_turnedDay);
    return m_turnedDay;
}

int SessionClock::minutesOpen() const
{
    return std::min(clockMinute(), MarketData::kMinutes);
}

int SessionClock::clockMinute() const
{
    return int(position().minute);
}

void SessionClock::step(int minutes)
{
    // A clock that turns its days runs on for ever; one that does not stops at its last minute.
    const int64_t most = m_turnAt ? int64_t(1) << 40 : TradingSession::kClockMinutes;
    // Negative steps are ignored.
    m_stepped = std::clamp(m_stepped + std::max(0, minutes), int64_t(0), most);
}

double SessionClock::secondsToTurn() const
{
    // -1 means no turn will come by itself, as distinct from 0, a turn due now.
    if (frozen() || m_turnAt == 0)
        return -1;
    const double at = m_start + elapsed();
    const double next = std::max(m_turnAt, m_start) + 1.0 + double(position().turns) * m_turnAt;
    return std::max(0.0, next - at) * m_secondsPerMinute;
}

int32_t SessionClock::timeOfDay() const
{
    const double open = std::min(position().minute, double(MarketData::kMinutes));
    const int minutes = int(open);
    // The close is the day's last moment; before it, the seconds run on within the minute.
    const int seconds = minutes >= MarketData::kMinutes ? 0 : int((open - minutes) * 60);
    // Session minutes count from 1 and bars from 0: position 2.5 gives the time of bar 1 plus 30
    // seconds.
    return MarketData::timeOfMinute(minutes - 1) * 100 + seconds;
}

double SessionClock::moment() const
{
    const int32_t time = timeOfDay();
    const int32_t day = tradingDay();
    fnd::DateComponents c;
    c.year = day / 10000;
    c.month = day / 100 % 100;
    c.day = day % 100;
    c.hour = time / 10000;
    c.minute = time / 100 % 100;
    c.second = time % 100;
    return fnd::Dates::fromComponents(c);
}

int32_t tradingDayAt(double seconds)
{
    int64_t day = MarketData::dayNumber(fnd::Dates::ymd(seconds));
    // A weekday is returned unchanged; a Sunday goes back to Friday.
    while (!MarketData::isWeekday(MarketData::dateOf(day)))
        --day;
    return MarketData::dateOf(day);
}

int32_t nextTradingDay(int32_t date)
{
    // Starting one day later makes the result strictly after date, so Friday leads to Monday.
    int64_t day = MarketData::dayNumber(date) + 1;
    while (!MarketData::isWeekday(MarketData::dateOf(day)))
        ++day;
    return MarketData::dateOf(day);
}

} // namespace sim
