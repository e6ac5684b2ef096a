#pragma once

#include "Socket/Socket.h"

#include <vector>

// Stands in for the socket thread: records what the engine hands to the layer.
struct FakeNet {
    std::vector<std::vector<uint8_t>> sent;
    int askNum { 0 };
    uint8_t status { 0 };
    int initialCalls { 0 };
    int endCalls { 0 };
    int cancelCalls { 0 };
    int pausedMs { 0 };
    bool initialFails { false };

    static FakeNet& current();
    static NetSocketCalls calls();
};
