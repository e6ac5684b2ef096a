/*
 * Checks AES against published vectors at two levels: enc_aes and dec_aes, which take a whole
 * buffer and a key length in bytes, and the context calls, which take one block and a key length
 * in bits. A context goes through tables_init, then rijndael_set_key, then encryption or
 * decryption. The buffer calls return the number of bytes produced, or 0 when they refuse.
 */
#include "Encryption/crypto/Aes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// FIPS-197 Appendix C: plaintext 00112233…ff, key 000102… of 16, 24 and 32 bytes.
const uint8_t kPlain[16] = { 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                             0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF };
// One array serves the three key sizes, because the shorter keys are its first 16 and 24 bytes.
const uint8_t kKey[32] = { 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                           0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                           0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F };

struct Vector {
    int keyLength;
    uint8_t cipher[16];
};
// The 16-byte key has to stay first: the block-by-block test takes its expected cipher from
// kVectors[0].
const Vector kVectors[] = {
    { 16, { 0x69, 0xC4, 0xE0, 0xD8, 0x6A, 0x7B, 0x04, 0x30, 0xD8, 0xCD, 0xB7, 0x80, 0x70, 0xB4, 0xC5, 0x5A } },
    { 24, { 0xDD, 0xA9, 0x7C, 0xA4, 0x86, 0x4C, 0xDF, 0xE0, 0x6E, 0xAF, 0x70, 0xA0, 0xEC, 0x0D, 0x71, 0x91 } },
    { 32, { 0x8E, 0xA2, 0xB7, 0xCA, 0x51, 0x67, 0x45, 0xBF, 0xEA, 0xFC, 0x49, 0x90, 0x4B, 0x49, 0x60, 0x89 } },
};

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

TEST(Aes, Fips197AppendixCBothWays)
{
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.keyLength);
        uint8_t out[16] = {};
        EXPECT_EQ(enc_aes(kPlain, 16, kKey, v.keyLength, out, sizeof out), 16u);
        EXPECT_EQ(Bytes(out, 16), Bytes(v.cipher, 16));
        uint8_t back[16] = {};
        EXPECT_EQ(dec_aes(v.cipher, 16, kKey, v.keyLength, back, sizeof back), 16u);
        EXPECT_EQ(Bytes(back, 16), Bytes(kPlain, 16));

        aes_context ctx;
        tables_init(ctx);
        // The key length is in bits here and k_len counts 32-bit words, so 24 bytes go in as 192
        // and give 6.
        EXPECT_EQ(rijndael_set_key(ctx, kKey, v.keyLength * 8), 1);
        EXPECT_EQ(ctx.k_len, v.keyLength / 4);
        uint8_t block[16];
        std::copy(kPlain, kPlain + 16, block);
        rijndael_encrypt(ctx, block, block); // in place
        EXPECT_EQ(Bytes(block, 16), Bytes(v.cipher, 16));
        rijndael_decrypt(ctx, block, block);
        EXPECT_EQ(Bytes(block, 16), Bytes(kPlain, 16));
    }
}

TEST(Aes, EcbEncryptsEachBlockAloneAndInPlace)
{
    std::vector<uint8_t> data(48);
    for (int i = 0; i < 3; ++i)
        std::copy(kPlain, kPlain + 16, data.begin() + 16 * i);
    // Byte 40 is byte 8 of the third block; it turns from 0x88 to 0x89, so only that block's
    // cipher may change.
    data[40] ^= 1; // the third block differs
    EXPECT_EQ(enc_aes(data.data(), 48, kKey, 16, data.data(), data.size()), 48u);
    EXPECT_EQ(Bytes(data.data(), 16), Bytes(kVectors[0].cipher, 16));
    EXPECT_EQ(Bytes(data.data() + 16, 16), Bytes(kVectors[0].cipher, 16));
    EXPECT_NE(Bytes(data.data() + 32, 16), Bytes(kVectors[0].cipher, 16));
    EXPECT_EQ(dec_aes(data.data(), 48, kKey, 16, data.data(), data.size()), 48u);
    EXPECT_EQ(Bytes(data.data() + 16, 16), Bytes(kPlain, 16));
    EXPECT_EQ(data[40], kPlain[8] ^ 1);
}

TEST(Aes, RefusesWithoutWriting)
{
    struct Case {
        const char* name;
        uint32_t length;
        int keyLength;
        size_t capacity;
    } cases[] = {
        { "length 0", 0, 16, 64 },
        { "length 17", 17, 16, 64 },
        { "length 15", 15, 16, 64 },
        { "key of 15 bytes", 16, 15, 64 },
        { "key of 0 bytes", 16, 0, 64 },
        { "output shorter than the input", 32, 16, 31 },
    };
    const std::vector<uint8_t> input(64, 0x5A);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0xEE fill would show a write: a refused call must leave all 64 bytes alone, even
        // where 31 of the 32 bytes would fit.
        std::vector<uint8_t> out(64, 0xEE);
        EXPECT_EQ(enc_aes(input.data(), c.length, kKey, c.keyLength, out.data(), c.capacity), 0u);
        EXPECT_EQ(dec_aes(input.data(), c.length, kKey, c.keyLength, out.data(), c.capacity), 0u);
        EXPECT_EQ(out, std::vector<uint8_t>(64, 0xEE));
    }
}

TEST(Aes, KeySettingRefusesOtherLengths)
{
    aes_context ctx;
    EXPECT_EQ(tables_init(ctx), 1);
    EXPECT_EQ(ctx.tab_gen, 0);
    // 64 bits is an 8-byte key. It is refused, yet tab_gen goes from 0 to 1 and k_len is 0, which
    // is the state the encryption below meets.
    EXPECT_EQ(rijndael_set_key(ctx, kKey, 64), 0);
    EXPECT_EQ(ctx.tab_gen, 1);
    EXPECT_EQ(ctx.k_len, 0);
    uint8_t out[16];
    std::fill(out, out + 16, 0xEE);
    rijndael_encrypt(ctx, kPlain, out); // no key: no ciphertext that looks real
    EXPECT_EQ(Bytes(out, 16), std::vector<uint8_t>(16, 0));
}

} // namespace
