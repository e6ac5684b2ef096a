/*
 * Formats diagnostic lines into fixed buffers and writes them to standard error. trace() writes
 * unconditionally, while the other kinds each ask a switch taken from the environment at first
 * use; only the system log's switch can be changed afterwards. system() also hands its text to a
 * sink, before it asks its switch.
 */
#include "Core/Log.h"
#include "Core/Moment.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace base::log {

namespace {

int fromEnvironment()
{
    const char* value = std::getenv("QEL_LOG");
    return value && std::strcmp(value, "1") == 0 ? 1 : 0;
}

std::atomic<Sink> systemSink { nullptr };

std::atomic<int>& systemFlag()
{
    // Set up at the first call rather than at load time, so a static constructor elsewhere that
    // logs finds it ready.
    static std::atomic<int> flag { fromEnvironment() };
    return flag;
}

// One write per line so that lines of the socket threads and the main thread do not interleave.
void writeLine(const char* prefix, const char* format, va_list args, const char* suffix)
{
    char line[2048];
    int n = std::snprintf(line, sizeof line, "%s", prefix);
    if (n < 0 || n >= int(sizeof line))
        n = 0;
    int m = std::vsnprintf(line + n, sizeof line - n, format, args);
    // vsnprintf returns the length it wanted, not what it wrote: a 20-character prefix with 3000
    // of text gives min(2047, 3020) = 2047. The suffix is printed separately, so a cut line still
    // ends properly.
    size_t used = m < 0 ? size_t(n) : std::min(sizeof line - 1, size_t(n) + size_t(m));
    std::fprintf(stderr, "%.*s%s", int(used), line, suffix);
}

} // namespace

void trace(const char* file, const char* function, int line, const char* format, ...)
{
    char prefix[512];
    const char* slash = std::strrchr(file, '/');
    std::snprintf(prefix, sizeof prefix, "%s,%s(),%d:", slash ? slash + 1 : file, function, line);
    va_list args;
    va_start(args, format);
    writeLine(prefix, format, args, "\n\n");
    va_end(args);
}

void system(const char* format, ...)
{
    // Loaded once into a local: a sink removed by another thread between the test and the call
    // would otherwise be called as null.
    if (Sink sink = systemSink.load()) {
        char line[2048];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        sink(line);
    }
    if (!systemEnabled())
        return;
    // The list used for the sink is spent after vsnprintf, so the arguments are started afresh.
    va_list args;
    va_start(args, format);
    writeLine("", format, args, "\n");
    va_end(args);
}

void debug(const char* format, ...)
{
    static const bool enabled = [] {
        const char* value = std::getenv("QEL_DEBUG_LOG");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!enabled)
        return;
    va_list args;
    va_start(args, format);
    writeLine("", format, args, "\n");
    va_end(args);
}

void moment(const char* name)
{
    static const bool enabled = [] {
        const char* value = std::getenv("QEL_START_LOG");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!enabled)
        return;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "moment %s %lld.%09ld\n", name, static_cast<long long>(now.tv_sec), now.tv_nsec);
}

void setSystemSink(Sink sink)
{
    systemSink = sink;
}

bool systemEnabled()
{
    return systemFlag().load(std::memory_order_relaxed) != 0;
}

void setSystemEnabled(bool enabled)
{
    systemFlag() = enabled ? 1 : 0;
}

} // namespace base::log
