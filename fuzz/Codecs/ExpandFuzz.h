#pragma once

#include "Decompression/Expand.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Feeds one expander: the first input byte picks whether the header keeps its own payload
// length or gets the true one, the rest is the packet with its data type and compression
// attribute forced, so the fuzzer spends its time in the bit stream. Outputs are exactly the
// capacity long, so any write past it is caught.
inline void FuzzExpander(uint16_t (*expander)(const uint8_t*, size_t, uint8_t*, uint16_t&), uint16_t type,
    const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const uint8_t mode = data[0];
    std::vector<uint8_t> packet(data + 1, data + size);
    if (packet.size() >= 7) {
        std::memcpy(packet.data() + 1, &type, 2);
        packet[3] = 2;
        packet[4] = 0;
        if (mode & 1) {
            const uint16_t payload = static_cast<uint16_t>(packet.size() - 7);
            std::memcpy(packet.data() + 5, &payload, 2);
        }
    }
    uint16_t capacity = (mode & 2) ? static_cast<uint16_t>(mode * 8) : 10240;
    std::vector<uint8_t> out(capacity);
    const uint16_t given = capacity;
    const uint16_t records = expander(packet.data(), packet.size(), out.data(), capacity);
    if (records != 0 && capacity != given)
        __builtin_trap();
    // The same packet through ExpandAnswer, which tells no records from a failure: it agrees with
    // the count, and what it calls expanded is a whole plain packet within the capacity.
    std::vector<uint8_t> plain(given);
    uint16_t room = given;
    const int32_t told = ExpandAnswer(packet.data(), packet.size(), plain.data(), room);
    if (told != (records > 0 ? int32_t(records) : told) || (records == 0 && told > 0))
        __builtin_trap();
    if (told >= 0) {
        const size_t length = size_t(plain[5] | plain[6] << 8);
        if (room != given || length + 7 > given || plain[3] != 0 || (told == 0 && records != 0))
            __builtin_trap();
    }
}

// The expanders print a failure's status to standard output; keep the fuzzer's log readable.
inline void QuietStandardOutput()
{
    if (!std::freopen("/dev/null", "w", stdout))
        return;
}
