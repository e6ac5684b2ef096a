// Preloaded only: QEL_FAIL_ALLOCATIONS=NAME makes every allocation of the C++ operator new on a
// thread named NAME fail (std::bad_alloc, or null for the nothrow forms), as a memory limit makes
// them fail on whichever thread asks next. The other threads, and the C library's allocations,
// go on as before.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <sys/prctl.h>

namespace {

const char* failingThread()
{
    static const char* const name = [] {
        const char* value = std::getenv("QEL_FAIL_ALLOCATIONS");
        return value && *value ? value : nullptr;
    }();
    return name;
}

bool failsHere()
{
    const char* name = failingThread();
    if (!name)
        return false;
    // The thread's own name, read afresh: a thread is named once it runs.
    char current[16] = "";
    ::prctl(PR_GET_NAME, current, 0, 0, 0);
    return std::strncmp(current, name, sizeof current - 1) == 0;
}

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
