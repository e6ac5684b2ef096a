#pragma once

// How long a test waits, one figure per kind of wait. Only a failure waits one out, so each is
// long enough for a sanitized build with twenty test programs at once on four busy cores; and
// each is fitted to what it waits for, so that a fault fails its own case in its own time and
// the rest of the program still runs. Only a program's start (and its exit) is given minutes.
namespace testing_support {

// What must happen at once, with nothing awaited: a pass of an event loop whose work is at hand
// (a timer due, work deferred). Only the scheduler delays it, a fraction of a second on busy
// cores; a wait it is told from lasts several times this.
inline constexpr double kAtOnceSeconds = 5;

// What must come (an answer, an accept, a thread's end, a screen's requests answered by a
// qel-sim on loopback): milliseconds alone, seconds under load.
inline constexpr double kPatienceSeconds = 30;
inline constexpr int kPatienceMs = 30000;

// Megabytes through a small window a pass of a loop at a time (qel-sim's server loop writing
// 8 MB to a peer that reads 64 KB at once): seconds alone, past half a minute seen with twenty
// sanitized programs at once on four busy cores.
inline constexpr double kBulkSeconds = 120;

// A port qel-sim listened on, held after qel-sim stopped by the program's end of a connection
// qel-sim closed first, until the program's socket thread has read the close and closed its end
// too: at once alone, seconds under load. A qel-sim started again on the port waits this long
// for it (its --port-patience), then ends with status 1.
inline constexpr double kPortFreedSeconds = 30;

// How long a test waits for what a program's start brings (qel-sim's port file, a fresh qel's
// first chart or home screen): a few seconds alone, past a minute for twenty sanitized test
// programs starting theirs at once on four busy cores.
inline constexpr double kStartSeconds = 240;

// How long a test waits for a qel it stopped to exit: its end, which its own watch bounds at a
// minute, then in a sanitized build the leak check after main returns, which symbolizes what the
// font library keeps: a second on an idle machine, close to a minute on a busy one.
inline constexpr double kExitSeconds = 240;

} // namespace testing_support
