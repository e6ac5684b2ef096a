// Preloaded only: QEL_ABORT_AT_SCREEN=ID aborts the main loop's next wait after the log line of
// market screen ID ("qel: screen ID ..."), so the layout pass that shows it has run, as a library
// that dies in that layout leaves the program. Every line printed is also shown to the faults
// that wait for one (PrintedLines.h).
#undef _FORTIFY_SOURCE
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include "PrintedLines.h"
#include <string>
#include <time.h>

namespace {

std::atomic<bool> armed { false };
pthread_t armedThread;

const std::string& screenLine()
{
    static const std::string line = [] {
        const char* value = std::getenv("QEL_ABORT_AT_SCREEN");
        return value && *value ? "qel: screen " + std::string(value) + " " : std::string();
    }();
    return line;
}

void look(const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    failAllocationsSaw(text);
    holdFontsSaw(text);
    if (screenLine().empty() || armed.load())
        return;
    if (std::strstr(text, screenLine().c_str())) {
        armedThread = pthread_self();
        armed = true;
    }
}

int lookAndPrint(FILE* stream, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    look(format, copy);
    va_end(copy);
    return std::vfprintf(stream, format, args);
}

void abortIfArmed()
{
    if (armed.load() && pthread_equal(armedThread, pthread_self()))
        std::abort();
}

} // namespace

extern "C" {

int fprintf(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = lookAndPrint(stream, format, args);
    va_end(args);
    return n;
}

int __fprintf_chk(FILE* stream, int, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = lookAndPrint(stream, format, args);
    va_end(args);
    return n;
}

int pthread_cond_clockwait(pthread_cond_t* cond, pthread_mutex_t* mutex, clockid_t clock, const struct timespec* at)
{
    using Call = int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*);
    static const Call real = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "pthread_cond_clockwait"));
    abortIfArmed();
    return real(cond, mutex, clock, at);
}

int pthread_cond_timedwait(pthread_cond_t* cond, pthread_mutex_t* mutex, const struct timespec* at)
{
    using Call = int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
    static const Call real = reinterpret_cast<Call>(::dlvsym(RTLD_NEXT, "pthread_cond_timedwait", "GLIBC_2.3.2"));
    abortIfArmed();
    return real(cond, mutex, at);
}

} // extern "C"
