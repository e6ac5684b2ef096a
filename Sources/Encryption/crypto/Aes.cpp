/*
 * Encrypts and decrypts AES blocks with lookup tables that join the byte substitution and the
 * column mixing of a round. expandKey fills a context with the forward keys and, on request, the
 * decryption keys; encryptBlock and decryptBlock then take one 16-byte block through the rounds.
 * enc_aes and dec_aes do this for a whole buffer with a context of their own, while the rijndael
 * functions work on a context that the caller keeps. Blocks are handled independently, with no
 * chaining and no padding.
 */
#include "Encryption/crypto/Aes.h"

#include "Encryption/crypto/AesTables.h"
#include "Encryption/crypto/Words.h"

#include <cstring>

namespace {

using aes_tables::kTables;

using crypto_words::load32;
using crypto_words::store32;

// Byte 0, the lowest, is row 0 of the state column held in the word.
inline uint32_t b0(uint32_t x) { return x & 0xFF; }
inline uint32_t b1(uint32_t x) { return (x >> 8) & 0xFF; }
inline uint32_t b2(uint32_t x) { return (x >> 16) & 0xFF; }
inline uint32_t b3(uint32_t x) { return x >> 24; }

inline uint32_t subWord(uint32_t x)
{
    const auto& fl = kTables.fl;
    return fl[0][b0(x)] ^ fl[1][b1(x)] ^ fl[2][b2(x)] ^ fl[3][b3(x)];
}

// InvMixColumns of one word: the inverse tables hold InvSubBytes, so undo it first.
inline uint32_t invMixColumn(uint32_t x)
{
    const auto& it = kTables.it;
    const auto& s = kTables.sbox;
    return it[0][s[b0(x)]] ^ it[1][s[b1(x)]] ^ it[2][s[b2(x)]] ^ it[3][s[b3(x)]];
}

// k_len counts key words: 4, 6 or 8 give 10, 12 or 14 rounds.
int rounds(const aes_context& ctx) { return ctx.k_len + 6; }

bool expandKey(aes_context& ctx, const uint8_t* key, int bits, bool decryption)
{
    // Cleared first, so a refused key leaves a context that rijndael_encrypt and rijndael_decrypt
    // recognise as having no key.
    ctx.k_len = 0;
    if (!key || (bits != 128 && bits != 192 && bits != 256))
        return false;
    const int nk = (bits + 31) / 32;
    ctx.k_len = nk;
    uint32_t* w = ctx.e_key;
    for (int i = 0; i < nk; ++i)
        w[i] = load32(key + 4 * i);
    // One four-word key per round and one before the first: 44, 52 or 60 words.
    const int total = 4 * (nk + 7);
    for (int i = nk; i < total; ++i) {
        uint32_t t = w[i - 1];
        // Every nk-th word is rotated, substituted and mixed with a round constant; an 8-word key
        // also substitutes halfway between, at words 12, 20 and so on.
        if (i % nk == 0)
            t = subWord((t >> 8) | (t << 24)) ^ kTables.rcon[i / nk - 1];
        else if (nk > 6 && i % nk == 4)
            t = subWord(t);
        w[i] = w[i - nk] ^ t;
    }
    // decryptBlock walks forward through d_key, so the keys are stored last first. Those between
    // the ends go through invMixColumn because decryptBlock adds them after the inverse mixing,
    // not before it; with 10 rounds, round 1 takes words 36 to 39.
    if (decryption) {
        const int nr = nk + 6;
        for (int c = 0; c < 4; ++c) {
            ctx.d_key[c] = w[4 * nr + c];
            ctx.d_key[4 * nr + c] = w[c];
        }
        for (int r = 1; r < nr; ++r)
            for (int c = 0; c < 4; ++c)
                ctx.d_key[4 * r + c] = invMixColumn(w[4 * (nr - r) + c]);
    }
    return true;
}

void encryptBlock(const aes_context& ctx, const uint8_t* in, uint8_t* out)
{
    const auto& ft = kTables.ft;
    const auto& fl = kTables.fl;
    const uint32_t* k = ctx.e_key;
    uint32_t s0 = load32(in) ^ k[0], s1 = load32(in + 4) ^ k[1];
    uint32_t s2 = load32(in + 8) ^ k[2], s3 = load32(in + 12) ^ k[3];
    const int nr = rounds(ctx);
    for (int r = 1; r < nr; ++r) {
        k += 4;
        const uint32_t t0 = ft[0][b0(s0)] ^ ft[1][b1(s1)] ^ ft[2][b2(s2)] ^ ft[3][b3(s3)] ^ k[0];
        const uint32_t t1 = ft[0][b0(s1)] ^ ft[1][b1(s2)] ^ ft[2][b2(s3)] ^ ft[3][b3(s0)] ^ k[1];
        const uint32_t t2 = ft[0][b0(s2)] ^ ft[1][b1(s3)] ^ ft[2][b2(s0)] ^ ft[3][b3(s1)] ^ k[2];
        const uint32_t t3 = ft[0][b0(s3)] ^ ft[1][b1(s0)] ^ ft[2][b2(s1)] ^ ft[3][b3(s2)] ^ k[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    // The last round has no column mixing, hence the fl tables. The input was read in full before
    // these writes, so in and out may be the same block.
    k += 4;
    store32(out, fl[0][b0(s0)] ^ fl[1][b1(s1)] ^ fl[2][b2(s2)] ^ fl[3][b3(s3)] ^ k[0]);
    store32(out + 4, fl[0][b0(s1)] ^ fl[1][b1(s2)] ^ fl[2][b2(s3)] ^ fl[3][b3(s0)] ^ k[1]);
    store32(out + 8, fl[0][b0(s2)] ^ fl[1][b1(s3)] ^ fl[2][b2(s0)] ^ fl[3][b3(s1)] ^ k[2]);
    store32(out + 12, fl[0][b0(s3)] ^ fl[1][b1(s0)] ^ fl[2][b2(s1)] ^ fl[3][b3(s2)] ^ k[3]);
}

void decryptBlock(const aes_context& ctx, const uint8_t* in, uint8_t* out)
{
    const auto& it = kTables.it;
    const auto& il = kTables.il;
    const uint32_t* k = ctx.d_key;
    uint32_t s0 = load32(in) ^ k[0], s1 = load32(in + 4) ^ k[1];
    uint32_t s2 = load32(in + 8) ^ k[2], s3 = load32(in + 12) ^ k[3];
    const int nr = rounds(ctx);
    for (int r = 1; r < nr; ++r) {
        k += 4;
        // The columns are taken in the opposite direction (0, 3, 2, 1) to undo the row shift of
        // encryptBlock.
        const uint32_t t0 = it[0][b0(s0)] ^ it[1][b1(s3)] ^ it[2][b2(s2)] ^ it[3][b3(s1)] ^ k[0];
        const uint32_t t1 = it[0][b0(s1)] ^ it[1][b1(s0)] ^ it[2][b2(s3)] ^ it[3][b3(s2)] ^ k[1];
        const uint32_t t2 = it[0][b0(s2)] ^ it[1][b1(s1)] ^ it[2][b2(s0)] ^ it[3][b3(s3)] ^ k[2];
        const uint32_t t3 = it[0][b0(s3)] ^ it[1][b1(s2)] ^ it[2][b2(s1)] ^ it[3][b3(s0)] ^ k[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    k += 4;
    store32(out, il[0][b0(s0)] ^ il[1][b1(s3)] ^ il[2][b2(s2)] ^ il[3][b3(s1)] ^ k[0]);
    store32(out + 4, il[0][b0(s1)] ^ il[1][b1(s0)] ^ il[2][b2(s3)] ^ il[3][b3(s2)] ^ k[1]);
    store32(out + 8, il[0][b0(s2)] ^ il[1][b1(s1)] ^ il[2][b2(s0)] ^ il[3][b3(s3)] ^ k[2]);
    store32(out + 12, il[0][b0(s3)] ^ il[1][b1(s2)] ^ il[2][b2(s1)] ^ il[3][b3(s0)] ^ k[3]);
}

bool acceptable(const uint8_t* input, uint32_t length, const uint8_t* key, int keyLength,
    const uint8_t* output, size_t outputCapacity)
{
    // An empty input is refused too, so a result of 0 from enc_aes or dec_aes means failure.
    return length > 0 && length % 16 == 0 && input && output && key && length <= outputCapacity
        && (keyLength == 16 || keyLength == 24 || keyLength == 32);
}

} // namespace

// Builds nothing: the ciphers read the shared kTables, and tab_gen is only a mark that
// rijndael_set_key tests.
int tables_init(aes_context& ctx)
{
    ctx.tab_gen = 0;
    return 1;
}

int tables_gen_tabs(aes_context& ctx)
{
    ctx.tab_gen = 1;
    return 1;
}

int rijndael_set_key(aes_context& ctx, const uint8_t* key, int bits)
{
    if (!ctx.tab_gen)
        tables_gen_tabs(ctx);
    return expandKey(ctx, key, bits, true) ? 1 : 0;
}

void rijndael_encrypt(const aes_context& ctx, const uint8_t* in, uint8_t* out)
{
    // With no accepted key the output is sixteen zero bytes, not a copy of the input.
    if (ctx.k_len == 0) {
        std::memset(out, 0, 16);
        return;
    }
    encryptBlock(ctx, in, out);
}

void rijndael_decrypt(const aes_context& ctx, const uint8_t* in, uint8_t* out)
{
    if (ctx.k_len == 0) {
        std::memset(out, 0, 16);
        return;
    }
    decryptBlock(ctx, in, out);
}

uint32_t enc_aes(const uint8_t* input, uint32_t length, const uint8_t* key, int keyLength,
    uint8_t* output, size_t outputCapacity)
{
    if (!acceptable(input, length, key, keyLength, output, outputCapacity))
        return 0;
    aes_context ctx;
    tables_init(ctx);
    tables_gen_tabs(ctx);
    expandKey(ctx, key, keyLength * 8, false); // encryption needs only the forward keys
    for (uint32_t at = 0; at < length; at += 16)
        encryptBlock(ctx, input + at, output + at);
    explicit_bzero(&ctx, sizeof ctx);
    return length;
}

uint32_t dec_aes(const uint8_t* input, uint32_t length, const uint8_t* key, int keyLength,
    uint8_t* output, size_t outputCapacity)
{
    if (!acceptable(input, length, key, keyLength, output, outputCapacity))
        return 0;
    aes_context ctx;
    tables_init(ctx);
    // The result needs no test: acceptable has already limited the key to the sizes expandKey
    // takes.
    rijndael_set_key(ctx, key, keyLength * 8);
    for (uint32_t at = 0; at < length; at += 16)
        decryptBlock(ctx, input + at, output + at);
    explicit_bzero(&ctx, sizeof ctx);
    return length;
}
