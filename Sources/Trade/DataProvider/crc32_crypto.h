#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 of the trade packets: IEEE 802.3 polynomial, reflected, initial and final value all
// ones (the zlib and PNG checksum). crc32_crypto_update continues a running value, starting
// from 0, so a header and a body need not be contiguous.
uint32_t crc32_crypto(const void* bytes, size_t count);
uint32_t crc32_crypto_update(uint32_t crc, const void* bytes, size_t count);
