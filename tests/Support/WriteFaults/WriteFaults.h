#pragma once

#include <chrono>
#include <string>

// Faults in the system's file calls, for tests only: what a full disk, a folder closed to us or a
// hung network folder does to the saves of one file. The calls themselves (open, openat and
// mkostemp making a file, write, pwrite, fsync, fdatasync, rename, renameat, link, linkat) are
// stood in for, so whichever of them the program writes with, it meets the fault where the system
// would give it.
//
// Linked into a test program (TestWriteFaults), the test sets them through this header; preloaded
// into the qel program (qel-write-faults, LD_PRELOAD), QEL_WRITE_FAULTS sets them at its start:
// comma-separated STEP:WHAT@NAME, WHAT an errno name (ENOSPC, EACCES, EIO), "hold", "holdN" (the
// next N calls only) or "NNNms" (each call slowed by that long), e.g.
// "write:ENOSPC@user.plist,rename:hold@ZQ8Histroyfile.stk"; NAME#N spares the first N calls
// (rename:hold@ZQ8Histroyfile.stk#1: the second save of the history is held); with
// QEL_WRITE_FAULTS_WHILE=FILE they end for good once FILE is gone (a full disk given room again
// while the program runs). A held call prints
// "test: write of PATH held at STEP" on stderr. The preloaded library also takes
// QEL_ABORT_AT_SCREEN=ID: the main loop's next wait after the log line of market screen ID
// aborts, as a library dying in the layout of that screen does; and QEL_HOLD_FONTS=1: the font
// map's creation never returns, as the font library waiting for a thread or memory it will not get.
namespace write_faults {

// The steps of a save: the temporary made beside NAME, its bytes written, flushed, put in place
// as NAME (renamed over it, or linked for a file made once).
enum class Step { Create, Write, Fsync, Rename };

// The calls of that step for the file NAME (its own, or its temporaries') fail with error.
void fail(Step step, const std::string& name, int error);
// ... never return, until release(); with times, only the next that many calls are held.
void hold(Step step, const std::string& name, int times = -1);
// ... each take `each`, as on a slow disk (release() ends the wait of those under way).
void slow(Step step, const std::string& name, std::chrono::milliseconds each);
// True once a call is held, within the seconds given.
bool waitHeld(int seconds);
// The calls held now.
int heldNow();
// Held calls go on; no fault is left.
void release();

// Releases everything when it goes, whatever the test found.
struct Scope {
    Scope() = default;
    ~Scope() { release(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

const char* stepName(Step step);

} // namespace write_faults
