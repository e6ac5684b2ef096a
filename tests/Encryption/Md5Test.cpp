/*
 * Checks MD5 in three ways: the one-call md5 against the RFC 1321 suite, the sequence md5_starts,
 * md5_update, md5_finish against md5, and md5_process on a block padded by hand. Digests are 16
 * bytes and are compared as lowercase hex text.
 */
#include "Encryption/crypto/Md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t* digest)
{
    std::string s;
    char two[3];
    for (int i = 0; i < 16; ++i) {
        // The leading zero keeps each byte at two digits, giving 32 characters in all; the third
        // place in the buffer is for the terminator.
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        s += two;
    }
    return s;
}

std::string Md5Of(const std::string& text)
{
    uint8_t digest[16];
    md5(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), digest);
    return Hex(digest);
}

TEST(Md5, Rfc1321TestSuite)
{
    const std::pair<const char*, const char*> suite[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
          "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
          "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (auto [text, digest] : suite)
        EXPECT_EQ(Md5Of(text), digest) << '"' << text << '"';
}

TEST(Md5, ChunksEqualOneCall)
{
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    uint8_t whole[16];
    md5(data.data(), static_cast<int>(data.size()), whole);

    // Apart from 1, the sizes lie around the 64-byte block, so an update can leave a block partly
    // filled, fill it exactly or run past its end.
    for (int chunk : { 1, 63, 64, 65 }) {
        md5_context ctx;
        md5_starts(ctx);
        for (size_t at = 0; at < data.size(); at += chunk)
            md5_update(ctx, data.data() + at, static_cast<int>(std::min<size_t>(chunk, data.size() - at)));
        // Lengths of 0 and below must add nothing to the digest.
        md5_update(ctx, data.data(), 0);
        md5_update(ctx, data.data(), -5);
        uint8_t digest[16];
        md5_finish(ctx, digest);
        EXPECT_EQ(Hex(digest), Hex(whole)) << "chunks of " << chunk;
    }
}

TEST(Md5, ProcessOfAHandPaddedBlockIsTheDigest)
{
    // The padded form of a 3-byte message: the text, 0x80, zeros, then its length of 24 bits from
    // byte 56.
    uint8_t block[64] = { 'a', 'b', 'c', 0x80 };
    block[56] = 24; // the bit count, little-endian
    md5_context ctx;
    md5_starts(ctx);
    md5_process(ctx, block);
    uint8_t digest[16];
    // State words go out low byte first: 0x98500190 gives 90 01 50 98.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            digest[4 * i + b] = static_cast<uint8_t>(ctx.state[i] >> (8 * b));
    EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
