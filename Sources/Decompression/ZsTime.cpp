/*
 * Parses the trading periods of a minute answer and derives from them the running minute totals
 * and opening minutes by which GetZsTime turns a minute index into a clock time.
 */
#include "Decompression/ZsTime.h"

#include "Foundation/ByteReader.h"

bool ReadTradePeriods(const uint8_t* data, size_t length, TradePeriods& periods)
{
    periods = TradePeriods {};
    fnd::ByteReader r(data, length);
    r.u16();
    const uint16_t count = r.u16();
    const int used = count < TradePeriods::kMaxPeriods ? count : TradePeriods::kMaxPeriods;
    for (int i = 0; i < used; ++i) {
        periods.open[i] = r.u16();
        periods.close[i] = r.u16();
    }
    if (!r.ok()) {
        periods = TradePeriods {};
        return false;
    }
    periods.count = used;
    MakeCumulativeMinutes(periods);
    return true;
}

void MakeCumulativeMinutes(TradePeriods& periods)
{
    int32_t total = 0;
    for (int i = 0; i < periods.count && i < TradePeriods::kMaxPeriods; ++i) {
        const int32_t openHour = periods.open[i] / 100, openMinute = periods.open[i] % 100;
        int32_t closeHour = periods.close[i] / 100;
        const int32_t closeMinute = periods.close[i] % 100;
        if (periods.close[i] < periods.open[i])
            closeHour += 24;
        // Closing at 0230 after opening at 2100 counts as hour 26, so the length is 330. Periods
        // 0930-1130 and 1300-1500 give the totals 121 and 241: the extra one is the opening minute
        // itself, as index 0 is 0930.
        const int32_t length = (closeHour - openHour) * 60 + closeMinute - openMinute;
        // The table is 16-bit on the wire's side too; a lying period wraps rather than overflows.
        total = static_cast<int16_t>(i == 0 ? length + 1 : length + total);
        periods.cumulative[i] = static_cast<int16_t>(total);
        periods.start[i] = openHour * 60 + openMinute;
    }
}
