#include "Decompression/BitDecode.h"

namespace {

constexpr bool fitsLookup(const CodeTable& table)
{
    for (int i = 0; i < table.size; ++i)
        if (table.entry[i].len == 0 || table.entry[i].len > CodeTable::kLookupBits
            || table.entry[i].code >= (1u << table.entry[i].len))
            return false;
    return true;
}

static_assert(fitsLookup(ZSpriceCode) && fitsLookup(ZSvolumeCode) && fitsLookup(KLineOpenpriceCode)
    && fitsLookup(KLinepriceCode) && fitsLookup(KLinevolCode) && fitsLookup(KLamountCode));

// 32 data bits after a 2-bit code, or a status when the stream ends first.
int32_t absoluteDate(BitStream& stream, int32_t noDataStatus)
{
    if (stream.bitlen - stream.pos < 2 + 32) {
        stream.status = noDataStatus;
        return 0;
    }
    Move(stream, 2);
    return static_cast<int32_t>(Get(stream, 32));
}

} // namespace

int32_t ExpandMinKLDate(BitStream& stream, int32_t previous, int32_t step)
{
    uint32_t bits = 0;
    if (GetNoMove(stream, 16, bits) <= 0) {
        stream.status = kStatusMinDateNoData;
        return 0;
    }
    if ((bits & 1) == 0) {
        Move(stream, 1);
        const uint32_t prev = static_cast<uint32_t>(previous);
        uint32_t minute = (prev & 63) + static_cast<uint32_t>(step);
        uint32_t hour = (prev >> 6) & 31;
        if (minute >= 60) {
            minute -= 60;
            hour = (hour + 1) & 31;
        }
        return static_cast<int32_t>((prev & ~uint32_t { 0x7FF }) | (hour << 6) | (minute & 63));
    }
    if ((bits & 3) == 3)
        return absoluteDate(stream, kStatusMinDateNoData);
    stream.status = kStatusMinDate;
    return 0;
}

int32_t ExpandDayKLDate(BitStream& stream, int32_t previous, int32_t step)
{
    uint32_t bits = 0;
    if (GetNoMove(stream, 16, bits) <= 0) {
        stream.status = kStatusDayDateNoData;
        return 0;
    }
    if ((bits & 1) == 0) {
        Move(stream, 1);
        return static_cast<int32_t>(static_cast<uint32_t>(previous) + static_cast<uint32_t>(step));
    }
    if ((bits & 3) == 1) {
        // A day of the next month: the month part goes up by one in plain integer arithmetic.
        if (stream.bitlen - stream.pos < 7) {
            stream.status = kStatusDayDateNoData;
            return 0;
        }
        Move(stream, 7);
        const uint32_t month = static_cast<uint32_t>(previous / 100) + 1;
        return static_cast<int32_t>(month * 100 + ((bits >> 2) & 31));
    }
    return absoluteDate(stream, kStatusDayDateNoData);
}
