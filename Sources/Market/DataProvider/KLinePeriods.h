#pragma once

#include <cstdint>

// The period of one bar. The value travels unchanged: it is the type byte of the K-line request
// and the argument of the indicator computations.
enum KLineCycle : int {
    kCycleMin1 = 1,
    kCycleMin5 = 2,
    kCycleMin15 = 3,
    kCycleMin30 = 4,
    kCycleMin60 = 5,
    kCycleUnused = 6,  // no bar offers it
    kCycleDay = 7,
    kCycleWeek = 8,
    kCycleMonth = 9,
};

// A full chart's worth of bars: what a screen asks for when it opens a series and the most a
// refresh asks for, so that a chart left open holds what a fresh load would.
inline constexpr int kKLineChartBars = 100;

// Everything the engine, the charts and the screens' period bars need of a period.
struct KLinePeriod {
    int code;           // KLineCycle
    const char* label;  // the bar item's text and the chart's period name
    int item;           // its place on the period bars, -1 none
    uint8_t tagKind;    // the request's tag kind: 0 day, 1 week and month, 2 minutes
    // The trading minutes of one bar of periods 2 to 6; 0: bars are told apart by their dates.
    int16_t minutes;
    // The K-line page refreshes it whatever page the stock screen shows.
    bool refreshedOffPage;
};

inline constexpr KLinePeriod kKLinePeriods[] = {
    { kCycleMin1, "1分钟", 0, 2, 0, true },
    { kCycleMin5, "5分钟", 1, 2, 5, true },
    { kCycleMin15, "15分钟", 2, 2, 15, true },
    { kCycleMin30, "30分钟", 3, 2, 30, true },
    { kCycleMin60, "60分钟", 4, 2, 60, false },
    { kCycleUnused, "", -1, 2, 240, false },
    { kCycleDay, "日K线", 5, 0, 0, false },
    { kCycleWeek, "周K线", 6, 1, 0, false },
    { kCycleMonth, "月K线", 7, 1, 0, false },
};

// The period of a code, or none.
constexpr const KLinePeriod* findKLinePeriod(int code)
{
    for (const KLinePeriod& period : kKLinePeriods)
        if (period.code == code)
            return &period;
    return nullptr;
}

// The place of a period on the bars, -1 for one they do not offer.
constexpr int periodItem(int code)
{
    for (const KLinePeriod& period : kKLinePeriods)
        if (period.code == code)
            return period.item;
    return -1;
}
