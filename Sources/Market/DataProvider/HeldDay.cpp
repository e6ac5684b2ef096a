#include "Market/DataProvider/HeldDay.h"

#include "Foundation/Dates.h"
#include "Util/TradingSession.h"

void HeldDay::loaded(uint64_t connection, double moment, const std::string& security)
{
    m_loaded = true;
    m_disowned = false;
    m_connection = connection;
    m_moment = moment;
    m_security = security;
    m_quotedSince = false;
    m_dayQuote.reset();
    // A quote asked with the series is answered before it.
    if (m_lastQuote && m_lastQuote->connection == connection && m_lastQuote->security == security)
        m_dayQuote = m_lastQuote->mark;
}

void HeldDay::continued(uint64_t connection, double moment)
{
    if (!m_loaded || connection != m_connection)
        return;
    m_moment = moment;
    // The day moved on: the quote held with it is no longer its close.
    m_dayQuote.reset();
}

bool HeldDay::quoted(uint64_t connection, const std::string& security, QuoteMark mark, bool watched)
{
    // A day's volume only grows: less than the last quote's since the day was loaded, on its
    // connection, is another day's (a quote before the load may be of the day before it). Not
    // since the last answer: a refresh asks the quote with every increment, which would never
    // leave a quote before the next one.
    const bool fell = m_quotedSince && m_lastQuote && m_lastQuote->connection == connection
        && m_lastQuote->security == security && mark.volume < m_lastQuote->mark.volume;
    m_lastQuote = Heard { connection, security, mark };
    if (!m_loaded || connection != m_connection || security != m_security)
        return false;
    m_quotedSince = true;
    if (m_disowned)
        return false;
    if (fell) {
        m_disowned = true;
        return true;
    }
    if (!watched)
        return false;
    if (!m_dayQuote) {
        m_dayQuote = mark;
        return false;
    }
    if (mark == *m_dayQuote)
        return false;
    m_disowned = true;
    return true;
}

bool HeldDay::outlived(uint64_t connection, double now, int opensAt) const
{
    if (!m_loaded)
        return false;
    return m_disowned || connection != m_connection || now >= nextOpen(m_moment, opensAt);
}

double HeldDay::nextOpen(double moment, int opensAt)
{
    fnd::DateComponents day = fnd::Dates::components(moment);
    day.hour = opensAt / 60;
    day.minute = opensAt % 60;
    day.second = 0;
    double open = fnd::Dates::fromComponents(day);
    for (;;) {
        if (open > moment && TradingSession::opensOn(fnd::Dates::components(open).weekday))
            return open;
        ++day.day;  // carries into the next month or year
        open = fnd::Dates::fromComponents(day);
    }
}
