#include "Trade/DataProvider/crc32_crypto.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> makeTable()
{
    std::array<uint32_t, 256> table {};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

} // namespace

uint32_t crc32_crypto_update(uint32_t crc, const void* bytes, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t c = ~crc;
    for (size_t i = 0; i < count; ++i)
        c = kTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t crc32_crypto(const void* bytes, size_t count)
{
    return crc32_crypto_update(0, bytes, count);
}
