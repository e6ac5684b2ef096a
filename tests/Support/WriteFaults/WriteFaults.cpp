// The stand-ins come first in the symbol search (the test program, or the preloaded library), and
// pass each call on to the next definition (the sanitizer's, else the C library's).
#undef _FORTIFY_SOURCE
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include "tests/Support/WriteFaults/WriteFaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <stdio.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace write_faults {

namespace {

// One planned fault. meet reads error first, then slowMs, then times, so with error and slowMs
// both 0 the fault is a hold.
struct Fault {
    Step step;
    std::string name;
    int error;  // 0: held (or slowed)
    // Calls that go through before the fault begins.
    int spared { 0 };
    // Calls held before the fault ends; -1: every one.
    int times { -1 };
    // Slowed rather than held: each call takes this long, as on a slow disk.
    int slowMs { 0 };
};

// State shared by the threads making file calls and the test that steers them. The mutex guards
// the list and both numbers. A waiting call remembers the generation it began in and goes on once
// that differs, so a release frees the calls then waiting but not one held by a fault set later.
struct Faults {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Fault> list;
    int held { 0 };
    unsigned long generation { 0 };
};

Faults& faults()
{
    // Made at first use, so it is ready for fromEnvironment, which may run before this file's own
    // dynamic initialization. It is never deleted, so file calls made while the program exits
    // still find a live mutex.
    static auto* f = new Faults();
    return *f;
}

// Lets calls pass without the lock while no fault is set. It is set after a fault is in the list
// and cleared by release or by the end of faultsWhile.
std::atomic<bool> any { false };
// QEL_WRITE_FAULTS_WHILE: the faults end for good once this file is gone.
const char* faultsWhile = nullptr;

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// NAME itself, or a temporary of its saves (".qel-tmp-NAME-XXXXXX").
bool names(std::string_view path, const std::string& name)
{
    const size_t slash = path.rfind('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (base == name)
        return true;
    constexpr std::string_view prefix = ".qel-tmp-";
    // For "user.plist" the prefix takes 9 characters and the name 10, so base[19] must be '-' and
    // the size must exceed 20. ".qel-tmp-user.plist-XXXXXX" has 26 and matches. The size test
    // comes first and keeps the index in range.
    return base.size() > prefix.size() + name.size() + 1 && base.starts_with(prefix)
        && base.substr(prefix.size(), name.size()) == name && base[prefix.size() + name.size()] == '-';
}

// A descriptor carries no name, so the path is read back from the link the kernel keeps for it.
// readlink adds no terminator, hence the length n. On failure the result is empty, which meet lets
// through.
std::string pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

void say(const std::string& text)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write realWrite = next<Write>("write");
    realWrite(2, text.data(), text.size());
}

// The fault the call of step on path meets: -1 with errno set for a failure, else 0 (after a
// hold, once released).
int meet(Step step, std::string_view path)
{
    if (!any.load() || path.empty())
        return 0;
    // Checked at each call while faults are on. Clearing any makes the end lasting even if the
    // file comes back. Calls already waiting are not woken here, since the generation stays as it
    // is.
    if (faultsWhile && ::access(faultsWhile, F_OK) != 0) {
        any = false;
        return 0;
    }
    Faults& f = faults();
    std::unique_lock lock(f.mutex);
    // Faults are tried in the order they were added, and the first that applies decides the call.
    for (Fault& fault : f.list) {
        if (fault.step != step || !names(path, fault.name))
            continue;
        // With "#1" the first matching call lowers this to 0 and passes, and the second meets the
        // fault. A spared call returns at once, so later faults in the list do not see it.
        if (fault.spared > 0) {
            --fault.spared;
            return 0;
        }
        if (fault.error) {
            errno = fault.error;
            return -1;
        }
        if (fault.slowMs > 0) {
            // The wait gives up the mutex, so other threads' calls go on meanwhile. It ends at the
            // deadline or when release changes the generation, whichever is first, and the caller
            // then makes the real call.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(fault.slowMs);
            const unsigned long generation = f.generation;
            f.changed.wait_until(lock, until, [&f, generation] { return f.generation != generation; });
            return 0;
        }
        // A hold whose calls are used up stays in the list but steps aside for later faults. The
        // default of -1 is neither 0 nor above it, so it does not run out.
        if (fault.times == 0)
            continue;
        if (fault.times > 0)
            --fault.times;
        // The lock is kept from this message until the wait begins. A test that reacts to the
        // message by calling release therefore blocks until this call is waiting, and the wake-up
        // cannot be missed.
        say("test: write of " + std::string(path) + " held at " + stepName(step) + "\n");
        const unsigned long generation = f.generation;
        ++f.held;
        // Wakes waitHeld, which sleeps on the same condition variable.
        f.changed.notify_all();
        // release clears the list while this waits, which destroys the fault. Nothing after the
        // wait may touch it.
        f.changed.wait(lock, [&f, generation] { return f.generation != generation; });
        --f.held;
        return 0;
    }
    return 0;
}

int meetFd(Step step, int fd)
{
    // Testing any first spares each write and flush the readlink while no fault is set.
    return any.load() ? meet(step, pathOf(fd)) : 0;
}

int errorNamed(std::string_view name)
{
    static constexpr std::pair<std::string_view, int> kErrors[] = {
        { "ENOSPC", ENOSPC }, { "EACCES", EACCES }, { "EIO", EIO }, { "EPERM", EPERM }, { "EROFS", EROFS },
    };
    for (auto [text, error] : kErrors)
        if (text == name)
            return error;
    return EIO;
}

// QEL_WRITE_FAULTS, read when the library is loaded.
__attribute__((constructor)) void fromEnvironment()
{
    const char* value = std::getenv("QEL_WRITE_FAULTS");
    if (!value)
        return;
    faultsWhile = std::getenv("QEL_WRITE_FAULTS_WHILE");
    std::string_view rest(value);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const size_t colon = item.find(':');
        const size_t at = item.find('@');
        if (colon == std::string_view::npos || at == std::string_view::npos || at < colon)
            continue;
        const std::string_view stepText = item.substr(0, colon);
        const std::string_view what = item.substr(colon + 1, at - colon - 1);
        std::string_view nameText = item.substr(at + 1);
        int spared = 0;
        if (const size_t hash = nameText.find('#'); hash != std::string_view::npos) {
            spared = std::atoi(std::string(nameText.substr(hash + 1)).c_str());
            nameText = nameText.substr(0, hash);
        }
        // A step word that matches none of the four leaves the fault on Write.
        Step step = Step::Write;
        for (Step s : { Step::Create, Step::Write, Step::Fsync, Step::Rename })
            if (stepText == stepName(s))
                step = s;
        Fault fault { step, std::string(nameText), 0, spared };
        // "hold", "holdN" (the next N calls), "NNNms" (each call slowed), or an errno name.
        if (what.starts_with("hold")) {
            // Bare "hold" keeps times at -1, without limit, while "hold2" gives 2.
            if (what.size() > 4)
                fault.times = std::atoi(std::string(what.substr(4)).c_str());
        } else if (what.ends_with("ms")) {
            // "200ms" gives 200. The floor of 1 matters: with slowMs 0 and error 0, meet would
            // take the fault for a hold.
            fault.slowMs = std::max(1, std::atoi(std::string(what.substr(0, what.size() - 2)).c_str()));
        } else {
            fault.error = errorNamed(what);
        }
        std::lock_guard lock(faults().mutex);
        faults().list.push_back(std::move(fault));
        any = true;
    }
}

} // namespace

