// Preloaded only: QEL_FAIL_ALLOCATIONS=NAME makes every allocation of the C++ operator new on a
// thread named NAME fail (std::bad_alloc, or null for the nothrow forms), as a memory limit makes
// them fail on whichever thread asks next. The other threads, and the C library's allocations,
// go on as before. QEL_FAIL_ALLOCATIONS_AFTER=TEXT holds the failures back until the program has
// printed a line holding TEXT (its log included); QEL_FAIL_ALLOCATIONS_COUNT=N fails only the
// first N, after which the thread gets memory again, as once the failed work has let go of its.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include "PrintedLines.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <sys/prctl.h>

namespace {

const char* environment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

const char* failingThread()
{
    static const char* const name = environment("QEL_FAIL_ALLOCATIONS");
    return name;
}

// Set once the line waited for was printed (at once when none is waited for).
std::atomic<bool> armed { environment("QEL_FAIL_ALLOCATIONS_AFTER") == nullptr };
// The failures still to come; negative for no end.
std::atomic<long> left { [] {
    const char* count = environment("QEL_FAIL_ALLOCATIONS_COUNT");
    return count ? std::atol(count) : -1L;
}() };

bool failsHere()
{
    const char* name = failingThread();
    if (!name || !armed.load())
        return false;
    // The thread's own name, read afresh: a thread is named once it runs.
    char current[16] = "";
    ::prctl(PR_GET_NAME, current, 0, 0, 0);
    if (std::strncmp(current, name, sizeof current - 1) != 0)
        return false;
    long count = left.load();
    while (count != 0)
        if (left.compare_exchange_weak(count, count < 0 ? count : count - 1))
            return true;
    return false;
}

} // namespace

void failAllocationsSaw(const char* text)
{
    static const char* const awaited = environment("QEL_FAIL_ALLOCATIONS_AFTER");
    if (awaited && !armed.load() && std::strstr(text, awaited))
        armed = true;
}

namespace {

template <typename F>
F next(const char* symbol)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

using Plain = void* (*)(std::size_t);
using Aligned = void* (*)(std::size_t, std::align_val_t);

} // namespace

void* operator new(std::size_t size)
{
    static const Plain real = next<Plain>("_Znwm");
    if (failsHere())
        throw std::bad_alloc();
    return real(size);
}

void* operator new[](std::size_t size)
{
    static const Plain real = next<Plain>("_Znam");
    if (failsHere())
        throw std::bad_alloc();
    return real(size);
}

void* operator new(std::size_t size, std::align_val_t align)
{
    static const Aligned real = next<Aligned>("_ZnwmSt11align_val_t");
    if (failsHere())
        throw std::bad_alloc();
    return real(size, align);
}

void* operator new[](std::size_t size, std::align_val_t align)
{
    static const Aligned real = next<Aligned>("_ZnamSt11align_val_t");
    if (failsHere())
        throw std::bad_alloc();
    return real(size, align);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    using Call = void* (*)(std::size_t, const std::nothrow_t&);
    static const Call real = next<Call>("_ZnwmRKSt9nothrow_t");
    return failsHere() ? nullptr : real(size, std::nothrow);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    using Call = void* (*)(std::size_t, const std::nothrow_t&);
    static const Call real = next<Call>("_ZnamRKSt9nothrow_t");
    return failsHere() ? nullptr : real(size, std::nothrow);
}
