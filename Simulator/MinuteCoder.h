#pragma once

#include "Simulator/BitWriter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// Writes the bit stream of a compressed minute answer: each value coded against a reference with
// the price table (prices and averages) or the volume table (cumulative volumes).
class MinuteCoder {
public:
    void price(int32_t value, int32_t reference);
    void volume(int32_t value, int32_t reference);

    size_t bitCount() const { return m_out.bitCount(); }
    const std::vector<uint8_t>& bytes() const { return m_out.bytes(); }

private:
    BitWriter m_out;
};

} // namespace sim
