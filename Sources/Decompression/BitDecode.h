#pragma once

#include "Decompression/BitStream.h"

#include <cstdint>
#include <initializer_list>

// One prefix code: `len` stream bits equal to `code` (read LSB first), then `databits` of data
// turned into a value by `method`.
struct BitCode {
    uint8_t code;
    uint8_t len;
    uint8_t databits;
    char method;
    int32_t value;
    int32_t base;
};

// A code table in its order of trial, with a precomputed lookup of the first matching entry by
// the next 5 stream bits (every code here is at most 5 bits long).
struct CodeTable {
    static constexpr int kMaxEntries = 8;
    static constexpr int kLookupBits = 5;
    static constexpr uint8_t kNone = 0xFF;
    // How an entry turns its data bits into a value on the fast path.
    enum Kind : uint8_t { kPlus, kSigned, kOther };

    // The first matching entry for each value of the next 5 bits, with the bits it takes.
    struct Match {
        uint8_t index { kNone };
        uint8_t len { 0 };
        uint8_t databits { 0 };
        uint8_t need { 0 };
    };

    BitCode entry[kMaxEntries] {};
    int32_t size { 0 };
    Match match[1 << kLookupBits] {};
    Kind kind[kMaxEntries] {};
    uint32_t addend[kMaxEntries] {};
    uint8_t signShift[kMaxEntries] {};  // 32 - data bits for signed codes, else 0
    uint32_t signMask[kMaxEntries] {};  // all ones for signed codes

    constexpr CodeTable(std::initializer_list<BitCode> codes)
    {
        for (const BitCode& c : codes) {
            const uint32_t base = static_cast<uint32_t>(c.base);
            kind[size] = c.method == 'b' && c.databits > 0 && c.databits < 32 ? kSigned
                : c.method == 'B' || c.method == 'E' || c.method == 'D' || c.method == 'M' || c.method == 's' ? kPlus
                : kOther;
            addend[size] = c.method == 'E' ? static_cast<uint32_t>(c.value) + base
                : c.method == 'B' || c.method == 'b' ? base
                : 0;
            signShift[size] = kind[size] == kSigned ? static_cast<uint8_t>(32 - c.databits) : 0;
            signMask[size] = kind[size] == kSigned ? ~uint32_t { 0 } : 0;
            entry[size++] = c;
        }
        for (uint32_t bits = 0; bits < (1u << kLookupBits); ++bits) {
            for (int i = 0; i < size; ++i) {
                if ((bits & ((1u << entry[i].len) - 1)) == entry[i].code) {
                    match[bits] = { static_cast<uint8_t>(i), entry[i].len, entry[i].databits,
                        static_cast<uint8_t>(entry[i].len + entry[i].databits) };
                    break;
                }
            }
        }
    }
};

// The six tables of the compressed minute and K-line answers; the values are the wire format.
inline constexpr CodeTable ZSpriceCode {
    { 0, 1, 0, 'E', 0, 0 },
    { 1, 2, 2, 'b', 2, 0 },
    { 3, 3, 4, 'b', 4, 1 },
    { 7, 4, 8, 'b', 8, 9 },
    { 15, 5, 16, 'b', 16, 137 },
    { 31, 5, 32, 'D', 0, 0 },
};
inline constexpr CodeTable ZSvolumeCode {
    { 1, 2, 4, 'B', 4, 0 },
    { 0, 1, 8, 'B', 8, 16 },
    { 3, 3, 12, 'B', 12, 272 },
    { 7, 4, 16, 'B', 16, 4368 },
    { 15, 5, 24, 'B', 24, 69904 },
    { 31, 5, 32, 'D', 0, 0 },
};
inline constexpr CodeTable KLineOpenpriceCode {
    { 1, 2, 8, 'b', 8, 0 },
    { 0, 1, 16, 'b', 16, 128 },
    { 3, 3, 24, 'b', 24, 32896 },
    { 7, 3, 32, 'D', 0, 0 },
};
inline constexpr CodeTable KLinepriceCode {
    { 1, 2, 8, 'B', 8, 0 },
    { 0, 1, 16, 'B', 16, 256 },
    { 3, 3, 24, 'B', 24, 65792 },
    { 7, 3, 32, 'D', 0, 0 },
};
inline constexpr CodeTable KLinevolCode {
    { 1, 2, 12, 'b', 12, 0 },
    { 0, 1, 16, 'b', 16, 2048 },
    { 3, 3, 24, 'b', 24, 34816 },
    { 7, 3, 32, 'D', 0, 0 },
};
inline constexpr CodeTable KLamountCode {
    { 3, 3, 12, 'b', 12, 0 },
    { 1, 2, 16, 'b', 16, 2048 },
    { 0, 1, 24, 'b', 24, 34816 },
    { 7, 3, 32, 'D', 0, 0 },
};

inline bool IsOriginalData(const BitCode* entry)
{
    return entry && (entry->method == 'D' || entry->method == 'M');
}

