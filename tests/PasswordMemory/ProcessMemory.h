#pragma once

// The search of a live process's memory for a password, as it goes on the wire.
#include "Core/RunLoop.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Patience.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace password_memory {

// The sanitizer's shadow of the address space: a picture of the program's memory, never a copy
// of its bytes, and far too large to read.
constexpr unsigned long kShadowBegin = 0x7fff8000UL;
constexpr unsigned long kShadowEnd = 0x10007fff8000UL;

struct Found {
    unsigned long address;
    std::string where;    // the mapping's name
    std::string context;  // the bytes around it, printable
};

inline std::string printable(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (std::isprint(c)) {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// Each place of `pattern` in the writable memory of process `pid`. A digits-only password counts
// only where no other digit stands beside it: a longer run of digits is not that password.
inline std::vector<Found> search(pid_t pid, const std::string& pattern)
{
    std::vector<Found> found;
    const bool digits = std::all_of(pattern.begin(), pattern.end(), [](char c) { return std::isdigit((unsigned char)c); });
    std::istringstream maps(testing_support::readFile("/proc/" + std::to_string(pid) + "/maps"));
    const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
    if (mem < 0)
        return { { 0, "cannot open the child's memory", "" } };
    std::string line;
    std::string chunk;
    while (std::getline(maps, line)) {
        unsigned long begin = 0, end = 0;
        char perms[8] {};
        if (std::sscanf(line.c_str(), "%lx-%lx %7s", &begin, &end, perms) != 3 || perms[0] != 'r' || perms[1] != 'w')
            continue;
        if (begin >= kShadowBegin && end <= kShadowEnd)
            continue;
        const size_t nameAt = line.find('/') != std::string::npos ? line.find('/') : line.find('[');
        const std::string name = nameAt == std::string::npos ? "" : line.substr(nameAt);
        if (name == "[vvar]" || name == "[vsyscall]")
            continue;
        constexpr size_t kChunk = 1 << 20;
        for (unsigned long at = begin; at < end; at += kChunk) {
            // Each chunk reads on past its end so that a copy across the edge is seen once.
            const size_t want = std::min<unsigned long>(kChunk + pattern.size() - 1, end - at);
            chunk.resize(want);
            const ssize_t got = ::pread(mem, chunk.data(), want, off_t(at));
            if (got <= 0)
                break;
            chunk.resize(size_t(got));
            for (size_t i = chunk.find(pattern); i != std::string::npos && i < kChunk; i = chunk.find(pattern, i + 1)) {
                const size_t after = i + pattern.size();
                if (digits && ((i > 0 && std::isdigit((unsigned char)chunk[i - 1]))
                               || (after < chunk.size() && std::isdigit((unsigned char)chunk[after]))))
                    continue;
                const size_t from = i >= 24 ? i - 24 : 0;
                found.push_back({ at + i, name, printable(chunk.substr(from, after + 24 - from)) });
            }
        }
    }
    ::close(mem);
    return found;
}

inline std::string described(const std::vector<Found>& found)
{
    std::string out;
    for (const Found& f : found) {
        char address[32];
        std::snprintf(address, sizeof address, "%#lx", f.address);
        out += std::string("  at ") + address + " " + f.where + ": " + f.context + "\n";
    }
    return out;
}

// ---- a child stopped after each step, for the test to look at it

struct Step {
    std::string name;
    std::function<std::string()> run; // empty, or what went wrong
};

// In the child, after `fault` (what went wrong before the steps, or empty): each step run, and
// after each that went well the child says so and stops itself until the test continues it; the
// first fault is said instead and ends it. Otherwise it runs on until the test kills it.
inline int stopAfterEach(std::string fault, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        if (!fault.empty())
            break;
        fault = step.run();
        if (fault.empty()) {
            std::printf("stopped at %s\n", step.name.c_str());
            std::fflush(stdout);
            ::raise(SIGSTOP);
        }
    }
    if (!fault.empty()) {
        std::printf("fault: %s\n", fault.c_str());
        return 1;
    }
    for (;;)
        base::RunLoop::main().runFor(1);
}

// In the test: true once the child writing to `output` has stopped after the step `name`; false
// when it said a fault instead, or never stopped (in time for every wait the step may make: a
// start, a login and the saves after it).
inline bool stoppedAfter(pid_t pid, const std::string& output, const std::string& name)
{
    const std::string line = "stopped at " + name + "\n";
    testing_support::waitFor(
        [&] {
            const std::string printed = testing_support::readFile(output);
            return printed.find("fault: ") != std::string::npos
                   || (printed.find(line) != std::string::npos && testing_support::stoppedProcess(pid));
        },
        6 * testing_support::kPatienceSeconds);
    return testing_support::readFile(output).find(line) != std::string::npos && testing_support::stoppedProcess(pid);
}

} // namespace password_memory
