#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// Writes the bit stream of a compressed minute answer: bits least significant first, each value
// coded against a reference with the shortest code of its table (the price table for prices and
// averages, the volume table for cumulative volumes), falling back to 32 absolute bits.
class MinuteCoder {
public:
    void price(int32_t value, int32_t reference);
    void volume(int32_t value, int32_t reference);
    void bits(uint32_t value, int count);

    size_t bitCount() const { return m_count; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    void absolute(int32_t value);

    std::vector<uint8_t> m_bytes;
    size_t m_count { 0 };
};

} // namespace sim
