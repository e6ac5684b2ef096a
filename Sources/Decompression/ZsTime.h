#pragma once

#include <cstddef>
#include <cstdint>

// The trading periods of a compressed minute answer, with the cumulative minute table that maps a
// minute index to its period.
struct TradePeriods {
    static constexpr int kMaxPeriods = 8;

    int32_t count { 0 };
    uint16_t open[kMaxPeriods] {};   // HHMM
    uint16_t close[kMaxPeriods] {};  // HHMM
    int16_t cumulative[kMaxPeriods] {};
    int32_t start[kMaxPeriods] {};   // opening time in minutes: hour × 60 + minute
};

// Reads the table (u16 unread, u16 count, count × (u16 open, u16 close)); only the first 8
// periods are used. False when the table is shorter than the periods it uses.
bool ReadTradePeriods(const uint8_t* data, size_t length, TradePeriods& periods);

// Fills `cumulative` from the periods: period 0's length + 1, then each period's length added.
void MakeCumulativeMinutes(TradePeriods& periods);

// The time (HHMM) of a minute index inside period i.
inline int32_t ZsTimeInPeriod(int i, uint16_t index, const TradePeriods& periods)
{
    const int32_t m = i == 0 ? index : index - periods.cumulative[i - 1] + 1;
    const int32_t t = periods.start[i] + m;
    return t / 60 % 24 * 100 + t % 60;
}

// The time (HHMM) of a minute index, 0 past the last period.
inline int32_t GetZsTime(uint16_t index, const TradePeriods& periods)
{
    for (int i = 0; i < periods.count && i < TradePeriods::kMaxPeriods; ++i)
        if (periods.cumulative[i] > index)
            return ZsTimeInPeriod(i, index, periods);
    return 0;
}

// GetZsTime for indexes that mostly grow, as an expansion asks for them: the period moves on
// with the index instead of being searched from the first one. A period passed over had its
// cumulative entry at or below an earlier index, so it stays passed while the index grows; a
// smaller index (a 16-bit wrap) starts again from the first period.
class RunningZsTime {
public:
    explicit RunningZsTime(const TradePeriods& periods) : m_periods(periods) {}

    int32_t operator()(uint16_t index)
    {
        if (index < m_last)
            m_period = 0;
        m_last = index;
        const int count = m_periods.count < TradePeriods::kMaxPeriods ? m_periods.count : TradePeriods::kMaxPeriods;
        while (m_period < count && m_periods.cumulative[m_period] <= index)
            ++m_period;
        return m_period < count ? ZsTimeInPeriod(m_period, index, m_periods) : 0;
    }

private:
    const TradePeriods& m_periods;
    int m_period { 0 };
    uint16_t m_last { 0 };
};
