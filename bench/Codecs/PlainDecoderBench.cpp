// A plain table-driven decoder of the compressed minute and K-line streams, written for this
// benchmark only: one 32-entry table per code (indexed by the next five bits), one bound check
// per refill of a 64-bit register, and a single check after the records that the stream was not
// overrun. It is the
// yardstick the expanders are measured against (BM_ExpandMinData_FullDay and
// BM_NewExpandKLineData_1000Bars); it does not check what they must.
#include "CompressedAnswers.h"

#include "Decompression/BitDecode.h"
#include "Decompression/Expand.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// One code, ready to decode. The method letter is reduced to two flags, and the fixed value of an
// 'E' code is already added into base, so it needs no branch of its own.
struct Slot {
    uint8_t len, databits;
    bool isSigned, absolute;
    uint32_t base;
};

// Spreads each code over all five-bit indexes whose low bits equal it: a 2-bit code fills 8 of the
// 32 slots. One lookup then finds the code whatever bits follow it. Codes longer than five bits
// would not fit this scheme.
struct PlainTable {
    Slot slot[32] {};
    explicit PlainTable(const CodeTable& t)
    {
        for (uint32_t bits = 0; bits < 32; ++bits)
            for (int i = 0; i < t.size; ++i) {
                const BitCode& e = t.entry[i];
                if ((bits & ((1u << e.len) - 1)) != e.code)
                    continue;
                slot[bits] = { e.len, e.databits, e.method == 'b', e.method == 'D',
                               static_cast<uint32_t>(e.base) + (e.method == 'E' ? static_cast<uint32_t>(e.value) : 0) };
                break;
            }
    }
};

// Built once during static initialization, outside the timing. kPrice serves both price and
// average.
const PlainTable kPrice(ZSpriceCode), kVolume(ZSvolumeCode), kOpen(KLineOpenpriceCode), kBarPrice(KLinepriceCode),
    kBarVolume(KLinevolCode), kAmount(KLamountCode);

// The next bits in a 64-bit register, refilled (with the only bound check) when fewer than a
// whole field are left.
struct Reader {
    const uint8_t* data;
    size_t bytes;
    // Bits consumed since the start of the stream. It keeps counting past the end, which is what
    // the check after the records relies on.
    uint64_t pos { 0 };
    uint64_t bits { 0 };
    // Valid bits in the register; zero at first, so the first peek loads it.
    int left { 0 };

    uint64_t peek()
    {
        // 37 is a five-bit code plus 32 data bits, the longest field. A refill leaves at least 57
        // bits, so one peek covers a whole field, including the 34 bits of a full date.
        if (left < 37) {
            const size_t at = pos >> 3;
            bits = 0;
            // Near the end only the bytes that exist are copied, and beyond it none, so an overrun
            // reads zeros instead of foreign memory.
            if (at + 8 <= bytes)
                std::memcpy(&bits, data + at, 8);
            else if (at < bytes)
                std::memcpy(&bits, data + at, bytes - at);
            // Drops the bits of the first byte that were already consumed.
            bits >>= pos & 7;
            left = 64 - static_cast<int>(pos & 7);
        }
        return bits;
    }
    void skip(int n)
    {
        bits >>= n;
        left -= n;
        pos += n;
    }

    // Undoes encode for one field; table, reference and negate must be the ones used there.
    int32_t value(const PlainTable& t, int32_t reference, bool negate = false)
    {
        const uint64_t word = peek();
        const Slot& s = t.slot[word & 31];
        // The mask is made in 64 bits so that 32 data bits work too.
        const uint32_t raw = static_cast<uint32_t>((word >> s.len) & ((uint64_t { 1 } << s.databits) - 1));
        skip(s.len + s.databits);
        if (s.absolute)
            return static_cast<int32_t>(raw);
        // Unsigned arithmetic lets sums wrap instead of overflowing a signed type.
        uint32_t v = raw + s.base;
        if (s.isSigned) {
            // Moves the top data bit into the sign bit and back: with 4 data bits, raw 14 becomes
            // -2, and base 8 makes it -10.
            const int shift = 32 - s.databits;
            const int32_t r = static_cast<int32_t>(raw << shift) >> shift;
            v = r < 0 ? static_cast<uint32_t>(r) - s.base : static_cast<uint32_t>(r) + s.base;
        }
        // Returned before negate is looked at, because encode stores the target itself when the
        // reference is zero.
        if (reference == 0)
            return static_cast<int32_t>(v);
        return static_cast<int32_t>(negate ? static_cast<uint32_t>(reference) - v : static_cast<uint32_t>(reference) + v);
    }

    // A low bit of 0 means the next day, the bits 01 a day of the next month, and otherwise a full
    // date follows. After 20100128, a stored day of 1 gives (201001 + 1) * 100 + 1 = 20100201.
    int32_t dayDate(int32_t previous, int32_t step)
    {
        const uint64_t word = peek();
        if ((word & 1) == 0) {
            skip(1);
            return previous + step;
        }
        if ((word & 3) == 1) {
            skip(7);
            return (previous / 100 + 1) * 100 + static_cast<int32_t>((word >> 2) & 31);
        }
        skip(34);
        return static_cast<int32_t>(word >> 2);
    }
};

inline uint8_t* put(uint8_t* w, int32_t v)
{
    std::memcpy(w, &v, 4);
    return w + 4;
}

