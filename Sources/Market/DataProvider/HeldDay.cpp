#include "Market/DataProvider/HeldDay.h"

#include "Foundation/Dates.h"

void HeldDay::loaded(uint64_t connection, double moment)
{
    m_loaded = true;
    m_disowned = false;
    m_connection = connection;
    m_moment = moment;
}

void HeldDay::continued(uint64_t connection, double moment)
{
    if (m_loaded && connection == m_connection)
        m_moment = moment;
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
    if (open <= moment) {
        ++day.day;  // carries into the next month or year
        open = fnd::Dates::fromComponents(day);
    }
    return open;
}
