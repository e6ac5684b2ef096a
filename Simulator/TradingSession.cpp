/*
 * Converts between clock times and chart minutes for four kinds of market day. The constructor
 * sums the periods once into a table of end indices, and the lookups in both directions read that
 * table. Each kind of day is one shared object, built on the first call of of() and handed out as
 * const. The common clock counts Exchange minutes and yields an hhmm time, which a session then
 * maps to its own minute count.
 */
#include "Simulator/TradingSession.h"

#include <algorithm>

namespace sim {

namespace {

constexpr TradingPeriod kExchange[] = { { 930, 1130 }, { 1300, 1500 } };
constexpr TradingPeriod kHongKong[] = { { 930, 1200 }, { 1330, 1600 } };
constexpr TradingPeriod kFinancialFutures[] = { { 915, 1130 }, { 1300, 1515 } };
// No day of round hours has the 201 minutes the client gives this market after its opening
// minute: the exchange's morning and the first 81 minutes of its afternoon.
constexpr TradingPeriod kMetalFutures[] = { { 930, 1130 }, { 1300, 1421 } };

int minutesOf(int32_t hhmm)
{
    return hhmm / 100 * 60 + hhmm % 100;
}

int32_t hhmmOf(int minutes)
{
    return minutes / 60 * 100 + minutes % 60;
}

} // namespace

TradingSession::TradingSession(std::span<const TradingPeriod> periods) : m_periods(periods)
{
    // Starts at 1 for the opening minute: Exchange gets 1 + 120 = 121, then 121 + 120 = 241.
    int end = 1;
    for (size_t i = 0; i < periods.size() && i < std::size(m_ends); ++i) {
        end += minutesOf(periods[i].close) - minutesOf(periods[i].open);
        m_ends[i] = end;
    }
    m_minutes = end;
}

const TradingSession& TradingSession::of(Session session)
{
    static const TradingSession exchange(kExchange), hongKong(kHongKong), financial(kFinancialFutures),
        metals(kMetalFutures);
    switch (session) {
    case Session::HongKong: return hongKong;
    case Session::FinancialFutures: return financial;
    case Session::MetalFutures: return metals;
    case Session::Exchange: break;
    }
    return exchange;
}

int TradingSession::periodOf(int m) const
{
    int i = 0;
    while (i + 1 < int(m_periods.size()) && m >= m_ends[i])
        ++i;
    return i;
}

int TradingSession::periodFirst(int m) const
{
    const int i = periodOf(m);
    return i == 0 ? 0 : m_ends[i - 1];
}

int TradingSession::periodLast(int m) const
{
    return m_ends[periodOf(m)] - 1;
}

int32_t TradingSession::timeOfMinute(int m) const
{
    const int i = periodOf(m);
    // Exchange minute 121 opens the second period: 121 - 121 + 1 = 1, so 13:01, while minute 120
    // is still 11:30.
    const int into = i == 0 ? m : m - m_ends[i - 1] + 1;
    return hhmmOf(minutesOf(m_periods[size_t(i)].open) + into);
}

int TradingSession::minutesAt(int32_t hhmm) const
{
    const int now = minutesOf(hhmm);
    int count = 0;
    for (size_t i = 0; i < m_periods.size(); ++i) {
        const int open = minutesOf(m_periods[i].open), close = minutesOf(m_periods[i].close);
        if (now >= close) {
            // Kept through the break: 12:00 on Exchange stays at 121.
            count = m_ends[i];
            continue;
        }
        // The first period's opening minute is stamped at its opening time, a later one's first
        // minute a minute after.
        if (now >= open)
            count = (i == 0 ? 1 : count) + now - open;
        break;
    }
    return std::clamp(count, 1, m_minutes);
}

int32_t TradingSession::clockTime(int k)
{
    const TradingSession& exchange = of(Session::Exchange);
    k = std::clamp(k, 1, kClockMinutes);
    if (k <= exchange.minutes())
        return exchange.timeOfMinute(k - 1);
    // Past 15:00 the clock runs on without a break: 301 - 241 = 60 minutes, so 16:00.
    return hhmmOf(minutesOf(1500) + k - exchange.minutes());
}

} // namespace sim
