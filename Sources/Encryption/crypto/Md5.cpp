/*
 * Computes MD5 over data given in pieces. md5_starts must run first, then md5_update as often as
 * needed, and md5_finish closes the message by passing its padding through md5_update too. The low
 * six bits of the byte count in total tell how much of buffer is filled, so no separate fill level
 * is kept. md5_process folds each full block into state, while a remainder under 64 bytes waits in
 * buffer.
 */
#include "Encryption/crypto/Md5.h"

#include "Encryption/crypto/Words.h"

#include <cstring>

namespace {

// n must lie between 1 and 31, as a shift by 32 is undefined; the steps use 4 to 23.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

using crypto_words::load32;
using crypto_words::store32;

} // namespace

void md5_starts(md5_context& ctx)
{
    ctx.total[0] = 0;
    ctx.total[1] = 0;
    ctx.state[0] = 0x67452301;
    ctx.state[1] = 0xEFCDAB89;
    ctx.state[2] = 0x98BADCFE;
    ctx.state[3] = 0x10325476;
}

void md5_process(md5_context& ctx, const uint8_t* data)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = load32(data + 4 * i);
    uint32_t a = ctx.state[0], b = ctx.state[1], c = ctx.state[2], d = ctx.state[3];

// Each step changes only its first variable. Passing the four in rotated order saves moving values
// between them, so the calls depend on their sequence.
#define MD5_STEP(f, a, b, c, d, k, s, t) a = b + rotl(a + f(b, c, d) + x[k] + t, s)
// Takes the bits of y where x is 1 and those of z where x is 0.
#define F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
    MD5_STEP(F, a, b, c, d, 0, 7, 0xD76AA478);
    MD5_STEP(F, d, a, b, c, 1, 12, 0xE8C7B756);
    MD5_STEP(F, c, d, a, b, 2, 17, 0x242070DB);
    MD5_STEP(F, b, c, d, a, 3, 22, 0xC1BDCEEE);
    MD5_STEP(F, a, b, c, d, 4, 7, 0xF57C0FAF);
    MD5_STEP(F, d, a, b, c, 5, 12, 0x4787C62A);
    MD5_STEP(F, c, d, a, b, 6, 17, 0xA8304613);
    MD5_STEP(F, b, c, d, a, 7, 22, 0xFD469501);
    MD5_STEP(F, a, b, c, d, 8, 7, 0x698098D8);
    MD5_STEP(F, d, a, b, c, 9, 12, 0x8B44F7AF);
    MD5_STEP(F, c, d, a, b, 10, 17, 0xFFFF5BB1);
    MD5_STEP(F, b, c, d, a, 11, 22, 0x895CD7BE);
    MD5_STEP(F, a, b, c, d, 12, 7, 0x6B901122);
    MD5_STEP(F, d, a, b, c, 13, 12, 0xFD987193);
    MD5_STEP(F, c, d, a, b, 14, 17, 0xA679438E);
    MD5_STEP(F, b, c, d, a, 15, 22, 0x49B40821);
#undef F
#define F(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
    MD5_STEP(F, a, b, c, d, 1, 5, 0xF61E2562);
    MD5_STEP(F, d, a, b, c, 6, 9, 0xC040B340);
    MD5_STEP(F, c, d, a, b, 11, 14, 0x265E5A51);
    MD5_STEP(F, b, c, d, a, 0, 20, 0xE9B6C7AA);
    MD5_STEP(F, a, b, c, d, 5, 5, 0xD62F105D);
    MD5_STEP(F, d, a, b, c, 10, 9, 0x02441453);
    MD5_STEP(F, c, d, a, b, 15, 14, 0xD8A1E681);
    MD5_STEP(F, b, c, d, a, 4, 20, 0xE7D3FBC8);
    MD5_STEP(F, a, b, c, d, 9, 5, 0x21E1CDE6);
    MD5_STEP(F, d, a, b, c, 14, 9, 0xC33707D6);
    MD5_STEP(F, c, d, a, b, 3, 14, 0xF4D50D87);
    MD5_STEP(F, b, c, d, a, 8, 20, 0x455A14ED);
    MD5_STEP(F, a, b, c, d, 13, 5, 0xA9E3E905);
    MD5_STEP(F, d, a, b, c, 2, 9, 0xFCEFA3F8);
    MD5_STEP(F, c, d, a, b, 7, 14, 0x676F02D9);
    MD5_STEP(F, b, c, d, a, 12, 20, 0x8D2A4C8A);
