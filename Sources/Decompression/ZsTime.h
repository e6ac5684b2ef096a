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

// The time (HHMM) of a minute index, 0 past the last period.
inline int32_t GetZsTime(uint16_t index, const TradePeriods& periods)
{
    for (int i = 0; i < periods.count && i < TradePeriods::kMaxPeriods; ++i) {
        if (periods.cumulative[i] <= index)
            continue;
        const int32_t m = i == 0 ? index : index - periods.cumulative[i - 1] + 1;
        const int32_t t = periods.start[i] + m;
        return t / 60 % 24 * 100 + t % 60;
    }
    return 0;
}
