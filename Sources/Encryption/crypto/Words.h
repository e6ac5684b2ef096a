#pragma once

#include <cstdint>
#include <cstring>

// 32-bit words read and written in the machine's byte order, as the block ciphers and digests here expect.
namespace crypto_words {

inline uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

} // namespace crypto_words
