#include "Simulator/KlineCoder.h"

#include <iterator>

namespace sim {

namespace {

using Entry = KlineCoder::Entry;

// The four tables of the K-line stream, as the wire defines them.
constexpr Entry kOpen[] = {
    { 1, 2, 8, true, false, 0 }, { 0, 1, 16, true, false, 128 }, { 3, 3, 24, true, false, 32896 },
    { 7, 3, 32, false, true, 0 },
};
constexpr Entry kPrice[] = {
    { 1, 2, 8, false, false, 0 }, { 0, 1, 16, false, false, 256 }, { 3, 3, 24, false, false, 65792 },
    { 7, 3, 32, false, true, 0 },
};
constexpr Entry kVolume[] = {
    { 1, 2, 12, true, false, 0 }, { 0, 1, 16, true, false, 2048 }, { 3, 3, 24, true, false, 34816 },
    { 7, 3, 32, false, true, 0 },
};
constexpr Entry kAmount[] = {
    { 3, 3, 12, true, false, 0 }, { 1, 2, 16, true, false, 2048 }, { 0, 1, 24, true, false, 34816 },
    { 7, 3, 32, false, true, 0 },
};

// The data bits that make the entry give `delta`, or false when it cannot.
bool dataFor(const Entry& e, int64_t delta, uint32_t& raw)
{
    const int64_t span = int64_t(1) << e.dataBits;
    if (!e.isSigned) {
        const int64_t v = delta - e.base;
        raw = uint32_t(v);
        return v >= 0 && v < span;
    }
    // Signed: the sign-extended data moves away from zero by the base.
    const int64_t v = delta >= 0 ? delta - e.base : delta + e.base;
    raw = uint32_t(v) & uint32_t(span - 1);
    return delta >= 0 ? v >= 0 && v < span / 2 : v < 0 && v >= -span / 2;
}

int stepOf(int period)
{
    switch (period) {
    case 1: return 1;
    case 2: return 5;
    case 3: return 15;
    case 4: return 30;
    case 5: return 60;
    case 7: return 1;
    case 8: return 7;
    case 9: return 100;
    default: return 0;
    }
}

} // namespace

KlineCoder::KlineCoder(int period, bool withInterest)
    : m_step(stepOf(period))
    , m_minuteDates(period <= 5)
    , m_withInterest(withInterest)
{
}

void KlineCoder::bits(uint32_t value, int count)
{
    for (int i = 0; i < count; ++i, ++m_count) {
        if (m_count % 8 == 0)
            m_bytes.push_back(0);
        if ((value >> i) & 1u)
            m_bytes.back() |= uint8_t(1u << (m_count % 8));
    }
}

// One bit when the date follows from the previous by the step; a day of the next month in 7 bits;
// else 2 bits and the date itself.
void KlineCoder::date(int32_t value)
{
    const uint32_t prev = uint32_t(m_ref.date);
    if (m_minuteDates) {
        uint32_t minute = (prev & 63) + uint32_t(m_step);
        uint32_t hour = (prev >> 6) & 31;
        if (minute >= 60) {
            minute -= 60;
            hour = (hour + 1) & 31;
        }
        if (m_ref.date != 0 && int32_t((prev & ~uint32_t { 0x7FF }) | (hour << 6) | (minute & 63)) == value) {
            bits(0, 1);
            return;
        }
    } else if (m_ref.date != 0) {
        if (int64_t(m_ref.date) + m_step == value) {
            bits(0, 1);
            return;
        }
        const int32_t day = value % 100;
        if (value / 100 == m_ref.date / 100 + 1 && day >= 0 && day < 32) {
            bits(1, 2);
            bits(uint32_t(day), 5);
            return;
        }
    }
    bits(3, 2);
    bits(uint32_t(value), 32);
}

void KlineCoder::value(const Entry* table, size_t entries, int32_t value, int32_t reference, bool negate)
{
    // Against a zero reference the reader takes the coded value itself.
    const int64_t delta = reference == 0 ? int64_t(value) : negate ? int64_t(reference) - value : int64_t(value) - reference;
    const Entry* best = nullptr;
    uint32_t bestRaw = 0;
    for (size_t i = 0; i < entries; ++i) {
        const Entry& e = table[i];
        uint32_t raw = 0;
        if (e.absolute || !dataFor(e, delta, raw))
            continue;
        if (!best || e.length + e.dataBits < best->length + best->dataBits) {
            best = &e;
            bestRaw = raw;
        }
    }
    if (!best) {
        const Entry& absolute = table[entries - 1];
        bits(absolute.code, absolute.length);
        bits(uint32_t(value), 32);
        return;
    }
    bits(best->code, best->length);
    bits(bestRaw, best->dataBits);
}

void KlineCoder::add(const Bar& bar)
{
    date(bar.date);
    value(kOpen, std::size(kOpen), bar.open, m_ref.close, false);
    value(kPrice, std::size(kPrice), bar.high, bar.open, false);
    value(kPrice, std::size(kPrice), bar.low, bar.open, true);
    value(kPrice, std::size(kPrice), bar.close, bar.low, false);
    value(kVolume, std::size(kVolume), bar.volume, m_ref.volume, false);
    value(kAmount, std::size(kAmount), bar.amount, m_ref.amount, false);
    if (m_withInterest)
        value(kAmount, std::size(kAmount), bar.interest, m_ref.interest, false);
    m_ref = bar;
}

std::vector<uint8_t> KlineCoder::finish()
{
    std::vector<uint8_t> out = m_bytes;
    out.insert(out.end(), 4, 0);
    return out;
}

} // namespace sim
