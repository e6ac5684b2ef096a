#pragma once

#include "tests/Support/MarketWire.h"

#include <string>

namespace testing_support {

// HHMM of minute i of a Shanghai day (the morning from 9:30, the afternoon from 13:00).
inline int32_t shanghaiMinuteTime(int i)
{
    const int of = i < 121 ? 9 * 60 + 30 + i : 13 * 60 + (i - 120);
    return of / 60 * 100 + of % 60;
}

// The market server's answers that open a stock's day, as it sends them: the static data
// (2939), the quote (2203) and the first `minutes` minutes (2201) around a close of 10.00.
inline Bytes staticAnswer(const std::string& code, const std::string& name)
{
    Bytes s;
    putString(s, code);
    putString(s, name);
    put8(s, 1);
    put8(s, 2);
    put16(s, 100);
    for (int32_t v : { 1000, 1100, 900, 0, 0 })
        put32(s, v);
    return s;
}

inline Bytes quoteAnswer()
{
    Bytes d;
    for (int32_t v : { 1012, 0, 0, 1030, 990, 1000, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0 })
        put32(d, v);
    return d;
}

// From minute `from` on: an increment's records.
inline Bytes minutesAnswer(int minutes, int from = 0)
{
    Bytes m;
    for (int32_t v : { 1000, 0, 0 })
        put32(m, v);
    put8(m, 0);
    put8(m, 0);
    put32(m, 0);
    put16(m, minutes);
    for (int i = from; i < from + minutes; ++i)
        for (int32_t v : { shanghaiMinuteTime(i), 1000 + i % 20, 100 * (i + 1), 1005 })
            put32(m, v);
    return m;
}

} // namespace testing_support
