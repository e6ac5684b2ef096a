#pragma once

namespace testing_support {

// The one moment every test stands at, whatever the machine's date and time: qel-sim's trading
// day and session minute (frozen there unless a test steps it), and the client's clock pinned to
// the same (QEL_NOW, set by the test main for the program and every process it starts). A Friday;
// the session's 100th minute is 11:09 Beijing time.
inline constexpr const char* kTradingDay = "2026-12-11";
inline constexpr int kSessionMinute = 100;
inline constexpr const char* kTradingMoment = "2026-12-11 11:09:00";

} // namespace testing_support
