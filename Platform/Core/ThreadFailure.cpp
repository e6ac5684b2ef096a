#include "Core/ThreadFailure.h"

#include "Core/RunLoop.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <system_error>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace base {

namespace {

// Empty, being written by the thread that won it, or held until the main thread takes it.
enum State { kNone, kWriting, kHeld };
std::atomic<int> state { kNone };
char handed[160];

bool onMainThread()
{
    return ::gettid() == ::getpid();
}

// What the system could not give: a thread, or memory for one or for the work.
bool lackOfResources(const std::system_error& error)
{
    return error.code() == std::errc::resource_unavailable_try_again || error.code() == std::errc::not_enough_memory;
}

// Copied into place without allocating: the failure may be that nothing more can be had.
void keep(const char* words)
{
    int none = kNone;
    if (!state.compare_exchange_strong(none, kWriting))
        return;
    std::snprintf(handed, sizeof handed, "%s", words);
    state.store(kHeld);
}

// What failed, and where: the main thread is the program itself.
void describe(char* words, size_t size, const char* what)
{
    if (onMainThread()) {
        std::snprintf(words, size, "%s", what);
        return;
    }
    char name[16] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::snprintf(words, size, "%s on thread %s", what, name[0] ? name : "(unnamed)");
}

} // namespace

bool describeFailure(char* words, size_t size) noexcept
{
    try {
        throw;
    } catch (const std::bad_array_new_length&) {
        // A size read wrong: a fault of the program, not a want of memory.
        return false;
    } catch (const std::bad_alloc&) {
        describe(words, size, "out of memory");
    } catch (const std::system_error& error) {
        if (!lackOfResources(error))
            return false;
        describe(words, size, error.what());
    } catch (...) {
        return false;
    }
    return true;
}

bool handOverFailure() noexcept
{
    char words[sizeof handed];
    if (!describeFailure(words, sizeof words))
        return false;
    keep(words);
    // Only the main thread ends the program: another wakes it to do so.
    if (!onMainThread())
        RunLoop::main().stop();
    return true;
}

bool takeHandedFailure(char* words, size_t size) noexcept
{
    // Its words are a moment from being in place.
    while (state.load() == kWriting)
        sched_yield();
    if (state.load() != kHeld)
        return false;
    std::snprintf(words, size, "%s", handed);
    state.store(kNone);
    return true;
}

} // namespace base
