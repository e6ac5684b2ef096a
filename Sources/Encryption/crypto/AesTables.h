/*
 * Fills the S-boxes, round constants and round tables for AES in a constexpr constructor, so one
 * constant object holds them all. The steps build on each other: powers and logarithms first, as
 * mul and the inverses read them, then the S-boxes, then the round tables made from S-box values.
 * Within a group, each of the four tables is the one before it rotated by a byte.
 */
#pragma once

#include <array>
#include <cstdint>

// The AES tables, computed by the compiler from the field GF(2^8) mod x^8 + x^4 + x^3 + x + 1.
namespace aes_tables {

constexpr uint32_t rotl8(uint32_t x) { return (x << 8) | (x >> 24); }

constexpr uint8_t xtime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

struct Tables {
    uint8_t pow[256] {};
    uint8_t log[256] {};
    uint8_t sbox[256] {};
    uint8_t isbox[256] {};
    uint32_t rcon[10] {};
    uint32_t ft[4][256] {};   // forward rounds
    uint32_t it[4][256] {};   // inverse rounds
    uint32_t fl[4][256] {};   // forward last round
    uint32_t il[4][256] {};   // inverse last round

    constexpr Tables()
    {
        // Powers and logarithms of the generator 3.
        uint8_t p = 1;
        for (int i = 0; i < 256; ++i) {
            pow[i] = p;
            log[p] = static_cast<uint8_t>(i);
            p = static_cast<uint8_t>(p ^ xtime(p));
        }
        // The loop's last pass comes round to 1 again and leaves log[1] at 255; this restores the
        // exponent 0.
        log[1] = 0;
        auto mul = [this](uint8_t a, uint8_t b) -> uint8_t {
            // Zero has no logarithm and is handled apart; for other values the exponents add
            // modulo 255, the order of the generator.
            return (a && b) ? pow[(log[a] + log[b]) % 255] : 0;
        };
        for (int i = 0; i < 256; ++i) {
            uint8_t x = i ? pow[255 - log[i]] : 0; // multiplicative inverse
            uint8_t y = x;
            // XORs the inverse with its own rotations by 1 to 4 bits; entry 0 has nothing to
            // rotate and ends as 0x63.
            for (int k = 0; k < 4; ++k) {
                y = static_cast<uint8_t>((y << 1) | (y >> 7));
                x ^= y;
            }
            x ^= 0x63;
            sbox[i] = x;
            isbox[x] = static_cast<uint8_t>(i);
        }
        uint8_t rc = 1;
        for (int i = 0; i < 10; ++i) {
            rcon[i] = rc;
            rc = xtime(rc);
        }
        for (int i = 0; i < 256; ++i) {
            const uint8_t s = sbox[i];
            // The lowest byte is row 0: s = 0x63 gives 0xA56363C6, and the next table holds it as
            // 0x6363C6A5.
            uint32_t w = uint32_t { mul(2, s) } | uint32_t { s } << 8 | uint32_t { s } << 16
                | uint32_t { mul(3, s) } << 24;
            const uint8_t v = isbox[i];
            uint32_t iw = uint32_t { mul(14, v) } | uint32_t { mul(9, v) } << 8
                | uint32_t { mul(13, v) } << 16 | uint32_t { mul(11, v) } << 24;
            uint32_t l = s, il_ = v;
            for (int k = 0; k < 4; ++k) {
                ft[k][i] = w;
                it[k][i] = iw;
                fl[k][i] = l;
                il[k][i] = il_;
                w = rotl8(w);
                iw = rotl8(iw);
                l = rotl8(l);
                il_ = rotl8(il_);
            }
        }
    }
};

inline constexpr Tables kTables {};

} // namespace aes_tables
