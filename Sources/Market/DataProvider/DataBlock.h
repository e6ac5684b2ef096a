#pragma once

#include <cstdint>
#include <vector>

// One entry of the request queue: the bytes of a packet (or of a whole group pack).
struct DataBlock {
    std::vector<uint8_t> data;

    int length() const { return static_cast<int>(data.size()); }
};
