#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

// The bit stream of the compressed answers: bits least significant first, each value written with
// the shortest code of its table that holds its delta, or with the table's escape code and the
// value itself in 32 bits.
class BitWriter {
public:
    // `length` bits of `code`, then `dataBits` bits of the delta less `base`. A signed entry's data
    // is sign-extended and its base moves it away from zero on either side. The last entry of a
    // table is its escape (`absolute`).
    struct Entry {
        uint8_t code;
        uint8_t length;
        uint8_t dataBits;
        bool isSigned;
        bool absolute;
        int32_t base;
    };

    void bits(uint32_t value, int count);
    void code(std::span<const Entry> table, int64_t delta, int32_t value);

    size_t bitCount() const { return m_count; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_count { 0 };
};

} // namespace sim
