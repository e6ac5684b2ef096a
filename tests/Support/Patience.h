#pragma once

namespace testing_support {

// How long a test waits for what must come (an answer, an accept, a thread's end). Only a
// failure waits it out, so it is long enough for a sanitized build on a loaded machine.
inline constexpr double kPatienceSeconds = 30;
inline constexpr int kPatienceMs = 30000;

} // namespace testing_support
