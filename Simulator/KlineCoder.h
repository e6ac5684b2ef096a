#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// Writes the bit stream of a compressed K-line answer: bits least significant first; each bar's
// date from the previous one, its prices, volume, amount and open interest each coded with the
// shortest entry of its table against its reference, or as 32 absolute bits.
class KlineCoder {
public:
    struct Bar {
        int32_t date, open, high, low, close, volume, amount, interest;
    };

    // period is the answer's K-line cycle (1-5 minute bars, 7 day, 8 week, 9 month, 6 other).
    KlineCoder(int period, bool withInterest);

    void add(const Bar& bar);
    // The stream, padded so that the reader's look-ahead never runs past it.
    std::vector<uint8_t> finish();

    struct Entry {
        uint8_t code;
        uint8_t length;
        uint8_t dataBits;
        bool isSigned;
        bool absolute;
        int32_t base;
    };

private:
    void bits(uint32_t value, int count);
    void date(int32_t value);
    void value(const Entry* table, size_t entries, int32_t value, int32_t reference, bool negate);

    int m_step;
    bool m_minuteDates;
    bool m_withInterest;
    Bar m_ref {};
    std::vector<uint8_t> m_bytes;
    size_t m_count { 0 };
};

} // namespace sim