// These words are both what QEL_WRITE_FAULTS is matched against and what the held message prints,
// so changing one changes both.
const char* stepName(Step step)
{
    switch (step) {
    case Step::Create: return "create";
    case Step::Write: return "write";
    case Step::Fsync: return "fsync";
    case Step::Rename: return "rename";
    }
    return "?";
}

void fail(Step step, const std::string& name, int error)
{
    std::lock_guard lock(faults().mutex);
    // An error of 0 would mean a hold, so it becomes EIO.
    faults().list.push_back({ step, name, error ? error : EIO });
    any = true;
}

void hold(Step step, const std::string& name, int times)
{
    std::lock_guard lock(faults().mutex);
    Fault fault { step, name, 0 };
    fault.times = times;
    faults().list.push_back(std::move(fault));
    any = true;
}

void slow(Step step, const std::string& name, std::chrono::milliseconds each)
{
    std::lock_guard lock(faults().mutex);
    Fault fault { step, name, 0 };
    // At least 1, because 0 would turn the slow fault into an endless hold.
    fault.slowMs = std::max(1, int(each.count()));
    faults().list.push_back(std::move(fault));
    any = true;
}

// Returns at once if a call is already held, and false when the time runs out. It counts held
// calls of all files and steps together.
bool waitHeld(int seconds)
{
    Faults& f = faults();
    std::unique_lock lock(f.mutex);
    return f.changed.wait_for(lock, std::chrono::seconds(seconds), [&f] { return f.held > 0; });
}

int heldNow()
{
    std::lock_guard lock(faults().mutex);
    return faults().held;
}

// The list, generation and flag change under one lock. A call that saw any as true but had not yet
// got the lock then finds an empty list and passes. Released calls lower held as they wake, so
// heldNow may stay above 0 for a moment.
void release()
{
    Faults& f = faults();
    {
        std::lock_guard lock(f.mutex);
        f.list.clear();
        ++f.generation;
        any = false;
    }
    f.changed.notify_all();
}

} // namespace write_faults

