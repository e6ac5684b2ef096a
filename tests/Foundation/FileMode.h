#pragma once

#include <string>
#include <sys/stat.h>

// The permission bits of a file (0 when it is missing).
inline mode_t modeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}
