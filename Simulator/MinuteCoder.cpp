#include "Simulator/MinuteCoder.h"

namespace sim {

namespace {

using Entry = BitWriter::Entry;

// Price codes: 0 same; 10 +2 bits signed; 110 +4 bits signed, base 1; 1110 +8 bits, base 9;
// 11110 +16 bits, base 137; 11111 the value itself.
constexpr Entry kMinutePrice[] = {
    { 0, 1, 0, false, false, 0 }, { 1, 2, 2, true, false, 0 },  { 3, 3, 4, true, false, 1 },
    { 7, 4, 8, true, false, 9 },  { 15, 5, 16, true, false, 137 }, { 31, 5, 32, false, true, 0 },
};

// Volume codes, unsigned above a base: 10 +4 bits; 0 +8 bits, base 16; 110 +12 bits, base 272;
// 1110 +16 bits, base 4368; 11110 +24 bits, base 69904. A fall is sent absolute.
constexpr Entry kMinuteVolume[] = {
    { 1, 2, 4, false, false, 0 },      { 0, 1, 8, false, false, 16 },     { 3, 3, 12, false, false, 272 },
    { 7, 4, 16, false, false, 4368 }, { 15, 5, 24, false, false, 69904 }, { 31, 5, 32, false, true, 0 },
};

} // namespace

void MinuteCoder::price(int32_t value, int32_t reference)
{
    m_out.code(kMinutePrice, int64_t(value) - reference, value);
}

void MinuteCoder::volume(int32_t value, int32_t reference)
{
    m_out.code(kMinuteVolume, int64_t(value) - reference, value);
}

} // namespace sim
