#pragma once

#include "Simulator/BitWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

// Writes the bit stream of a compressed K-line answer: each bar's date from the previous one, its
// prices, volume, amount and open interest each coded with the shortest entry of its table against
// its reference, or as 32 absolute bits.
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

private:
    using Entry = BitWriter::Entry;

    void date(int32_t value);
    void value(std::span<const Entry> table, int32_t value, int32_t reference, bool negate);

    int m_step;
    bool m_minuteDates;
    bool m_withInterest;
    Bar m_ref {};
    BitWriter m_out;
};

} // namespace sim
