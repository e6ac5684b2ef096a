#pragma once

#include "Decompression/BitDecode.h"

#include <cstdint>
#include <cstring>

// The bits of the records of one stream, read from a 64-bit register refilled with one load at a
// time and carried from one record to the next. A record is read here only when it lies far
// enough from the end of the data (see start), so no read checks a bound; a record it cannot
// decode (a bad date code, a bit pattern no entry matches) is left to the checked reader of
// BitStream, from the record's start, which then fails exactly as the format says.
class RecordBits {
public:
    // The widest field: a 5-bit code and 32 data bits.
    static constexpr int32_t kFieldBits = 37;

    explicit RecordBits(const BitStream& stream) : m_data(stream.data), m_bitlen(stream.bitlen) {}

    // Starts a record of at most `fields` fields at bit `pos`; false when the record and a full
    // load after it might not lie inside the data.
    bool start(int32_t pos, int32_t fields)
    {
        if (pos < 0 || m_bitlen - pos < fields * kFieldBits + 64)
            return false;
        if (static_cast<uint32_t>(pos) != m_pos || m_left < 0) {
            m_pos = static_cast<uint32_t>(pos);
            refill();
        }
        return true;
    }

    uint32_t position() const { return m_pos; }

    // DecodeData: the value against the reference (absolute codes and a reference of 0 ignore
    // it). False when no entry of the table matches.
    bool decode(const CodeTable& table, int32_t reference, bool negate, int32_t& out)
    {
        ensure();
        const CodeTable::Match m = table.match[m_bits & ((1u << CodeTable::kLookupBits) - 1)];
        if (m.index == CodeTable::kNone)
            return false;
        const uint32_t raw = static_cast<uint32_t>((m_bits >> m.len) & ((uint64_t { 1 } << m.databits) - 1));
        consume(m.need);
        const BitCode& e = table.entry[m.index];
        uint32_t value;
        if (table.kind[m.index] == CodeTable::kOther) {
            value = static_cast<uint32_t>(ApplyBitCodeMethod(e, raw));
        } else {
            const uint32_t shift = table.signShift[m.index];
            const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(raw << shift) >> shift);
            const uint32_t sign = static_cast<uint32_t>(static_cast<int32_t>(v) >> 31) & table.signMask[m.index];
            value = v + ((table.addend[m.index] ^ sign) - sign);
        }
        if (IsOriginalData(&e) || reference == 0)
            out = static_cast<int32_t>(value);
        else
            out = static_cast<int32_t>(negate ? static_cast<uint32_t>(reference) - value
                                              : static_cast<uint32_t>(reference) + value);
        return true;
    }

    // ExpandMinKLDate; false on the code 10.
    bool minuteDate(int32_t previous, int32_t step, int32_t& out)
    {
        ensure();
        if ((m_bits & 1) == 0) {
            consume(1);
            out = NextMinKLDate(previous, step);
            return true;
        }
        if ((m_bits & 3) != 3)
            return false;
        out = absolute();
        return true;
    }

    // ExpandDayKLDate.
    void dayDate(int32_t previous, int32_t step, int32_t& out)
    {
        ensure();
        if ((m_bits & 1) == 0) {
            consume(1);
            out = static_cast<int32_t>(static_cast<uint32_t>(previous) + static_cast<uint32_t>(step));
        } else if ((m_bits & 3) == 1) {
            const uint32_t month = static_cast<uint32_t>(previous / 100) + 1;
            out = static_cast<int32_t>(month * 100 + ((m_bits >> 2) & 31));
            consume(7);
        } else {
            out = absolute();
        }
    }

private:
    // At least one whole field in the register.
    void ensure()
    {
        if (m_left < kFieldBits)
            refill();
    }
    void refill()
    {
        std::memcpy(&m_bits, m_data + (m_pos >> 3), 8);
        m_bits >>= m_pos & 7;
        m_left = 64 - static_cast<int32_t>(m_pos & 7);
    }
    void consume(uint32_t bits)
    {
        m_bits >>= bits;
        m_left -= static_cast<int32_t>(bits);
        m_pos += bits;
    }
    // A 2-bit code and 32 bits of date.
    int32_t absolute()
    {
        const int32_t date = static_cast<int32_t>(static_cast<uint32_t>(m_bits >> 2));
        consume(34);
        return date;
    }

    const uint8_t* m_data;
    int32_t m_bitlen;
    uint32_t m_pos { 0 };
    uint64_t m_bits { 0 };
    int32_t m_left { -1 };  // nothing loaded yet
};