using write_faults::Step;

extern "C" {

ssize_t write(int fd, const void* bytes, size_t count)
{
    using Call = ssize_t (*)(int, const void*, size_t);
    static const Call real = write_faults::next<Call>("write");
    // Descriptors 0 to 2 are left out, so the program's own output meets no fault. On -1 errno is
    // already set and no bytes are written. After a hold or a slow wait the real write still
    // happens.
    if (fd > 2 && write_faults::meetFd(Step::Write, fd) < 0)
        return -1;
    return real(fd, bytes, count);
}

int fsync(int fd)
{
    using Call = int (*)(int);
    static const Call real = write_faults::next<Call>("fsync");
    if (write_faults::meetFd(Step::Fsync, fd) < 0)
        return -1;
    return real(fd);
}

int fdatasync(int fd)
{
    using Call = int (*)(int);
    // Shares Step::Fsync with fsync, so one fault covers either way of flushing, and both count
    // against the same spared and times.
    static const Call real = write_faults::next<Call>("fdatasync");
    if (write_faults::meetFd(Step::Fsync, fd) < 0)
        return -1;
    return real(fd);
}

int rename(const char* from, const char* to)
{
    using Call = int (*)(const char*, const char*);
    static const Call real = write_faults::next<Call>("rename");
    // The target is matched, since it bears the saved file's name. A null target goes to the real
    // call, as a string_view cannot be built from one.
    if (to && write_faults::meet(Step::Rename, to) < 0)
        return -1;
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    using Call = int (*)(int, const char*, int, const char*);
    static const Call real = write_faults::next<Call>("renameat");
    // The directory descriptors need no resolving, because names compares just the last component
    // of the path.
    if (to && write_faults::meet(Step::Rename, to) < 0)
        return -1;
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    using Call = int (*)(int, const char*, int, const char*, unsigned);
    static const Call real = write_faults::next<Call>("renameat2");
    if (to && write_faults::meet(Step::Rename, to) < 0)
        return -1;
    return real(fromDir, from, toDir, to, flags);
}

// A file made once (createData) is put into place with a link rather than a rename.
int link(const char* from, const char* to)
{
    using Call = int (*)(const char*, const char*);
    static const Call real = write_faults::next<Call>("link");
    // Counts as the rename step, so a fault on putting a file in place holds for linked files too.
    if (write_faults::meet(Step::Rename, to) < 0)
        return -1;
    return real(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    using Call = int (*)(int, const char*, int, const char*, int);
    static const Call real = write_faults::next<Call>("linkat");
    if (write_faults::meet(Step::Rename, to) < 0)
        return -1;
    return real(fromDir, from, toDir, to, flags);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset)
{
    using Call = ssize_t (*)(int, const void*, size_t, off_t);
    static const Call real = write_faults::next<Call>("pwrite");
    if (fd > 2 && write_faults::meetFd(Step::Write, fd) < 0)
        return -1;
    return real(fd, bytes, count, offset);
}

int mkostemp(char* pattern, int flags)
{
    using Call = int (*)(char*, int);
    static const Call real = write_faults::next<Call>("mkostemp");
    // The pattern still ends in its unfilled Xs here. names asks for a '-' after the name and not
    // what follows, so the temporary is recognised before it exists, and a failure leaves no file
    // behind.
    if (write_faults::meet(Step::Create, pattern) < 0)
        return -1;
    return real(pattern, flags);
}

int mkstemp(char* pattern)
{
    using Call = int (*)(char*);
    static const Call real = write_faults::next<Call>("mkstemp");
    if (write_faults::meet(Step::Create, pattern) < 0)
        return -1;
    return real(pattern);
}

// Only an open that may create a file has a mode, and only such an open meets the faults.
bool creates(int flags) { return flags & (O_CREAT | O_TMPFILE); }

int open(const char* path, int flags, ...)
{
    using Call = int (*)(const char*, int, ...);
    static const Call real = write_faults::next<Call>("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = creates(flags) ? va_arg(args, mode_t) : 0;
    va_end(args);
    // Met before the real open, so a failing fault neither creates nor truncates the file.
    if (creates(flags) && write_faults::meet(Step::Create, path) < 0)
        return -1;
    return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    using Call = int (*)(int, const char*, int, ...);
    static const Call real = write_faults::next<Call>("openat");
    va_list args;
    va_start(args, flags);
    const mode_t mode = creates(flags) ? va_arg(args, mode_t) : 0;
    va_end(args);
    if (creates(flags) && write_faults::meet(Step::Create, path) < 0)
        return -1;
    return real(dir, path, flags, mode);
}

} // extern "C"
