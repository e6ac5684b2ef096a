/*
 * Turns bytes into Base64 text three at a time, then pads the one or two left over.
 */
#include "Socket/Base64.h"

#include <cstdint>
#include <cstring>

size_t Curl_base64_encode(const char* inputbuff, size_t insize, std::string& out)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out.clear();
    if (!inputbuff)
        return 0;
    // strlen stops at the first zero byte, so binary input needs its real size.
    if (insize == 0)
        insize = std::strlen(inputbuff);
    const auto* in = reinterpret_cast<const uint8_t*>(inputbuff);
    out.reserve((insize + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= insize; i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += table[v >> 6 & 63];
        out += table[v & 63];
    }
    size_t left = insize - i;
    if (left > 0) {
        // One byte left gives two characters and two "=" signs, "M" becoming "TQ=="; a missing
        // second byte counts as zero bits.
        uint32_t v = uint32_t(in[i]) << 16 | (left == 2 ? uint32_t(in[i + 1]) << 8 : 0);
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += left == 2 ? table[v >> 6 & 63] : '=';
        out += '=';
    }
    return out.size();
}