uint16_t u16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The 2201 answer of MakeMinuteAnswer: 240 coded minutes over 0930-1130 and 1300-1500.
size_t plainMinutes(const std::vector<uint8_t>& packet, uint8_t* out)
{
    // The 7-byte packet head plus the first 20 bytes of the payload; the same 27 bytes go
    // unchanged to the output.
    const uint8_t* body = packet.data() + 27;
    const uint16_t n = u16(body);
    const uint8_t step = body[4];
    const uint8_t tableLength = body[5];
    const uint8_t* table = body + 6;
    const int periods = u16(table + 2);
    int32_t start[8], cumulative[8];
    int32_t total = 0;
    for (int i = 0; i < periods && i < 8; ++i) {
        const int open = u16(table + 4 + 4 * i), close = u16(table + 6 + 4 * i);
        // Clock times as hour * 100 + minute: 930 to 1130 is 2 * 60 + 30 - 30 = 120 minutes.
        const int length = (close / 100 - open / 100) * 60 + close % 100 - open % 100;
        // Only the first period counts its opening minute, so the running totals here are 121 and
        // 241.
        total = i == 0 ? length + 1 : total + length;
        cumulative[i] = total;
        start[i] = open / 100 * 60 + open % 100;
    }
    const uint8_t* stream = table + tableLength;
    Reader r { stream, packet.size() - static_cast<size_t>(stream - packet.data()) };
    std::memcpy(out, packet.data(), 27);
    uint8_t* w = out + 27;
    int32_t price = 0, volume = 0, average = 0;
    int period = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const int32_t index = static_cast<int32_t>(step * k);
        // index only grows, so period never has to go back.
        while (period < periods && cumulative[period] <= index)
            ++period;
        // Later periods start one minute after their opening: index 120 is 1130, and index 121
        // gives m = 1, that is 780 + 1 minutes, or 1301.
        const int32_t m = period == 0 ? index : index - cumulative[period - 1] + 1;
        const int32_t t = start[period] + m;
        price = r.value(kPrice, price);
        volume = r.value(kVolume, volume);
        average = r.value(kPrice, average);
        w = put(w, t / 60 % 24 * 100 + t % 60);
        w = put(w, price);
        w = put(w, volume);
        w = put(w, average);
    }
    // One check is enough for all records, since reads past the end gave zeros and still moved
    // pos.
    return r.pos <= r.bytes * 8 ? n : 0;
}

// The 2944 answer of MakeKLineAnswer: day bars without open interest.
size_t plainKLines(const std::vector<uint8_t>& packet, uint8_t* out)
{
    const uint16_t n = u16(packet.data() + 10);
    Reader r { packet.data() + 13, packet.size() - 13 };
    uint8_t* w = out + 10;
    int32_t date = 0, close = 0, volume = 0, amount = 0;
    for (uint32_t i = 0; i < n; ++i) {
        date = r.dayDate(date, 1);
        const int32_t open = r.value(kOpen, close);
        // High and low both refer to open, close refers to low, and the next open to this close.
        // The reads must keep the order in which MakeKLineAnswer wrote the fields.
        const int32_t high = r.value(kBarPrice, open);
        const int32_t low = r.value(kBarPrice, open, true);
        close = r.value(kBarPrice, low);
        volume = r.value(kBarVolume, volume);
        amount = r.value(kAmount, amount);
        for (int32_t v : { date, open, high, low, close, volume, amount })
            w = put(w, v);
    }
    std::memcpy(out, packet.data(), 10);
    return r.pos <= r.bytes * 8 ? n : 0;
}

void BM_PlainDecoder_Minutes240(benchmark::State& state)
{
    const std::vector<uint8_t> packet = MakeMinuteAnswer(240);
    std::vector<uint8_t> out(10240), expanded(10240);
    uint16_t capacity = 10240;
    // Run once before the timing, as the expected result for the comparison after the loop.
    ExpandMinData(packet.data(), packet.size(), expanded.data(), capacity);
    size_t records = 0;
    for (auto _ : state) {
        records = plainMinutes(packet, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // Compares the records of the last pass only; the 27 head bytes are left out.
    if (records != 240 || std::memcmp(out.data() + 27, expanded.data() + 27, 240 * 16) != 0)
        state.SkipWithError("the plain decoder disagrees with the expander");
    state.counters["ns_per_record"] = benchmark::Counter(240, benchmark::Counter::kIsIterationInvariantRate
                                                                  | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainDecoder_Minutes240);

void BM_PlainDecoder_KLine1000Bars(benchmark::State& state)
{
    const std::vector<uint8_t> packet = MakeKLineAnswer(1000);
    std::vector<uint8_t> out(1000 * 28 + 10), expanded(out.size());
    // 28010, within 16 bits.
    uint16_t capacity = static_cast<uint16_t>(expanded.size());
    NewExpandKLineData(packet.data(), packet.size(), expanded.data(), capacity);
    size_t bars = 0;
    for (auto _ : state) {
        bars = plainKLines(packet, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // Starts behind the 10 head bytes, so just the bars have to agree.
    if (bars != 1000 || std::memcmp(out.data() + 10, expanded.data() + 10, 1000 * 28) != 0)
        state.SkipWithError("the plain decoder disagrees with the expander");
    state.counters["ns_per_record"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate
                                                                   | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainDecoder_KLine1000Bars);

} // namespace
