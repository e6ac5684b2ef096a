/*
 * Formats a printf-style message into a 1024-byte buffer, cutting longer text, and writes it as
 * one stderr line unless the atomic quiet flag is set.
 */
#include "Simulator/SimLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace sim {

namespace {

std::atomic<bool> quietFlag { false };

} // namespace

void simLog(const char* format, ...)
{
    if (quietFlag)
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    std::fprintf(stderr, "%s\n", line);
}

void setSimLogQuiet(bool quiet)
{
    quietFlag = quiet;
}

} // namespace sim
