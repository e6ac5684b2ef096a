#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

namespace shell_window_tests {

// A windowed qel keeps its leak check; only what the X, GL and font libraries keep for the life
// of the process is passed over (tests/lsan-window.supp).
inline constexpr const char* kWindowLeakSuppressions = "LSAN_OPTIONS=suppressions=" QEL_WINDOW_LEAK_SUPPRESSIONS;

// The display Xvfb -displayfd 1 wrote on its own line ("N" for ":N"), empty until it has. Xvfb
// takes the first number free and writes it once it takes connections, so no other test's X
// server can be given the same one.
inline std::string displayWritten(const std::string& output)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.size() < 6 && std::all_of(line.begin(), line.end(), ::isdigit))
            return ":" + line;
    return {};
}

// The window named "qel" among the root's children (other than `except`), or 0.
inline ::Window findQelWindow(Display* display, ::Window except = 0)
{
    ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == "qel" && children[i] != except)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace shell_window_tests
