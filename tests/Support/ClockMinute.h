#pragma once

#include "Simulator/TradingSession.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace testing_support {

// qel-sim's clock minute of a time of day (1 = 09:30, 241 = 15:00, on by the minute past it).
inline int clockMinuteAt(int32_t hhmm)
{
    for (int k = 1; k <= sim::TradingSession::kClockMinutes; ++k)
        if (sim::TradingSession::clockTime(k) == hhmm)
            return k;
    ADD_FAILURE() << hhmm;
    return 1;
}

} // namespace testing_support
