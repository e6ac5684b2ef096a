#pragma once

#include <X11/Xlib.h>

#include <string>

namespace shell_window_tests {

// A windowed qel keeps its leak check; only what the X, GL and font libraries keep for the life
// of the process is passed over (tests/lsan-window.supp).
inline constexpr const char* kWindowLeakSuppressions = "LSAN_OPTIONS=suppressions=" QEL_WINDOW_LEAK_SUPPRESSIONS;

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
