#pragma once

#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>

namespace testing_support {

// How often this process's thread of the given name has gone to sleep and been woken so far
// (its voluntary context switches); -1 when no such thread runs.
inline long threadWakeups(const std::string& name)
{
    std::unique_ptr<DIR, int (*)(DIR*)> tasks(::opendir("/proc/self/task"), &::closedir);
    if (!tasks)
        return -1;
    while (dirent* entry = ::readdir(tasks.get())) {
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string comm;
        std::getline(std::ifstream(task + "/comm"), comm);
        if (comm != name)
            continue;
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                return std::stol(line.substr(24));
    }
    return -1;
}

} // namespace testing_support
