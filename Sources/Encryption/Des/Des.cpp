/*
 * Runs the DES variant of the stored passwords over a buffer in place, one 8-byte block at a time.
 * des and Ddes both go through run, which checks the sizes, turns the key text into a 64-bit
 * number, makes the sixteen round keys once and then passes each block through handle_data. The
 * two directions differ only in the order in which those keys are taken. The tables are constant
 * and the round keys live on the stack, so calls share no changing state.
 */
#include "Encryption/Des/Des.h"

#include "Encryption/Des/DesCore.h"

#include <cstring>

namespace {

// The permutation tables number bits from 1 at the most significant end, as permute expects;
// entries must stay within 1 and the input width to give a valid shift.
constexpr uint8_t wz_pc1[64] = { // IP
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7,
};
constexpr uint8_t wz_pc4[64] = { // IP⁻¹
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25,
};
constexpr uint8_t exptab3[48] = { // E
    32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
    16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1,
};
constexpr uint8_t wz_pc3[32] = { // P
    16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10,
    2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25,
};
// Multiples of 8 appear in neither half, so the lowest bit of each key byte has no effect.
constexpr uint8_t wz_keyleft[28] = { // PC-1, C half
    57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18,
    10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
};
constexpr uint8_t wz_keyright[28] = { // PC-1, D half
    63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22,
    14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4,
};
constexpr uint8_t wz_keychoose[48] = { // PC-2
    14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};
// The shifts add up to 28, a full turn, so the registers end round 16 where they started.
constexpr uint8_t wz_lefttable[16] = { 1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1 };

// FIPS 46-3 S-boxes by row and column.
constexpr uint8_t kSbox[8][4][16] = {
    { { 14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7 },
      { 0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8 },
      { 4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0 },
      { 15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13 } },
    { { 15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10 },
      { 3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5 },
      { 0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15 },
      { 13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9 } },
    { { 10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8 },
      { 13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1 },
      { 13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7 },
      { 1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12 } },
    { { 7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15 },
      { 13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9 },
      { 10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4 },
      { 3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14 } },
    { { 2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9 },
      { 14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6 },
      { 4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14 },
      { 11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3 } },
    { { 12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11 },
      { 10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8 },
      { 9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6 },
      { 4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13 } },
    { { 4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1 },
      { 13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6 },
      { 1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2 },
      { 6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12 } },
    { { 13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7 },
      { 1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2 },
      { 7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8 },
      { 2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11 } },
};

// A mistyped entry that repeats one value leaves another out, so a bit of seen stays clear and the
// build stops. The two changed entries repeat a value in their rows and would fail this test in
// kSbox; SpTable sets them in its own copy.
constexpr bool rowsArePermutations()
{
    for (const auto& box : kSbox)
        for (const auto& row : box) {
            unsigned seen = 0;
            for (uint8_t v : row)
                seen |= 1u << v;
            if (seen != 0xFFFF)
                return false;
        }
    return true;
}
static_assert(rowsArePermutations());

// The S-boxes indexed directly by the 6-bit input, first input bit most significant, in the
// four combinations of the two changed entries.
struct SpTable {
    uint8_t box[8][64] {};

