/*
 * Codes bars as differences from figures the reader already holds, so that a usual bar takes few
 * bits. add() writes one bar's fields in a fixed order and then keeps the bar in m_ref, against
 * which the next one's date, open, volume, amount and interest are coded. One coder therefore
 * serves one stream, with its bars added oldest first for the short date forms to apply.
 */
#include "Simulator/KlineCoder.h"

namespace sim {

namespace {

using Entry = BitWriter::Entry;

// The four tables of the K-line stream, as the wire defines them.
constexpr Entry kOpen[] = {
    { 1, 2, 8, true, false, 0 }, { 0, 1, 16, true, false, 128 }, { 3, 3, 24, true, false, 32896 },
    { 7, 3, 32, false, true, 0 },
};
// High over open, open over low and close over low are not negative in a proper bar, so the first
// offset is the full 2^8 = 256, where kOpen, whose difference goes both ways, has 128.
constexpr Entry kKlinePrice[] = {
    { 1, 2, 8, false, false, 0 }, { 0, 1, 16, false, false, 256 }, { 3, 3, 24, false, false, 65792 },
    { 7, 3, 32, false, true, 0 },
};
constexpr Entry kKlineVolume[] = {
    { 1, 2, 12, true, false, 0 }, { 0, 1, 16, true, false, 2048 }, { 3, 3, 24, true, false, 34816 },
    { 7, 3, 32, false, true, 0 },
};
constexpr Entry kAmount[] = {
    { 3, 3, 12, true, false, 0 }, { 1, 2, 16, true, false, 2048 }, { 0, 1, 24, true, false, 34816 },
    { 7, 3, 32, false, true, 0 },
};

// Steps past the minute periods are added to the decimal date: 20240105 + 7 is 20240112, 20240315
// + 100 is 20240415.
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

// One bit when the date follows from the previous by the step; a day of the next month in 7 bits;
// else 2 bits and the date itself.
void KlineCoder::date(int32_t value)
{
    const uint32_t prev = uint32_t(m_ref.date);
    if (m_minuteDates) {
        // The minute sits in bits 0 to 5, the hour in bits 6 to 10, the day above. With step 5,
        // 10:58 gives 11:03; the day bits stay, so a new day's first bar takes the long form.
        uint32_t minute = (prev & 63) + uint32_t(m_step);
        uint32_t hour = (prev >> 6) & 31;
        if (minute >= 60) {
            minute -= 60;
            hour = (hour + 1) & 31;
        }
        if (m_ref.date != 0 && int32_t((prev & ~uint32_t { 0x7FF }) | (hour << 6) | (minute & 63)) == value) {
            m_out.bits(0, 1);
            return;
        }
    } else if (m_ref.date != 0) {
        if (int64_t(m_ref.date) + m_step == value) {
            m_out.bits(0, 1);
            return;
        }
        // From 20240131 to 20240201 only the day 1 is sent. December to January is no step of one
        // (202412, 202501) and goes in full.
        const int32_t day = value % 100;
        if (value / 100 == m_ref.date / 100 + 1 && day >= 0 && day < 32) {
            m_out.bits(1, 2);
            m_out.bits(uint32_t(day), 5);
            return;
        }
    }
    m_out.bits(3, 2);
    m_out.bits(uint32_t(value), 32);
}

void KlineCoder::value(std::span<const Entry> table, int32_t value, int32_t reference, bool negate)
{
    // Against a zero reference the reader takes the coded value itself.
    const int64_t delta = reference == 0 ? int64_t(value) : negate ? int64_t(reference) - value : int64_t(value) - reference;
    m_out.code(table, delta, value);
}

void KlineCoder::add(const Bar& bar)
{
    date(bar.date);
    value(kOpen, bar.open, m_ref.close, false);
    value(kKlinePrice, bar.high, bar.open, false);
    value(kKlinePrice, bar.low, bar.open, true);
    value(kKlinePrice, bar.close, bar.low, false);
    value(kKlineVolume, bar.volume, m_ref.volume, false);
    value(kAmount, bar.amount, m_ref.amount, false);
    if (m_withInterest)
        value(kAmount, bar.interest, m_ref.interest, false);
    // Replaced last, since the fields above are coded against the previous bar.
    m_ref = bar;
}

std::vector<uint8_t> KlineCoder::finish()
{
    std::vector<uint8_t> out = m_out.bytes();
    out.insert(out.end(), 4, 0);
    return out;
}

} // namespace sim
