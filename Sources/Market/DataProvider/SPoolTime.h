#pragma once

#include "Util/FormatText.h"

#include <cstdint>

// The packed minute time of a stock-pool entry: minute in bits 0-5, hour 6-10, day 11-15, month
// 16-19 and a 12-bit unsigned year in 20-31. Its texts are compared with "%d" texts of chart
// dates and times character for character.
struct SPoolTime {
    static int minute(int32_t t) { return int(uint32_t(t) & 0x3F); }
    static int hour(int32_t t) { return int((uint32_t(t) >> 6) & 0x1F); }
    static int day(int32_t t) { return int((uint32_t(t) >> 11) & 0x1F); }
    static int month(int32_t t) { return int((uint32_t(t) >> 16) & 0xF); }
    static int year(int32_t t) { return int((uint32_t(t) >> 20) & 0xFFF); }
    static int32_t pack(int year, int month, int day, int hour, int minute)
    {
        return int32_t((uint32_t(year & 0xFFF) << 20) | (uint32_t(month & 0xF) << 16) | (uint32_t(day & 0x1F) << 11)
                       | (uint32_t(hour & 0x1F) << 6) | uint32_t(minute & 0x3F));
    }

    // MM/DD HH:MM
    static FormatText inPoolTime(int32_t t);
    // YYYYMMDD without separators, as "%d" of that number.
    static FormatText date(int32_t t);
    // HHMM as "%d" of that number: no leading zero.
    static FormatText time(int32_t t);
};
