/*
 * Tests a DES with three switchable differences from the standard cipher, first on single blocks
 * and then over byte buffers. The block tests switch the differences off to compare with published
 * vectors, then on one by one. des and Ddes transform a buffer in place, in blocks of 8 bytes with
 * no link between them; the length is rounded up to whole blocks. They return 0, or -1 with the
 * buffer untouched when those blocks don't fit or the length is negative.
 */
#include "Encryption/Des/Des.h"
#include "Encryption/Des/DesCore.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace {

// The variant is passed to both the key schedule and the block step, while the mode goes only to
// the latter, so the round keys are made the same way for both directions.
uint64_t Standard(uint64_t key, uint64_t block, DesVariant variant = DesVariant::standard(), DesMode mode = kDesEncrypt)
{
    DesRoundKeys keys;
    makefirstkey(key, keys, variant);
    return handle_data(block, keys, mode, variant);
}

TEST(DesCore, PublishedVectorsWithTheDifferencesUndone)
{
    struct Case {
        uint64_t key, plain, cipher;
    } cases[] = {
        { 0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405 },
        { 0x0E329232EA6D0D73, 0x8787878787878787, 0x0000000000000000 },
        { 0x0101010101010101, 0x95F8A5E5DD31D900, 0x8000000000000000 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Standard(c.key, c.plain), c.cipher) << std::hex << c.key;
        EXPECT_EQ(Standard(c.key, c.cipher, DesVariant::standard(), kDesDecrypt), c.plain);
    }
}

TEST(DesCore, EachDifferenceAloneChangesTheResult)
{
    const uint64_t key = 0x133457799BBCDFF1;
    DesVariant pc2 = DesVariant::standard();
    pc2.shiftedKeyChoice = true;
    // The standard result for this key and block is 0x85E813540F0AB405, from the vectors above, so
    // a switch without effect would show here.
    EXPECT_EQ(Standard(key, 0x0123456789ABCDEF, pc2), 0x5180671B1531D8A0u);
    DesVariant s4 = DesVariant::standard();
    s4.sbox4Entry = true;
    EXPECT_EQ(Standard(key, 0x0123456789ABCDEF, s4), 0x743C812D8244DD44u);
    // S-box 2 input 15 is not reached by that vector; the zero block reaches it.
    EXPECT_EQ(Standard(key, 0), 0x948A43F98A834F7Eu);
    DesVariant s2 = DesVariant::standard();
    s2.sbox2Entry = true;
    EXPECT_EQ(Standard(key, 0, s2), 0x01D5D3B0F6328FF3u);
    // The key: only 4 bytes of the string, reversed, then zeros.
    EXPECT_EQ(DesKeyValue("KRW_TSlumb"), 0x5F57524B00000000u);
    EXPECT_EQ(DesKeyValue("\x13\x34\x57\x79\x9B\xBC\xDF\xF1"), 0x7957341300000000u);
    // A short string is filled up with zeros before the reversal: 61 62 00 00 becomes 00 00 62 61.
    EXPECT_EQ(DesKeyValue("ab"), 0x0000626100000000u);
}

TEST(Des, DefaultKeyIsTheBuiltInString)
{
    EXPECT_EQ(defaultDesKey(), "KRW_TSlumb");
}

struct Saved {
    std::string password;
    std::vector<uint8_t> cipher; // bytes up to the next multiple of 8
};

// The stored format, worked out independently of this code from the cipher's description.
const Saved kSaved[] = {
    { "123456", { 0x78, 0xB0, 0xE7, 0xC7, 0x98, 0xA7, 0xBD, 0x7D } },
    { "password", { 0x68, 0x1D, 0xF4, 0x97, 0x90, 0x56, 0x8D, 0x8C } },
    { "A1b2C3d4e5f6", { 0x61, 0xDD, 0x91, 0xF2, 0x23, 0x76, 0x95, 0x66,
                        0x50, 0xAC, 0xC0, 0x6C, 0xBA, 0x9F, 0x47, 0xE4 } },
};

// The text must be at most 64 bytes, since the copy has no bound of its own. The zeros after it
// fill up the last block, so "123456" is encrypted with two zero bytes behind it.
std::array<uint8_t, 64> Buffer(const std::string& text)
{
    std::array<uint8_t, 64> b {};
    std::copy(text.begin(), text.end(), b.begin());
    return b;
}

