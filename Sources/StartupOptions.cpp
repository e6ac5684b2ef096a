/*
 * Turns the command line into a StartupOptions in one pass from left to right. parseStartupOptions
 * stops with false at the first argument it does not know or cannot read; what earlier arguments
 * set stays set, so only a true result describes the whole line. parseScreen reads the one option
 * with a two-part value.
 */
#include "StartupOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

// "12:5" gives screen 12 and value 5; "12" leaves value as it was. "12:" fails on the empty second
// part, with screen already set to 12.
bool parseScreen(const std::string& text, int& screen, std::optional<int>& value)
{
    auto number = [](const std::string& part, int& out) {
        char* end = nullptr;
        errno = 0;
        long n = std::strtol(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0' || errno != 0 || n < INT_MIN || n > INT_MAX)
            return false;
        out = int(n);
        return true;
    };
    const size_t colon = text.find(':');
    if (!number(text.substr(0, colon), screen))
        return false;
    if (colon == std::string::npos)
        return true;
    int v = 0;
    if (!number(text.substr(colon + 1), v))
        return false;
    value = v;
    return true;
}

bool parseStartupOptions(int argc, char** argv, StartupOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option lacking its value falls through to the last branch and fails; the argument
        // that follows is taken as the value even if it begins with dashes.
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--documents" && hasValue) {
            options.documents = argv[++i];
        } else if (arg == "--dispatch" && hasValue) {
            options.dispatch = argv[++i];
        } else if (arg == "--trade") {
            options.trade = true;
        } else if (arg == "--lookup" && hasValue) {
            options.lookup = argv[++i];
        } else if (arg == "--screen" && hasValue) {
            int screen = 0;
            if (!parseScreen(argv[++i], screen, options.screenValue))
                return false;
            options.screen = screen;
        } else if (arg == "--memory-limit" && hasValue) {
            const std::string text = argv[++i];
            char* end = nullptr;
            errno = 0;
            const unsigned long long megabytes = std::strtoull(text.c_str(), &end, 10);
            // strtoull would accept a minus sign and wrap the number, hence the test of the first
            // character.
            if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || megabytes > 1024 * 1024)
                return false;
            options.memoryLimitMB = size_t(megabytes);
        } else {
            return false;
        }
    }
    return true;
}

const char* startupUsage()
{
    return "usage: qel [--headless] [--documents DIR] [--dispatch HOST:PORT] [--lookup CODE] [--trade] [--screen ID[:VALUE]]"
           " [--memory-limit MB]\n";
}