    constexpr SpTable(bool s2, bool s4)
    {
        // The outer two bits pick the row and the middle four the column: input 15 (001111) is row
        // 1, column 7, and 43 (101011) is row 3, column 5, the two entries changed below.
        for (int b = 0; b < 8; ++b)
            for (int in = 0; in < 64; ++in)
                box[b][in] = kSbox[b][((in >> 4) & 2) | (in & 1)][(in >> 1) & 15];
        if (s2)
            box[1][15] = 15;
        if (s4)
            box[3][43] = 10;
    }
};
constexpr SpTable SP[2][2] = { { SpTable(false, false), SpTable(false, true) },
                               { SpTable(true, false), SpTable(true, true) } };

// Output bit i (1 = most significant of n) is input bit table[i] of an m-bit value.
constexpr uint64_t permute(uint64_t in, int m, const uint8_t* table, int n)
{
    uint64_t out = 0;
    for (int i = 0; i < n; ++i)
        out = (out << 1) | ((in >> (m - table[i])) & 1);
    return out;
}

constexpr uint32_t rotate28(uint32_t x, int n) { return ((x << n) | (x >> (28 - n))) & 0x0FFFFFFF; }

// One round key from the registers after their rotation for the round.
uint64_t makekey(uint32_t c, uint32_t d, DesVariant variant)
{
    const uint64_t cd = (uint64_t { c } << 28) | d; // bit 1 of C·D is bit 55 here
    uint64_t key = permute(cd, 56, wz_keychoose, 24);
    // Entry 41 reads bit 42 in the shifted variant. Entry 56 becomes 57, past the last bit, and
    // the test yields 0 there because 56 - 57 would be a negative shift count.
    for (int i = 24; i < 48; ++i) {
        const int bit = wz_keychoose[i] + (variant.shiftedKeyChoice ? 1 : 0);
        key = (key << 1) | (bit > 56 ? 0 : (cd >> (56 - bit)) & 1);
    }
    return key;
}

// f(R, K): expansion, key, S-boxes, P.
uint32_t makedata(uint32_t right, uint64_t key, const SpTable& sp)
{
    const uint64_t x = permute(right, 32, exptab3, 48) ^ key;
    uint32_t s = 0;
    // Box 0 takes the top six bits (shift 42) and box 7 the lowest (shift 0); the four-bit results
    // are packed in the same order, which P relies on.
    for (int b = 0; b < 8; ++b)
        s = (s << 4) | sp.box[b][(x >> (42 - 6 * b)) & 63];
    return static_cast<uint32_t>(permute(s, 32, wz_pc3, 32));
}

inline uint32_t loadLe(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t { p[3] } << 24; }

inline void storeLe(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

int run(uint8_t* buffer, size_t capacity, std::string_view key, int length, DesMode mode)
{
    if (length < 0)
        return -1;
    // Rounds up to whole blocks: length 9 covers 16 bytes, 8 covers 8, and 0 covers none and
    // succeeds even with a null buffer. Both refusals come before the first write, so a failed
    // call leaves the buffer as it was.
    const size_t end = (static_cast<size_t>(length) + 7) / 8 * 8;
    if (end > capacity || (end && !buffer))
        return -1;
    DesRoundKeys keys;
    makefirstkey(DesKeyValue(key), keys);
    for (size_t at = 0; at < end; at += 8) {
        // Two little-endian words: the standard sees bytes 3, 2, 1, 0, 7, 6, 5, 4.
        const uint64_t block = (uint64_t { loadLe(buffer + at) } << 32) | loadLe(buffer + at + 4);
        const uint64_t out = handle_data(block, keys, mode);
        storeLe(buffer + at, static_cast<uint32_t>(out >> 32));
        storeLe(buffer + at + 4, static_cast<uint32_t>(out));
    }
    return 0;
}

} // namespace

// Key "ABCD" gives 0x4443424100000000; a shorter key has zero bytes in the missing places.
uint64_t DesKeyValue(std::string_view key)
{
    uint64_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint64_t { i < key.size() ? static_cast<uint8_t>(key[i]) : uint8_t { 0 } } << (32 + 8 * i);
    return value;
}

// The rotations accumulate, so the round keys have to be made in order from round 0.
// shiftedKeyChoice takes effect here and the S-box switches in handle_data, so both functions need
// the same variant.
void makefirstkey(uint64_t key, DesRoundKeys& keys, DesVariant variant)
{
    uint32_t c = static_cast<uint32_t>(permute(key, 64, wz_keyleft, 28));
    uint32_t d = static_cast<uint32_t>(permute(key, 64, wz_keyright, 28));
    for (int r = 0; r < 16; ++r) {
        c = rotate28(c, wz_lefttable[r]);
        d = rotate28(d, wz_lefttable[r]);
        keys.key[r] = makekey(c, d, variant);
    }
}

uint64_t handle_data(uint64_t block, const DesRoundKeys& keys, DesMode mode, DesVariant variant)
{
    const SpTable& sp = SP[variant.sbox2Entry][variant.sbox4Entry];
    const uint64_t ip = permute(block, 64, wz_pc1, 64);
    uint32_t left = static_cast<uint32_t>(ip >> 32), right = static_cast<uint32_t>(ip);
    // Each round only XORs the result of makedata into one half, so the same rounds with the keys
    // reversed undo it, whatever the S-boxes hold.
    for (int r = 0; r < 16; ++r) {
        const uint64_t k = keys.key[mode == kDesEncrypt ? r : 15 - r];
        const uint32_t next = left ^ makedata(right, k, sp);
        left = right;
        right = next;
    }
    // The halves are joined right first, which cancels the swap of the last round; without this,
    // decryption would not retrace encryption.
    return permute((uint64_t { right } << 32) | left, 64, wz_pc4, 64);
}

std::string_view defaultDesKey()
{
    return "KRW_TSlumb";
}

// The length is rounded up here and in Ddes alike, so the same length given to both covers the
// same blocks. The caller has to keep the whole last block: cutting it to length before Ddes would
// lose ciphertext.
int des(uint8_t* buffer, size_t capacity, std::string_view key, int length)
{
    return run(buffer, capacity, key, length, kDesEncrypt);
}

int Ddes(uint8_t* buffer, size_t capacity, std::string_view key, int length)
{
    return run(buffer, capacity, key, length, kDesDecrypt);
}
