/*
 * Builds answer packets for the benches from generated prices and volumes. Each value is turned
 * into its difference from a reference, matched against the decoder's own code tables and written
 * as code plus data bits into one bit stream. That stream goes behind a payload head and a 7-byte
 * packet head. Fixed generator seeds make the packets the same in every run, so timings compare
 * and two decoders can be checked against each other on equal input.
 */
#include "CompressedAnswers.h"

#include "Decompression/BitDecode.h"

#include <random>

namespace {

// Packs fields from the lowest bit of each byte upward, without padding between them. put(3, 2)
// and then put(5, 3) give the single byte 3 | 5 << 2 = 23.
class BitWriter {
public:
    void put(uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            // A byte is added only when its first bit arrives, so the unused high bits of the last
            // one are zero.
            if (m_bit % 8 == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1)
                m_bytes.back() |= static_cast<uint8_t>(1u << (m_bit % 8));
            ++m_bit;
        }
    }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    int m_bit { 0 };
};

// Raw data bits that make `e` decode to `value`, if it can.
bool rawFor(const BitCode& e, int64_t value, uint32_t& raw)
{
    const int n = e.databits;
    switch (e.method) {
    case 'E':
        // Stands for one single value, so there is nothing to store.
        return value == int64_t { e.value } + e.base && ((raw = 0), true);
    case 'B': {
        // Unsigned distance from base: with base 10 and 4 data bits it covers 10 to 25, and 20 is
        // stored as 10.
        const int64_t r = value - e.base;
        return r >= 0 && r < (int64_t { 1 } << n) && ((raw = static_cast<uint32_t>(r)), true);
    }
    case 'b': {
        // Signed, with base pushing both halves away from zero. With base 8 and 4 data bits it
        // covers 8 to 15 and -16 to -9; -10 becomes r = -2, stored as 14.
        const int64_t r = value >= 0 ? value - e.base : value + e.base;
        // r must keep the sign of value, as the decoder picks the side by it: 3 with base 8 would
        // give -5 and come back as -13.
        if ((value >= 0 && r < 0) || (value < 0 && r >= 0))
            return false;
        const int64_t half = int64_t { 1 } << (n - 1);
        // The low n bits of the two's complement. 32 is handled apart because shifting a 32-bit
        // value by 32 is undefined.
        return r >= -half && r < half && ((raw = static_cast<uint32_t>(r) & ((n == 32 ? 0 : (1u << n)) - 1)), true);
    }
    default:
        return false;
    }
}

void encode(BitWriter& w, const CodeTable& table, int32_t reference, int32_t target, bool negate = false)
{
    // A zero reference means the target itself is coded, even with negate; the decoder makes the
    // same exception. 64 bits keep the difference from overflowing.
    const int64_t value = reference == 0 ? target : negate ? int64_t { reference } - target : int64_t { target } - reference;
    for (int i = 0; i < table.size; ++i) {
        const BitCode& e = table.entry[i];
        uint32_t raw = 0;
        // 'D' is left for the second loop. Of the others the first that fits wins, so the table's
        // order decides.
        if (e.method == 'D' || !rawFor(e, value, raw))
            continue;
        w.put(e.code, e.len);
        w.put(raw, e.databits);
        return;
    }
    for (int i = 0; i < table.size; ++i)
        if (table.entry[i].method == 'D') {
            w.put(table.entry[i].code, table.entry[i].len);
            // Holds the target itself, not the difference, so the reference plays no part.
            w.put(static_cast<uint32_t>(target), 32);
            return;
        }
}

void put16(std::vector<uint8_t>& p, uint16_t v)
{
    p.push_back(static_cast<uint8_t>(v));
    p.push_back(static_cast<uint8_t>(v >> 8));
}

// Low byte first, like put16. Going through uint32_t gives a negative value its two's complement
// bytes.
void put32(std::vector<uint8_t>& p, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        p.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

} // namespace

