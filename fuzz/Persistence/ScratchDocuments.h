#pragma once

#include "Core/Log.h"
#include "Foundation/Paths.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

// A documents folder of the fuzz run's own below /tmp (the pattern ends in XXXXXX), made on the
// first input; the system log is off.
inline const std::string& scratchDocuments(const char* pattern)
{
    static const std::string path = [pattern] {
        std::string name = pattern;
        const char* made = mkdtemp(name.data());
        if (!made)
            std::abort();
        base::log::setSystemEnabled(false);
        fnd::Paths::setDocumentsFolder(made);
        return std::string(made);
    }();
    return path;
}
