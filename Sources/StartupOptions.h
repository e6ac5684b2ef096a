#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The command line of qel.
struct StartupOptions {
    bool headless { false };
    std::string documents;
    std::string dispatch;
    // A code taken once the first screen is shown as the keypad's Done takes it: a security code
    // is looked up and its chart opens, an access or function code opens its screen.
    std::string lookup;
    // Enters trading once the first screen is shown, as the toolbar's "委托" does.
    bool trade { false };
    // A screen opened once the first screen is shown: --screen ID[:VALUE].
    std::optional<int> screen;
    std::optional<int> screenValue;
    // Resident megabytes past which the program sends itself the memory warning; 0: never.
    size_t memoryLimitMB { 150 };
};

bool parseStartupOptions(int argc, char** argv, StartupOptions& options);
// "ID" or "ID:VALUE", both whole numbers.
bool parseScreen(const std::string& text, int& screen, std::optional<int>& value);
const char* startupUsage();