std::vector<uint8_t> MakeMinuteAnswer(int minutes)
{
    std::mt19937 rng(2201);
    BitWriter w;
    // The references of the next record. They start at zero, so the first minute is coded as plain
    // values.
    int32_t price = 0, volume = 0, average = 0;
    int32_t p = 1523, v = 0, a = 1523;
    for (int k = 0; k < minutes; ++k) {
        p += static_cast<int32_t>(rng() % 7) - 3;
        // A running total that grows by 200 to 5199 a minute; only the growth gets coded.
        v += 200 + static_cast<int32_t>(rng() % 5000);
        a += static_cast<int32_t>(rng() % 3) - 1;
        encode(w, ZSpriceCode, price, p);
        encode(w, ZSvolumeCode, volume, v);
        encode(w, ZSpriceCode, average, a);
        price = p, volume = v, average = a;
    }
    std::vector<uint8_t> payload;
    put32(payload, 1520);
    put32(payload, v);
    put32(payload, v / 10);
    payload.push_back(0);
    payload.push_back(0);
    put32(payload, 0);
    put16(payload, static_cast<uint16_t>(minutes));
    // This second count, 20 bytes into the payload and 27 into the packet, is the one plainMinutes
    // reads.
    put16(payload, static_cast<uint16_t>(minutes));
    put16(payload, 0);
    payload.push_back(1);
    payload.push_back(12);
    // Six values of two bytes, matching the length 12 pushed above; the second is the number of
    // periods, followed by their opening and closing times.
    for (uint16_t x : { 0, 2, 930, 1130, 1300, 1500 })
        put16(payload, x);
    payload.insert(payload.end(), w.bytes().begin(), w.bytes().end());
    std::vector<uint8_t> packet { 0x01 };
    put16(packet, 2201);
    put16(packet, 2);
    put16(packet, static_cast<uint16_t>(payload.size()));
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

std::vector<uint8_t> MakeKLineAnswer(int bars)
{
    std::mt19937 rng(2944);
    BitWriter w;
    int32_t date = 0, close = 0, volume = 0, amount = 0;
    int32_t day = 20100104, c = 1000;
    for (int i = 0; i < bars; ++i) {
        // Trading days: mostly the next day, a weekend jump now and then.
        const int32_t next = i == 0 ? day : day + (i % 5 == 0 ? 3 : 1);
        // Months end at day 28, so every date exists: 20100128 goes to 20100201. After December
        // this gives month 13, as in 20101301, which the next step turns into 20110101.
        day = next % 100 > 28 ? (next / 100 + 1) * 100 + 1 : next;
        if (day / 100 % 100 > 12)
            day = (day / 10000 + 1) * 10000 + 101;
        if (date == 0 || day != date + 1) {
            // Next month takes 2 + 5 bits. A jump within the month, a new year and the first bar
            // take the full date, 2 + 32 bits; the next day takes a single bit.
            if (date != 0 && day == (date / 100 + 1) * 100 + day % 100) {
                w.put(1, 2);
                w.put(static_cast<uint32_t>(day % 100), 5);
            } else {
                w.put(3, 2);
                w.put(static_cast<uint32_t>(day), 32);
            }
        } else {
            w.put(0, 1);
        }
        const int32_t open = c + static_cast<int32_t>(rng() % 41) - 20;
        const int32_t high = open + static_cast<int32_t>(rng() % 60);
        const int32_t low = open - static_cast<int32_t>(rng() % 60);
        // The + 1 makes high reachable and keeps the divisor from being zero when high equals low.
        c = low + static_cast<int32_t>(rng() % static_cast<uint32_t>(high - low + 1));
        const int32_t vol = 100000 + static_cast<int32_t>(rng() % 90000);
        const int32_t amt = vol / 10 + static_cast<int32_t>(rng() % 1000);
        encode(w, KLineOpenpriceCode, close, open);
        encode(w, KLinepriceCode, open, high);
        // Coded as open - low, which is never negative, so low can share the table used for high.
        encode(w, KLinepriceCode, open, low, true);
        encode(w, KLinepriceCode, low, c);
        encode(w, KLinevolCode, volume, vol);
        encode(w, KLamountCode, amount, amt);
        date = day, close = c, volume = vol, amount = amt;
    }
    // These three bytes and the packet head are the 10 bytes that plainKLines copies to its
    // output.
    std::vector<uint8_t> payload { 0, 0, 0 };
    put16(payload, static_cast<uint16_t>(bars));
    payload.push_back(7);
    payload.insert(payload.end(), w.bytes().begin(), w.bytes().end());
    std::vector<uint8_t> packet { 0x01 };
    put16(packet, 2944);
    put16(packet, 2);
    put16(packet, static_cast<uint16_t>(payload.size()));
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}
