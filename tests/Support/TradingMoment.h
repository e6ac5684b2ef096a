#pragma once

#include "Simulator/SessionClock.h"

#include <array>
#include <cstdint>

namespace testing_support {

// The one moment every test stands at, whatever the machine's date and time: qel-sim's default
// trading day and session minute (frozen there unless a test steps it), and the client's clock
// pinned to the same (QEL_NOW, set by the test main for the program and every process it starts).
inline constexpr int32_t kTradingDate = sim::MarketData::kDefaultTradingDay;
inline constexpr int kSessionMinute = sim::SessionClock::kStartMinutes;

namespace moment_text {

// "yyyy-mm-dd", and with " hh:mm:00" after it when the time (hhmm) is given.
template <size_t N>
constexpr std::array<char, N> of(int32_t date, int32_t time = 0)
{
    std::array<char, N> text {};
    const auto put = [&text](size_t at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + size_t(i)] = char('0' + value % 10);
    };
    put(0, date / 10000, 4);
    text[4] = text[7] = '-';
    put(5, date / 100 % 100, 2);
    put(8, date % 100, 2);
    if (N > 11) {
        text[10] = ' ';
        put(11, time / 100, 2);
        text[13] = text[16] = ':';
        put(14, time % 100, 2);
        put(17, 0, 2);
    }
    return text;
}

inline constexpr auto kDay = of<11>(kTradingDate);
inline constexpr auto kMoment = of<20>(kTradingDate, sim::MarketData::timeOfMinute(kSessionMinute - 1));

} // namespace moment_text

inline constexpr const char* kTradingDay = moment_text::kDay.data();            // "2026-12-11"
inline constexpr const char* kTradingMoment = moment_text::kMoment.data();      // "2026-12-11 11:09:00"

} // namespace testing_support
