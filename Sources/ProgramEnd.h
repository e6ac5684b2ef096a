#pragma once

#include <memory>

class DataEngine;
class Qel_IphoneAppDelegate;

// How qel ends, whatever ends it: a signal, the window's close, the logged-in-elsewhere exit or
// a fatal start-up error. Every such path returns ProgramEnd::finish from main.
namespace ProgramEnd {

// SIGINT and SIGTERM stop the main loop. A thread of its own takes them with sigwait, so no
// work happens in a signal handler. Call before any other thread starts.
void catchStopSignals();

// The ordered end, run once: the signal thread and both socket threads stop and are waited for
// (no byte reaches an engine once this has begun), then the market engine, when one was made,
// is released, which saves the user data once. The status for main to return. When a socket
// thread does not let go in time, the process ends here with the status, so that nothing the
// thread still uses is destroyed under it.
int finish(int status, DataEngine* market);

// The shell's end once its loop is over, whatever ended it: the termination step when it has not
// run, finish, then releaseShell.
int endShell(int status, std::unique_ptr<Qel_IphoneAppDelegate> app);

// The shell taken down in that order, the delegate with its navigation stack, the screen
// registries, then the engines with their threads, so that the process holds no trace of it and
// a new shell starts as in a fresh process. Main thread.
void releaseShell(std::unique_ptr<Qel_IphoneAppDelegate> app);
// Its last step: both engines, which nothing may observe any more.
void releaseEngines();

// The display went away under the window: a message, finish (the user data saved), and the
// process ends with kDisplayLost at once, as nothing that draws can be taken down any more.
constexpr int kDisplayLost = 3;
[[noreturn]] void displayLost();

} // namespace ProgramEnd
