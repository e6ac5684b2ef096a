#pragma once

#include <cstdint>
#include <cstring>

struct CodeTable;

// Status of a bit stream; the numbers index StatusDesc.
enum BitStreamStatus : int32_t {
    kStatusOk = 0,
    kStatusBitLen = 1,         // a read asked for fewer than 0 or more than 32 bits
    kStatusPosRange = 2,       // a read started at or past the end
    kStatusMoveRange = 3,      // the position was set outside the stream
    kStatusNoMatch = 4,        // no entry of the code table matches
    kStatusMinDate = 5,        // a minute date started with the bits 10
    kStatusMinDateNoData = 6,  // a minute date was read at the end of the stream
    kStatusDayDate = 7,
    kStatusDayDateNoData = 8,  // a day date was read at the end of the stream
};

// LSB-first reader: stream bit n is bit (n mod 8) of byte (n div 8); the first bit read is the
// least significant of the value. Never reads outside [data, data + bitlen / 8).
struct BitStream {
    const uint8_t* data { nullptr };
    int32_t bitlen { 0 };
    int32_t pos { 0 };
    const CodeTable* bitcode { nullptr };
    int32_t codecount { 0 };
    int32_t status { kStatusOk };
};

void InitialBitStream(BitStream& stream, const uint8_t* data, int32_t length);
inline void SetBitCode(BitStream& stream, const CodeTable* table, int32_t count)
{
    stream.bitcode = table;
    stream.codecount = count;
}
inline int32_t GetCurPos(const BitStream& stream) { return stream.pos; }
inline int32_t GetStatus(const BitStream& stream) { return stream.status; }
inline void SetStatus(BitStream& stream, int32_t status) { stream.status = status; }
const char* GetStatusDesc(int32_t status);

// Up to 57 bits from bit position pos, zero past the end of the data; the caller keeps pos in range.
inline uint64_t PeekWord(const BitStream& stream, int32_t pos)
{
    const uint32_t byte = static_cast<uint32_t>(pos) >> 3;
    const uint32_t bytes = static_cast<uint32_t>(stream.bitlen) >> 3;
    uint64_t word = 0;
    if (byte + 8 <= bytes)
        std::memcpy(&word, stream.data + byte, 8);
    else
        for (uint32_t i = byte; i < bytes; ++i)
            word |= static_cast<uint64_t>(stream.data[i]) << (8 * (i - byte));
    return word >> (pos & 7);
}

// Reads without advancing: the number of bits read (n, or what is left, the value zero-extended),
// or -1 at or past the end (status 2) and for n outside 0..32 (status 1); 0 for n of 0.
inline int32_t GetNoMove(BitStream& stream, int32_t n, uint32_t& value)
{
    value = 0;
    if (n < 0 || n > 32) {
        stream.status = kStatusBitLen;
        return -1;
    }
    if (n == 0)
        return 0;
    if (stream.pos < 0 || stream.pos >= stream.bitlen) {
        stream.status = kStatusPosRange;
        return -1;
    }
    const int32_t left = stream.bitlen - stream.pos;
    const int32_t got = n < left ? n : left;
    const uint64_t word = PeekWord(stream, stream.pos);
    value = static_cast<uint32_t>(got == 32 ? word : word & ((uint64_t { 1 } << got) - 1));
    return got;
}

// Sets the position; outside 0..bitlen it stays where it was and the status becomes 3.
inline int32_t MoveTo(BitStream& stream, int32_t position)
{
    if (position < 0 || position > stream.bitlen)
        stream.status = kStatusMoveRange;
    else
        stream.pos = position;
    return stream.pos;
}

inline int32_t Move(BitStream& stream, int32_t count)
{
    return MoveTo(stream, static_cast<int32_t>(static_cast<int64_t>(stream.pos) + count));
}

// The next n bits; advances by the number of bits actually read (fewer at the end).
inline uint32_t Get(BitStream& stream, int32_t n)
{
    uint32_t value = 0;
    const int32_t got = GetNoMove(stream, n, value);
    if (got > 0)
        Move(stream, got);
    return value;
}
