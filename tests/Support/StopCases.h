#pragma once

#include <utility>

namespace testing_support {

// The waits a socket thread can be in when it is told to stop.
enum class StopDuring { Idle, Pause, Connect, Handshake };

inline constexpr std::pair<const char*, StopDuring> kStopCases[] = {
    { "connected and idle", StopDuring::Idle },
    { "between connection attempts", StopDuring::Pause },
    { "inside a connect", StopDuring::Connect },
    { "in a proxy's handshake", StopDuring::Handshake },
};

} // namespace testing_support
