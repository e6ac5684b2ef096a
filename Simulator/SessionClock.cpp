#include "Simulator/SessionClock.h"

#include "Foundation/Dates.h"

#include <algorithm>
#include <cmath>

namespace sim {

SessionClock::SessionClock(std::function<double()> now, int startMinutes, double secondsPerMinute, int32_t tradingDay)
    : m_now(std::move(now)), m_start(std::clamp(startMinutes, 1, TradingSession::kClockMinutes)),
      m_secondsPerMinute(std::max(0.0, secondsPerMinute)), m_tradingDay(tradingDay)
{
}

double SessionClock::sessionMinutes() const
{
    double open = double(m_start + m_stepped);
    if (!frozen()) {
        const double now = m_now();
        if (m_origin < 0)
            m_origin = now;
        open += std::max(0.0, now - m_origin) / m_secondsPerMinute;
    }
    return std::min(open, double(TradingSession::kClockMinutes));
}

int SessionClock::minutesOpen() const
{
    return std::min(clockMinute(), MarketData::kMinutes);
}

int SessionClock::clockMinute() const
{
    return int(sessionMinutes());
}

void SessionClock::step(int minutes)
{
    m_stepped = std::clamp(m_stepped + std::max(0, minutes), 0, TradingSession::kClockMinutes);
}

int32_t SessionClock::timeOfDay() const
{
    const double open = std::min(sessionMinutes(), double(MarketData::kMinutes));
    const int minutes = int(open);
    // The close is the day's last moment; before it, the seconds run on within the minute.
    const int seconds = minutes >= MarketData::kMinutes ? 0 : int((open - minutes) * 60);
    return MarketData::timeOfMinute(minutes - 1) * 100 + seconds;
}

double SessionClock::moment() const
{
    const int32_t time = timeOfDay();
    fnd::DateComponents c;
    c.year = m_tradingDay / 10000;
    c.month = m_tradingDay / 100 % 100;
    c.day = m_tradingDay % 100;
    c.hour = time / 10000;
    c.minute = time / 100 % 100;
    c.second = time % 100;
    return fnd::Dates::fromComponents(c);
}

int32_t tradingDayAt(double seconds)
{
    int64_t day = MarketData::dayNumber(fnd::Dates::ymd(seconds));
    while (!MarketData::isWeekday(MarketData::dateOf(day)))
        --day;
    return MarketData::dateOf(day);
}

} // namespace sim