TEST(Des, SavedPasswordsEncryptAndDecryptInTheStoredFormat)
{
    for (const Saved& s : kSaved) {
        SCOPED_TRACE(s.password);
        std::array<uint8_t, 64> b = Buffer(s.password);
        const int length = static_cast<int>(s.password.size());
        EXPECT_EQ(des(b.data(), b.size(), defaultDesKey(), length), 0);
        EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + s.cipher.size()), s.cipher);
        EXPECT_TRUE(std::all_of(b.begin() + s.cipher.size(), b.end(), [](uint8_t x) { return x == 0; }));
        // The length is again that of the password, not of the cipher: 12 rounds up to 16 and so
        // reaches both blocks.
        EXPECT_EQ(Ddes(b.data(), b.size(), defaultDesKey(), length), 0);
        EXPECT_EQ(b, Buffer(s.password));
    }
}

TEST(Des, LengthDecidesTheBlocksTransformed)
{
    const std::array<uint8_t, 64> plain = Buffer("abcdefghijklmnopqrstuvwxyz");
    const std::pair<int, size_t> cases[] = { { 0, 0 }, { 1, 8 }, { 8, 8 }, { 9, 16 }, { 16, 16 }, { 64, 64 } };
    for (auto [length, changed] : cases) {
        std::array<uint8_t, 64> b = plain;
        ASSERT_EQ(des(b.data(), b.size(), defaultDesKey(), length), 0);
        for (size_t block = 0; block < 8; ++block) {
            const bool same = std::equal(b.begin() + 8 * block, b.begin() + 8 * block + 8, plain.begin() + 8 * block);
            // A block stays as it was when it starts at or after the rounded length: length 9
            // changes blocks 0 and 1, and block 2, starting at 16, is the first left alone.
            EXPECT_EQ(same, 8 * block >= changed) << "length " << length << " block " << block;
        }
    }
}

TEST(Des, KeysAgreeingInTheirFirstFourBytesAreOneKey)
{
    std::array<uint8_t, 64> a = Buffer("password"), b = a, c = a;
    des(a.data(), a.size(), "KRW_TSlumb", 8);
    des(b.data(), b.size(), "KRW_", 8);
    des(c.data(), c.size(), "KRW-TSlumb", 8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(Des, NoChainingBetweenBlocks)
{
    std::array<uint8_t, 64> b = Buffer("samesamesamesame");
    des(b.data(), b.size(), defaultDesKey(), 16);
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + 8, b.begin() + 8));
}

TEST(Des, RefusesBlocksPastTheCapacity)
{
    std::array<uint8_t, 64> b = Buffer("password");
    EXPECT_EQ(des(b.data(), 60, defaultDesKey(), 60), -1); // would touch bytes 60 to 63
    // Length 1 still needs a whole block of 8, one more than the capacity of 7.
    EXPECT_EQ(Ddes(b.data(), 7, defaultDesKey(), 1), -1);
    EXPECT_EQ(des(b.data(), b.size(), defaultDesKey(), -1), -1);
    // The buffer isn't refilled between the three calls, so one comparison covers them all.
    EXPECT_EQ(b, Buffer("password"));
    EXPECT_EQ(des(static_cast<uint8_t*>(nullptr), 0, defaultDesKey(), 0), 0);
}

TEST(Des, CallsOnSeveralThreadsKeepTheirOwnRoundKeys)
{
    const std::string keys[] = { "KRW_TSlumb", "abcd", "wxyz", "1234" };
    std::array<std::array<uint8_t, 64>, 4> expected;
    for (int t = 0; t < 4; ++t) {
        expected[t] = Buffer("password1234");
        des(expected[t].data(), 64, keys[t], 12);
    }
    std::vector<std::thread> threads;
    std::array<bool, 4> ok {};
    // t is captured by value because the loop goes on counting while the threads run. Each thread
    // writes only its own element of ok, which is read after the joins, so no lock is needed.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            bool good = true;
            for (int i = 0; i < 2000; ++i) {
                std::array<uint8_t, 64> b = Buffer("password1234");
                des(b.data(), b.size(), keys[t], 12);
                good = good && b == expected[t];
            }
            ok[t] = good;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(ok, (std::array<bool, 4> { true, true, true, true }));
}

} // namespace
