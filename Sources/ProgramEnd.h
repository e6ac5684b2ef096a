#pragma once

#include <functional>
#include <memory>

class DataEngine;
class Qel_IphoneAppDelegate;

// How qel ends, whatever ends it: a signal, the window's close, the logged-in-elsewhere exit or
// a fatal start-up error. Every such path returns ProgramEnd::finish from main.
namespace ProgramEnd {

// SIGINT, SIGTERM and SIGHUP stop the main loop. A thread of its own takes them with sigwait, so
// no work happens in a signal handler; from the first stop signal, or from the start of the end
// on the main thread, it watches the end in spans of 10 s: when the end took none of its steps
// and finished no write in a span (it is stuck), or after the third, it ends at once, with the
// end's status once the user data is saved, kNotSaved when its save failed, else status 1. A
// slow end that goes on is not cut short before then; a write under way (on the main thread or
// the save writer's) is waited for until the end has lasted 60 s, then given up (kNotSaved, the
// file named, said as the disk holds it: the old file whole, or the new one in place but not
// flushed): no end lasts longer than that from its start. A second stop signal during the end ends the process at once, saying what is not
// saved (kNotSaved while a write is under way or before the end's save).
// Call before any other thread starts; false (and no signal caught) when the thread cannot be
// started.
bool catchStopSignals();
// Main is about to return: the watching thread is stopped and joined.
void ended();

// The ordered end, run once: the user data is saved first (a file that could not be saved is
// named on stderr with the reason, and a status of 0 becomes kNotSaved), then both socket threads stop and
// are waited for (no byte reaches an engine once this has begun), then the market engine, when
// one was made, is released. The status for main to return. When a socket thread does not let go
// in time, the process ends here with the status, so that nothing the thread still uses is
// destroyed under it.
int finish(int status, DataEngine* market);

// The shell's end once its loop is over, whatever ended it: the termination step when it has not
// run, finish, then releaseShell; after the main thread's own work ran out of memory (runGuarded),
// the process ends once finish is over, nothing of the shell taken down.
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
// The window system refused one of the window's requests (the window destroyed by another
// program, say): the ordered end, with this status.
constexpr int kWindowError = 4;
// A thread or a large block the program needed could not be had: the ordered end, this status.
constexpr int kOutOfResources = 5;
// A file of the user data could not be saved at the end (a full disk, a folder closed to us, a
// write that never finished): each is named on stderr with the reason.
constexpr int kNotSaved = 6;

// Runs the program's loop (or the start's work before it); what it or any of the program's
// threads needed and the system could not give (memory, a thread) ends the loop with a message
// and kOutOfResources, so that the ordered end still runs, never abort.
int runGuarded(const std::function<int()>& run);
// Memory or a thread lacking where nothing of the program's can take it (in a destructor, under
// a library's call, in the first steps of main or in the end itself) is said as any other and
// ends the process at once with kOutOfResources: nothing would be left in order to end it in
// order. The files keep their last saves. The exception the terminate finds under way decides,
// whatever the compiler and however the C++ runtime is linked: a size read wrong
// (std::bad_array_new_length) or another exception is a fault of the program and aborts as ever.
// A terminate for another cause while such a failure is being handled (a thread left joinable in
// its handler) ends as the failure does: it cannot be told from one that met a step that may not
// throw. Installed before anything else of the program runs.
void endAtOnceOnUncaughtFailure();
// Main thread: says a failure some thread handed over (base::handOverFailure), the first one
// only; whether there was one. The status is then kOutOfResources.
bool sayHandedFailure();

// One step of the end is done: the watch counts it as the end going on.
void endStep();

// Tests: the watch's end calls this in place of ending the process; passDeadlineForTests makes
// one span pass now and returns once the watch has looked at it (or the end is over);
// resetForTests makes a new end possible.
void setDeadlineExitForTests(std::function<void(int)> exit);
void passDeadlineForTests();
void resetForTests();
// Tests: runs where the display-lost exit makes its leak check, once the end is over.
void setExitCheckForTests(void (*check)());

} // namespace ProgramEnd
