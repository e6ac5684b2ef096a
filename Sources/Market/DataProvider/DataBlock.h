#pragma once

#include "Foundation/Secret.h"

#include <cstdint>

// One entry of the request queue: the bytes of a packet (or of a whole group pack), wiped as
// they go (a login's password among them).
struct DataBlock {
    fnd::SecretBytes data;
    uint64_t seq { 0 };  // its place in the order of queuing, from 1
    bool instruction { false };  // carries a request marketcmd::isInstruction names

    int length() const { return static_cast<int>(data.size()); }
};