#undef F
#define F(x, y, z) ((x) ^ (y) ^ (z))
    MD5_STEP(F, a, b, c, d, 5, 4, 0xFFFA3942);
    MD5_STEP(F, d, a, b, c, 8, 11, 0x8771F681);
    MD5_STEP(F, c, d, a, b, 11, 16, 0x6D9D6122);
    MD5_STEP(F, b, c, d, a, 14, 23, 0xFDE5380C);
    MD5_STEP(F, a, b, c, d, 1, 4, 0xA4BEEA44);
    MD5_STEP(F, d, a, b, c, 4, 11, 0x4BDECFA9);
    MD5_STEP(F, c, d, a, b, 7, 16, 0xF6BB4B60);
    MD5_STEP(F, b, c, d, a, 10, 23, 0xBEBFBC70);
    MD5_STEP(F, a, b, c, d, 13, 4, 0x289B7EC6);
    MD5_STEP(F, d, a, b, c, 0, 11, 0xEAA127FA);
    MD5_STEP(F, c, d, a, b, 3, 16, 0xD4EF3085);
    MD5_STEP(F, b, c, d, a, 6, 23, 0x04881D05);
    MD5_STEP(F, a, b, c, d, 9, 4, 0xD9D4D039);
    MD5_STEP(F, d, a, b, c, 12, 11, 0xE6DB99E5);
    MD5_STEP(F, c, d, a, b, 15, 16, 0x1FA27CF8);
    MD5_STEP(F, b, c, d, a, 2, 23, 0xC4AC5665);
#undef F
#define F(x, y, z) ((y) ^ ((x) | ~(z)))
    MD5_STEP(F, a, b, c, d, 0, 6, 0xF4292244);
    MD5_STEP(F, d, a, b, c, 7, 10, 0x432AFF97);
    MD5_STEP(F, c, d, a, b, 14, 15, 0xAB9423A7);
    MD5_STEP(F, b, c, d, a, 5, 21, 0xFC93A039);
    MD5_STEP(F, a, b, c, d, 12, 6, 0x655B59C3);
    MD5_STEP(F, d, a, b, c, 3, 10, 0x8F0CCC92);
    MD5_STEP(F, c, d, a, b, 10, 15, 0xFFEFF47D);
    MD5_STEP(F, b, c, d, a, 1, 21, 0x85845DD1);
    MD5_STEP(F, a, b, c, d, 8, 6, 0x6FA87E4F);
    MD5_STEP(F, d, a, b, c, 15, 10, 0xFE2CE6E0);
    MD5_STEP(F, c, d, a, b, 6, 15, 0xA3014314);
    MD5_STEP(F, b, c, d, a, 13, 21, 0x4E0811A1);
    MD5_STEP(F, a, b, c, d, 4, 6, 0xF7537E82);
    MD5_STEP(F, d, a, b, c, 11, 10, 0xBD3AF235);
    MD5_STEP(F, c, d, a, b, 2, 15, 0x2AD7D2BB);
    MD5_STEP(F, b, c, d, a, 9, 21, 0xEB86D391);
#undef F
#undef MD5_STEP

    // Adding to the old state chains the blocks, so they must be processed in message order.
    ctx.state[0] += a;
    ctx.state[1] += b;
    ctx.state[2] += c;
    ctx.state[3] += d;
}

void md5_update(md5_context& ctx, const uint8_t* input, int length)
{
    if (length <= 0 || !input)
        return;
    uint32_t left = ctx.total[0] & 0x3F;
    const uint32_t fill = 64 - left;
    uint32_t n = static_cast<uint32_t>(length);
    ctx.total[0] += n;
    // A sum below n has wrapped: 0xFFFFFFF0 plus 0x20 gives 0x10, and one is carried into the high
    // word.
    if (ctx.total[0] < n)
        ctx.total[1]++;
    // With 60 bytes waiting and 10 new ones, 4 complete the block and 6 go to the buffer's start.
    // If the block stays short, the loop below does not run and the bytes are appended at left.
    if (left && n >= fill) {
        std::memcpy(ctx.buffer + left, input, fill);
        md5_process(ctx, ctx.buffer);
        input += fill;
        n -= fill;
        left = 0;
    }
    while (n >= 64) {
        md5_process(ctx, input);
        input += 64;
        n -= 64;
    }
    if (n > 0)
        std::memcpy(ctx.buffer + left, input, n);
}

void md5_finish(md5_context& ctx, uint8_t* output)
{
    static const uint8_t padding[64] = { 0x80 };
    // The trailer holds bits, so the byte count is multiplied by 8 across both words. This must
    // come before the padding, which md5_update also adds to total.
    const uint32_t high = (ctx.total[0] >> 29) | (ctx.total[1] << 3);
    const uint32_t low = ctx.total[0] << 3;
    uint8_t bits[8];
    store32(bits, low);
    store32(bits + 4, high);
    const uint32_t last = ctx.total[0] & 0x3F;
    // Fills up to 56 bytes modulo 64, leaving 8 for the length: 3 waiting bytes take 53, while 60
    // take 60 and run into another block. The result is 1 to 64, so the 0x80 byte is always
    // included and the array is long enough.
    const uint32_t pad = last < 56 ? 56 - last : 120 - last;
    md5_update(ctx, padding, static_cast<int>(pad));
    md5_update(ctx, bits, 8);
    for (int i = 0; i < 4; ++i)
        store32(output + 4 * i, ctx.state[i]);
}

void md5(const uint8_t* input, int length, uint8_t* output)
{
    md5_context ctx;
    md5_starts(ctx);
    md5_update(ctx, input, length);
    md5_finish(ctx, output);
    // A plain memset on a variable about to go out of scope could be optimised away.
    explicit_bzero(&ctx, sizeof ctx);
}