// Raw data bits to the entry's value; unsigned arithmetic, so lying streams wrap instead of overflowing.
inline int32_t ApplyBitCodeMethod(const BitCode& e, uint32_t raw)
{
    const uint32_t n = e.databits;
    const uint32_t base = static_cast<uint32_t>(e.base);
    const uint32_t high = n >= 32 ? 0 : ~((uint32_t { 1 } << n) - 1);
    switch (e.method) {
    case 'b': {
        uint32_t v = raw;
        if (n > 0 && n < 32 && (raw >> (n - 1)) & 1)
            v |= high;
        return static_cast<int32_t>(static_cast<int32_t>(v) < 0 ? v - base : v + base);
    }
    case 'D':
    case 'M':
    case 's':
        return static_cast<int32_t>(raw);
    case 'E':
        return static_cast<int32_t>(static_cast<uint32_t>(e.value) + base);
    case 'm':
        return static_cast<int32_t>((raw | high) - base);
    case 'S': {
        const uint32_t shift = static_cast<uint32_t>(e.value) >> 16;
        return static_cast<int32_t>((shift >= 32 ? 0 : raw << shift) + base);
    }
    case 'P':
        return static_cast<int32_t>((raw >= 32 ? 0 : uint32_t { 1 } << raw) + base);
    case 'Z': {
        uint32_t v = (raw >> 2) + base;
        for (uint32_t i = 0; i <= (raw & 3); ++i)
            v *= 10;
        return static_cast<int32_t>(v);
    }
    default: // 'B'
        return static_cast<int32_t>(raw + base);
    }
}

// The entry matching the next bits, with its value in `value`; null (value 0) on any failure,
// including data bits cut short by the end of the stream (status 2).
inline const BitCode* DecodeFindMatch(BitStream& stream, int32_t& value)
{
    value = 0;
    const CodeTable* table = stream.bitcode;
    if (!table)
        return nullptr;
    if (stream.pos < 0 || stream.pos >= stream.bitlen) {
        stream.status = kStatusPosRange;
        return nullptr;
    }
    const int32_t left = stream.bitlen - stream.pos;
    const uint64_t word = PeekWord(stream, stream.pos);
    const CodeTable::Match m = table->match[word & ((1u << CodeTable::kLookupBits) - 1)];
    const uint8_t index = m.index;
    if (index == CodeTable::kNone || index >= stream.codecount) {
        stream.status = kStatusNoMatch;
        return nullptr;
    }
    if (m.need > left) {
        stream.status = m.len > left ? kStatusMoveRange : kStatusPosRange;
        return nullptr;
    }
    stream.pos += m.need;
    const BitCode& e = table->entry[index];
    const uint32_t raw = static_cast<uint32_t>((word >> m.len) & ((uint64_t { 1 } << m.databits) - 1));
    if (table->kind[index] == CodeTable::kOther) {
        value = ApplyBitCodeMethod(e, raw);
        return &e;
    }
    // Without branches, as E and b codes follow each other unpredictably: sign-extend signed
    // codes from their data bits, then move away from zero by the base.
    const uint32_t shift = table->signShift[index];
    const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(raw << shift) >> shift);
    const uint32_t sign = static_cast<uint32_t>(static_cast<int32_t>(v) >> 31) & table->signMask[index];
    value = static_cast<int32_t>(v + ((table->addend[index] ^ sign) - sign));
    return &e;
}

// The decoded value against a reference: reference ± value unless the code is absolute or the
// reference is 0.
inline int32_t DecodeData(BitStream& stream, int32_t reference, int negate)
{
    int32_t value = 0;
    const BitCode* e = DecodeFindMatch(stream, value);
    if (!e || IsOriginalData(e) || reference == 0)
        return value;
    const uint32_t ref = static_cast<uint32_t>(reference);
    const uint32_t v = static_cast<uint32_t>(value);
    return static_cast<int32_t>(negate ? ref - v : ref + v);
}

// 32 data bits after a 2-bit code, or a status when the stream ends first.
inline int32_t AbsoluteKLDate(BitStream& stream, int32_t noDataStatus)
{
    if (stream.bitlen - stream.pos < 2 + 32) {
        stream.status = noDataStatus;
        return 0;
    }
    Move(stream, 2);
    return static_cast<int32_t>(Get(stream, 32));
}

// Next bar dates, inline as they come once per bar. Minute dates keep the minute in bits 0-5 and
// the hour in bits 6-10; day dates are YYYYMMDD numbers. A bad code or the end of the stream gives
// 0 and a status.
// The minute date `step` minutes after `previous`, the hour carried within its five bits.
inline int32_t NextMinKLDate(int32_t previous, int32_t step)
{
    const uint32_t prev = static_cast<uint32_t>(previous);
    uint32_t minute = (prev & 63) + static_cast<uint32_t>(step);
    uint32_t hour = (prev >> 6) & 31;
    if (minute >= 60) {
        minute -= 60;
        hour = (hour + 1) & 31;
    }
    return static_cast<int32_t>((prev & ~uint32_t { 0x7FF }) | (hour << 6) | (minute & 63));
}

inline int32_t ExpandMinKLDate(BitStream& stream, int32_t previous, int32_t step)
{
    uint32_t bits = 0;
    if (GetNoMove(stream, 16, bits) <= 0) {
        stream.status = kStatusMinDateNoData;
        return 0;
    }
    if ((bits & 1) == 0) {
        Move(stream, 1);
        return NextMinKLDate(previous, step);
    }
    if ((bits & 3) == 3)
        return AbsoluteKLDate(stream, kStatusMinDateNoData);
    stream.status = kStatusMinDate;
    return 0;
}

inline int32_t ExpandDayKLDate(BitStream& stream, int32_t previous, int32_t step)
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
    return AbsoluteKLDate(stream, kStatusDayDateNoData);
}
