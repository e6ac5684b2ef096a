#pragma once

#include <cstdint>
#include <string_view>

// The block function behind des/Ddes. Values use the standard's bit numbering: bit 1 is the most
// significant bit of the 64-bit number.
//
// The stored format differs from FIPS 46-3 in four ways, each kept for passwords already saved:
// 1. only the first 4 key bytes are used, reversed, followed by four zero bytes (DesKeyValue);
// 2. the last 24 round-key bits take bit e + 1 of C·D instead of bit e (bit 57 counts as 0);
// 3. S-box 2, row 1, column 7 is 15 instead of 14;
// 4. S-box 4, row 3, column 5 is 10 instead of 1.
// DesVariant turns 2 to 4 off one by one, so the standard's published results can be checked.
struct DesVariant {
    bool shiftedKeyChoice { true };
    bool sbox2Entry { true };
    bool sbox4Entry { true };

    static constexpr DesVariant standard() { return { false, false, false }; }
};

struct DesRoundKeys {
    uint64_t key[16] {}; // 48 bits each, in the low bits
};

enum DesMode { kDesEncrypt = 0, kDesDecrypt = 1 };

// The standard's 64-bit key as the stored format sees it: key bytes 3, 2, 1, 0 and four zeros.
uint64_t DesKeyValue(std::string_view key);

void makefirstkey(uint64_t key, DesRoundKeys& keys, DesVariant variant = {});
uint64_t handle_data(uint64_t block, const DesRoundKeys& keys, DesMode mode, DesVariant variant = {});
