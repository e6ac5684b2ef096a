#pragma once

#include <cstdint>
#include <vector>

// One entry of the request queue: the bytes of a packet (or of a whole group pack).
struct DataBlock {
    std::vector<uint8_t> data;
    uint64_t seq { 0 };  // its place in the order of queuing, from 1

    int length() const { return static_cast<int>(data.size()); }
};
