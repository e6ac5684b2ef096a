#include "Simulator/MinuteCoder.h"

namespace sim {

void MinuteCoder::bits(uint32_t value, int count)
{
    for (int i = 0; i < count; ++i, ++m_count) {
        if (m_count % 8 == 0)
            m_bytes.push_back(0);
        if ((value >> i) & 1u)
            m_bytes.back() |= uint8_t(1u << (m_count % 8));
    }
}

// Code 11111 and the value itself, read without the reference.
void MinuteCoder::absolute(int32_t value)
{
    bits(31, 5);
    bits(uint32_t(value), 32);
}

// Price codes: 0 same; 10 +2 bits signed; 110 +4 bits signed, base 1; 1110 +8 bits, base 9;
// 11110 +16 bits, base 137. A signed field's base moves it away from zero on either side.
void MinuteCoder::price(int32_t value, int32_t reference)
{
    const int64_t d = int64_t(value) - reference;
    struct Code {
        uint32_t code;
        int length;
        int dataBits;
        int64_t base;
    };
    static constexpr Code codes[] = { { 3, 3, 4, 1 }, { 7, 4, 8, 9 }, { 15, 5, 16, 137 } };
    if (d == 0) {
        bits(0, 1);
        return;
    }
    if (d >= -2 && d <= 1) {
        bits(1, 2);
        bits(uint32_t(d) & 3u, 2);
        return;
    }
    for (const Code& c : codes) {
        const int64_t half = int64_t(1) << (c.dataBits - 1);
        const int64_t raw = d > 0 ? d - c.base : d + c.base;
        if ((d > 0 && raw >= 0 && raw < half) || (d < 0 && raw < 0 && raw >= -half)) {
            bits(c.code, c.length);
            bits(uint32_t(raw) & ((1u << c.dataBits) - 1u), c.dataBits);
            return;
        }
    }
    absolute(value);
}

// Volume codes, unsigned above a base: 10 +4 bits; 0 +8 bits, base 16; 110 +12 bits, base 272;
// 1110 +16 bits, base 4368; 11110 +24 bits, base 69904. A fall is sent absolute.
void MinuteCoder::volume(int32_t value, int32_t reference)
{
    const int64_t d = int64_t(value) - reference;
    struct Code {
        uint32_t code;
        int length;
        int dataBits;
        int64_t base;
    };
    static constexpr Code codes[] = {
        { 1, 2, 4, 0 }, { 0, 1, 8, 16 }, { 3, 3, 12, 272 }, { 7, 4, 16, 4368 }, { 15, 5, 24, 69904 },
    };
    for (const Code& c : codes) {
        if (d >= c.base && d - c.base < (int64_t(1) << c.dataBits)) {
            bits(c.code, c.length);
            bits(uint32_t(d - c.base), c.dataBits);
            return;
        }
    }
    absolute(value);
}

} // namespace sim
