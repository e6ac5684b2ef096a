/*
 * Computes a CRC-32 through zlib, either in one call or continued over several buffers.
 */
#include "Trade/DataProvider/crc32_crypto.h"

#include <zlib.h>

// zlib computes this very checksum, several bytes at a time.
uint32_t crc32_crypto_update(uint32_t crc, const void* bytes, size_t count)
{
    const auto* p = static_cast<const Bytef*>(bytes);
    uLong c = crc;
    while (count > 0) {
        // zlib takes the length as uInt, so a larger count is fed in pieces of at most 1 GiB.
        uInt chunk = count > 0x40000000u ? 0x40000000u : uInt(count);
        c = ::crc32(c, p, chunk);
        p += chunk;
        count -= chunk;
    }
    return uint32_t(c);
}

uint32_t crc32_crypto(const void* bytes, size_t count)
{
    return crc32_crypto_update(0, bytes, count);
}
