#pragma once

namespace testing_support {

// How long a test waits for what must come (an answer, an accept, a thread's end). Only a
// failure waits it out, so it is long enough for a sanitized build on a loaded machine.
inline constexpr double kPatienceSeconds = 30;
inline constexpr int kPatienceMs = 30000;

// How long a test waits for what a program's start brings (qel-sim's port file, a fresh qel's
// first chart or home screen): a few seconds alone, past a minute for twenty sanitized test
// programs starting theirs at once on four busy cores.
inline constexpr double kStartSeconds = 240;

// How long a test waits for a qel it stopped to exit: its end, which its own watch bounds at a
// minute, then in a sanitized build the leak check after main returns, which symbolizes what the
// font library keeps: a second on an idle machine, close to a minute on a busy one.
inline constexpr double kExitSeconds = 240;

} // namespace testing_support
