#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Little-endian pieces for hand-built market payloads and answer packets.
using Bytes = std::vector<uint8_t>;

inline void put8(Bytes& b, int v) { b.push_back(uint8_t(v)); }
inline void put16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(uint64_t(v) >> (8 * i)));
}
inline void put64(Bytes& b, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void putString(Bytes& b, const std::string& s)
{
    put16(b, int(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// An answer packet: tag, data type, attribute byte 3, byte 4 zero, payload length, payload.
inline Bytes answer(uint8_t tag, int datatype, const Bytes& payload, uint8_t attribute = 0)
{
    Bytes p { tag, uint8_t(datatype), uint8_t(datatype >> 8), attribute, 0 };
    put16(p, int(payload.size()));
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}
