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

// Minute dates carry no year: they name one moment only while the bars held span less than a
// year, and an answer is told by them only while a good part of the year's round lies free. So a
// minute chart holds the bars of the days after its newest bar's day this many months before.
inline constexpr int kMinuteChartMonths = 11;

struct YearMonth {
    int year, month;  // month 1 to 12
};
// The month the minute charts' reach ends in, for a newest bar of that month.
constexpr YearMonth minuteReachMonth(YearMonth newest)
{
    const int back = newest.month - kMinuteChartMonths;
    return back >= 1 ? YearMonth { newest.year, back } : YearMonth { newest.year - 1, back + 12 };
}
// The day the reach ends at for a newest bar of that day (both yyyymmdd): the same day of the
// month, kMinuteChartMonths before. The bars of the days after it are held.
constexpr int minuteReachDay(int day)
{
    const YearMonth reach = minuteReachMonth({ day / 10000, day / 100 % 100 });
    return reach.year * 10000 + reach.month * 100 + day % 100;
}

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
