/*
 * Packs numbers into a bit stream, picking for each the cheapest table entry whose data bits can
 * hold its delta and falling back to the raw 32-bit value when none can.
 */
#include "Simulator/BitWriter.h"

namespace sim {

namespace {

// The data bits that make the entry give `delta`, or false when it cannot.
bool dataFor(const BitWriter::Entry& e, int64_t delta, uint32_t& raw)
{
    const int64_t span = int64_t(1) << e.dataBits;
    if (!e.isSigned) {
        const int64_t v = delta - e.base;
        raw = uint32_t(v);
        return v >= 0 && v < span;
    }
    // With dataBits 4 and base 8, delta 10 gives 2 and delta -10 gives -2, kept as 14; the entry
    // covers 8 to 15 and -9 to -16.
    const int64_t v = delta >= 0 ? delta - e.base : delta + e.base;
    raw = uint32_t(v) & uint32_t(span - 1);
    return delta >= 0 ? v >= 0 && v < span / 2 : v < 0 && v >= -span / 2;
}

} // namespace

void BitWriter::bits(uint32_t value, int count)
{
    for (int i = 0; i < count; ++i, ++m_count) {
        if (m_count % 8 == 0)
            m_bytes.push_back(0);
        if ((value >> i) & 1u)
            m_bytes.back() |= uint8_t(1u << (m_count % 8));
    }
}

void BitWriter::code(std::span<const Entry> table, int64_t delta, int32_t value)
{
    const Entry* best = nullptr;
    uint32_t bestRaw = 0;
    for (const Entry& e : table) {
        uint32_t raw = 0;
        if (e.absolute || !dataFor(e, delta, raw))
            continue;
        // Strictly shorter, so of two equally long entries the earlier in the table wins.
        if (!best || e.length + e.dataBits < best->length + best->dataBits) {
            best = &e;
            bestRaw = raw;
        }
    }
    if (!best) {
        bits(table.back().code, table.back().length);
        bits(uint32_t(value), 32);
        return;
    }
    bits(best->code, best->length);
    bits(bestRaw, best->dataBits);
}

} // namespace sim
