/*
 * Turns compressed minute and K-line answers into plain packets of the same type with fixed-size
 * records. ExpandAnswer picks the expander by packet type, while the other entry points each call
 * one directly. An expander checks the header, compares the plain size with the capacity, then
 * decodes record by record. Fields are coded against the previous record or an earlier field of
 * the same one, so records must be decoded in order and a bad one ends the whole answer. Each
 * record is tried in RecordBits first and, if that declines, decoded from the same bit through
 * BitStream.
 */
#include "Decompression/Expand.h"

#include "Decompression/BitDecode.h"
#include "Decompression/RecordBits.h"
#include "Decompression/ZsTime.h"
#include "Foundation/ByteReader.h"

#include <cstdio>
#include <cstring>

namespace {

using expand::kKlineType;
using expand::kMinuteType;
using expand::kMinuteValueType;
constexpr uint16_t kCompressed = 2;
constexpr size_t kHeaderSize = 7;
// Kept apart from 0, which is the result for a valid answer without records.
constexpr int32_t kFailed = -1;

// Folds failure and an answer without records into 0. The cast loses nothing: the output is capped
// at 65535 bytes and a record takes at least 16, so counts stay below 4096.
uint16_t recordsOrZero(int32_t records)
{
    return records > 0 ? static_cast<uint16_t>(records) : 0;
}

struct PacketHeader {
    uint8_t tag { 0 };
    uint16_t type { 0 };
    uint16_t attributes { 0 };
    uint16_t payload { 0 };
};

// The 7-byte header of a compressed answer of `type`, whose payload is really there.
bool readHeader(fnd::ByteReader& r, size_t length, uint16_t type, PacketHeader& h)
{
    h.tag = r.u8();
    h.type = r.u16();
    h.attributes = r.u16();
    h.payload = r.u16();
    // r.ok() is tested first, since length - kHeaderSize would wrap around for a packet shorter
    // than the header.
    return r.ok() && h.type == type && (h.attributes & kCompressed) && h.payload <= length - kHeaderSize;
}

// Uses memcpy because records start at unaligned offsets such as 27; returns the position after
// the value.
inline uint8_t* put32(uint8_t* w, int32_t v)
{
    std::memcpy(w, &v, 4);
    return w + 4;
}

// Attributes go out as 0, so the plain packet no longer carries the compressed bit. Callers pass
// fits first, which keeps the payload within 16 bits.
void writeHeader(uint8_t* out, uint8_t tag, uint16_t type, uint32_t payload)
{
    const uint16_t attributes = 0;
    const uint16_t length = static_cast<uint16_t>(payload);
    out[0] = tag;
    std::memcpy(out + 1, &type, 2);
    std::memcpy(out + 3, &attributes, 2);
    std::memcpy(out + 5, &length, 2);
}

// Stores the needed size when the buffer is too small; sizes past 16 bits can never fit.
bool fits(uint32_t needed, uint16_t& capacity, const uint8_t* out)
{
    // Without a buffer the capacity stays as it was, so no needed size is reported.
    if (!out)
        return false;
    if (needed <= capacity)
        return true;
    capacity = static_cast<uint16_t>(needed > 0xFFFF ? 0xFFFF : needed);
    return false;
}

// The fields follow the time in this order in the output. A zeroed record is the reference of the
// first minute, as DecodeData returns the value itself against a reference of 0.
struct MinuteRecord {
    int32_t price { 0 };
    int32_t volume { 0 };
    int32_t average { 0 };
    int32_t interest { 0 };
};

// The part of a compressed minute answer after its head: N1 coded records, then N2 plain ones
// taken from the end of the bit stream.
struct MinuteBody {
    uint16_t n1 { 0 };
    uint16_t n2 { 0 };
    uint8_t step { 0 };
    TradePeriods periods;
    const uint8_t* stream { nullptr };
    size_t streamBytes { 0 };
};

// `rest` is the number of payload bytes from the counts to the end.
bool readMinuteBody(fnd::ByteReader& r, size_t rest, MinuteBody& body)
{
    body.n1 = r.u16();
    body.n2 = r.u16();
    body.step = r.u8();
    const uint8_t tableLength = r.u8();
    const std::string_view table = r.take(tableLength);
    if (!r.ok() || rest < 6u + tableLength)
        return false;
    body.stream = r.cursor();
    // The counts, the step and the table length take 6 bytes: with a rest of 80 and a table of 8
    // the stream gets 66. The test above keeps this subtraction from wrapping.
    body.streamBytes = rest - 6 - tableLength;
    return ReadTradePeriods(reinterpret_cast<const uint8_t*>(table.data()), table.size(), body.periods);
}

// One coded minute from the register reader; false (stream untouched) when it cannot be decoded
// there.
bool fastMinute(BitStream& bs, RecordBits& bits, const MinuteRecord& ref, bool interest, MinuteRecord& rec)
{
    if (!bits.start(bs.pos, 4))
        return false;
    if (!bits.decode(ZSpriceCode, ref.price, false, rec.price) || !bits.decode(ZSvolumeCode, ref.volume, false, rec.volume)
        || !bits.decode(ZSpriceCode, ref.average, false, rec.average)
        || (interest && !bits.decode(ZSpriceCode, ref.interest, false, rec.interest)))
        return false;
    // The stream moves only once all fields are decoded, so after a refusal the other path starts
    // at the first bit of the same record.
    bs.pos = static_cast<int32_t>(bits.position());
    return true;
}

// Writes the records from `w`; `interest` adds the open-interest field. False on any failure.
bool expandMinutes(const MinuteBody& body, bool interest, uint8_t* w, bool report)
{
    BitStream bs;
    InitialBitStream(bs, body.stream, static_cast<int32_t>(body.streamBytes));
    RecordBits bits(bs);
    RunningZsTime timeOf(body.periods);
    MinuteRecord ref;
    for (uint32_t k = 0; k < body.n1; ++k) {
        MinuteRecord rec;
        const int32_t time = timeOf(static_cast<uint16_t>(body.step * k));
        if (!fastMinute(bs, bits, ref, interest, rec)) {
            // Every field written below is decoded again, replacing whatever a refused fast
            // attempt left in rec.
            SetBitCode(bs, &ZSpriceCode, ZSpriceCode.size);
            rec.price = DecodeData(bs, ref.price, 0);
            SetBitCode(bs, &ZSvolumeCode, ZSvolumeCode.size);
            rec.volume = DecodeData(bs, ref.volume, 0);
            SetBitCode(bs, &ZSpriceCode, ZSpriceCode.size);
            rec.average = DecodeData(bs, ref.average, 0);
            if (interest)
                rec.interest = DecodeData(bs, ref.interest, 0);
            // A later successful read does not reset the status, so one test after the last field
            // catches a failure in any of them.
            if (GetStatus(bs) != kStatusOk) {
                if (report)
                    std::printf("%s", GetStatusDesc(GetStatus(bs)));
                return false;
            }
        }
        w = put32(w, time);
        w = put32(w, rec.price);
        w = put32(w, rec.volume);
        w = put32(w, rec.average);
        if (interest)
            w = put32(w, rec.interest);
        ref = rec;
    }
    if (body.n2 == 0)
        return true;
    // The plain tail must lie after the coded records; a header counting a tail that is not
    // there would make the parser read records that were never written.
    const size_t plain = interest ? 16 : 12;
    // Rounds up to whole bytes, as a partly read byte belongs to the coded records: position 41
    // counts as 6 bytes.
    const size_t used = (static_cast<size_t>(GetCurPos(bs)) + 7) / 8;
    if (used + body.n2 * plain > body.streamBytes)
        return false;
    // The tail is counted back from the end: 2 records of 12 bytes in a 66-byte stream start at
    // byte 42. Bytes between the coded records and the tail are skipped.
    const uint8_t* tail = body.stream + body.streamBytes - body.n2 * plain;
    for (uint32_t j = 0; j < body.n2; ++j) {
        // Plain records carry no time, so the numbering goes on from n1 to give them one; their
        // bytes are already in output order.
        w = put32(w, timeOf(static_cast<uint16_t>((body.n1 + j) * body.step)));
        std::memcpy(w, tail + j * plain, plain);
        w += plain;
    }
    return true;
}

struct KLineBar {
    int32_t date, open, high, low, close, volume, amount, interest;
};

// One bar from the register reader; false (stream untouched) when it cannot be decoded there.
bool fastBar(BitStream& bs, RecordBits& bits, const KLineBar& ref, bool minuteDates, int32_t step, bool interest,
             KLineBar& bar)
{
    if (!bits.start(bs.pos, 8))
        return false;
    if (minuteDates) {
        if (!bits.minuteDate(ref.date, step, bar.date))
            return false;
    } else {
        bits.dayDate(ref.date, step, bar.date);
    }
    // The order is fixed, as fields lean on each other: open on the previous close, high and low
    // on this open, close on this low. With an open of 1000, decoded values 12, 8 and 5 give high
    // 1012, low 1000 - 8 = 992 and close 997.
    if (!bits.decode(KLineOpenpriceCode, ref.close, false, bar.open) || !bits.decode(KLinepriceCode, bar.open, false, bar.high)
        || !bits.decode(KLinepriceCode, bar.open, true, bar.low) || !bits.decode(KLinepriceCode, bar.low, false, bar.close)
        || !bits.decode(KLinevolCode, ref.volume, false, bar.volume) || !bits.decode(KLamountCode, ref.amount, false, bar.amount)
        || (interest && !bits.decode(KLamountCode, ref.interest, false, bar.interest)))
        return false;
    bs.pos = static_cast<int32_t>(bits.position());
    return true;
}

// Keeps the 20-byte head as it came and adds 16-byte records: 240 of them need 240 * 16 + 27 =
// 3867 bytes. The header is written before decoding, so after a failure the buffer can hold a
// partial packet and only the result counts.
int32_t expandMinutes2201(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity)
{
    fnd::ByteReader r(packet, length);
    PacketHeader h;
    if (!readHeader(r, length, kMinuteType, h) || h.payload <= 34)
        return kFailed;
    const uint8_t* head = r.cursor();
    r.skip(20);
    MinuteBody body;
    if (!readMinuteBody(r, h.payload - 20u, body))
        return kFailed;
    const uint32_t records = uint32_t { body.n1 } + body.n2;
    if (!fits(records * 16 + 27, capacity, out))
        return kFailed;
    writeHeader(out, h.tag, kMinuteType, records * 16 + 20);
    std::memcpy(out + kHeaderSize, head, 20);
    return expandMinutes(body, false, out + 27, false) ? int32_t(records) : kFailed;
}

// Takes the same course with a 7-byte head, whose first byte decides between 16-byte and 20-byte
// records. Unlike the other minute expander, it prints the status text when decoding fails.
int32_t expandMinutes2942(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity)
{
    fnd::ByteReader r(packet, length);
    PacketHeader h;
    if (!readHeader(r, length, kMinuteValueType, h) || h.payload <= 21)
        return kFailed;
    const uint8_t* head = r.cursor();
    const bool interest = head[0] != 0;
    r.skip(7);
    MinuteBody body;
    if (!readMinuteBody(r, h.payload - 7u, body))
        return kFailed;
    const uint32_t records = uint32_t { body.n1 } + body.n2;
    const uint32_t size = interest ? 20 : 16;
    if (!fits(records * size + 14, capacity, out))
        return kFailed;
    writeHeader(out, h.tag, kMinuteValueType, records * size + 7);
    std::memcpy(out + kHeaderSize, head, 7);
    out[kHeaderSize] = interest ? 1 : 0; // the parser reads the open interest only for a 1
    return expandMinutes(body, interest, out + 14, true) ? int32_t(records) : kFailed;
}

// The payload opens with 6 bytes: interest flag, two skipped bytes, bar count and period. Only the
// flag and the count reach the output, so bars start at 7 + 3 = 10.
int32_t expandBars(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity)
{
    fnd::ByteReader r(packet, length);
    PacketHeader h;
    if (!readHeader(r, length, kKlineType, h) || h.payload < 7)
        return kFailed;
    const bool interest = r.u8() != 0;
    r.skip(2);
    const uint16_t n = r.u16();
    const uint8_t period = r.u8();
    const uint32_t barSize = interest ? 32 : 28;
    if (!r.ok() || !fits(n * barSize + 10, capacity, out))
        return kFailed;

    // What a one-bit date code adds to the previous date: minutes for periods 1 to 5, otherwise a
    // plain number added to YYYYMMDD. The 100 of period 9 moves the month: 20240115 becomes
    // 20240215. Any other period leaves 0, so that code repeats the previous date.
    int32_t step = 0;
    switch (period) {
    case 1: step = 1; break;
    case 2: step = 5; break;
    case 3: step = 15; break;
    case 4: step = 30; break;
    case 5: step = 60; break;
    case 7: step = 1; break;
    case 8: step = 7; break;
    case 9: step = 100; break;
    default: break;
    }
    const bool minuteDates = period <= 5;

    BitStream bs;
    InitialBitStream(bs, r.cursor(), h.payload - 6);
    RecordBits bits(bs);
    KLineBar ref {}, bar {};
    uint8_t* w = out + 10;
    for (uint32_t i = 0; i < n; ++i) {
        if (!fastBar(bs, bits, ref, minuteDates, step, interest, bar)) {
            // Must read in the same order as fastBar, since both walk the same bits; only low is
            // subtracted from its reference.
            bar.date = minuteDates ? ExpandMinKLDate(bs, ref.date, step) : ExpandDayKLDate(bs, ref.date, step);
            SetBitCode(bs, &KLineOpenpriceCode, KLineOpenpriceCode.size);
            bar.open = DecodeData(bs, ref.close, 0);
            SetBitCode(bs, &KLinepriceCode, KLinepriceCode.size);
            bar.high = DecodeData(bs, bar.open, 0);
            bar.low = DecodeData(bs, bar.open, 1);
            bar.close = DecodeData(bs, bar.low, 0);
            SetBitCode(bs, &KLinevolCode, KLinevolCode.size);
            bar.volume = DecodeData(bs, ref.volume, 0);
            SetBitCode(bs, &KLamountCode, KLamountCode.size);
            bar.amount = DecodeData(bs, ref.amount, 0);
            if (interest)
                bar.interest = DecodeData(bs, ref.interest, 0);
            if (GetStatus(bs) != kStatusOk) {
                std::printf("%s", GetStatusDesc(GetStatus(bs)));
                return kFailed;
            }
        }
        w = put32(w, bar.date);
        w = put32(w, bar.open);
        w = put32(w, bar.high);
        w = put32(w, bar.low);
        w = put32(w, bar.close);
        w = put32(w, bar.volume);
        w = put32(w, bar.amount);
        if (interest)
            w = put32(w, bar.interest);
        ref = bar;
    }
    // Written after the last bar, so a failed decode leaves the first 10 bytes of the buffer
    // untouched.
    writeHeader(out, h.tag, kKlineType, n * barSize + 3);
    out[7] = interest ? 1 : 0; // the parser reads the open interest only for a 1
    std::memcpy(out + 8, &n, 2);
    return n;
}

} // namespace

// A result of 0 means failure or no records. When the buffer was too small, capacity then holds
// the needed size, at most 65535.
uint16_t ExpandMinData(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity)
{
    return recordsOrZero(expandMinutes2201(packet, length, out, capacity));
}

uint16_t NewExpandMinData(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity)
{
    return recordsOrZero(expandMinutes2942(packet, length, out, capacity));
}

uint16_t NewExpandKLineData(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity)
{
    return recordsOrZero(expandBars(packet, length, out, capacity));
}

// Unlike the entry points above, tells an answer without records (0) from a failure (-1). The
// length is checked before the type is read from bytes 1 and 2, and the chosen expander still
// refuses an answer without the compressed bit.
int32_t ExpandAnswer(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity)
{
    if (!packet || length < kHeaderSize)
        return kFailed;
    uint16_t type = 0;
    std::memcpy(&type, packet + 1, 2);
    switch (type) {
    case kMinuteType: return expandMinutes2201(packet, length, out, capacity);
    case kMinuteValueType: return expandMinutes2942(packet, length, out, capacity);
    case kKlineType: return expandBars(packet, length, out, capacity);
    default: return kFailed;
    }
}
