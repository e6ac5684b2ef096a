/*
 * Builds the byte payloads of the three stock-pool answers from small structs, several with
 * defaults so that a test sets just the fields it cares about. The builders append little-endian
 * pieces strictly in wire order, and putQuote writes the head that member rows and panel items
 * both start with. The results are payloads alone, without the header that answer() adds. Totals
 * are passed apart from the rows, so a page can announce more than it carries.
 */
#pragma once

#include "tests/Support/MarketWire.h"
#include "tests/Support/TradingMoment.h"

#include <cstdint>
#include <string>
#include <vector>

// Stock-pool answers as the market server sends them: the configuration (2949), a member page
// (2950) and a panel page with entries and chart points (2951).
namespace pool_answers {

constexpr int32_t kToday = testing_support::kTradingDate;

// One pool of the configuration answer.
struct Pool {
    const char* name;
    const char* desc;
    int id;
    int display;
};

// Three groups: 11 (list) and 12; 21 (list), 22 and 23; 104 and 105.
inline std::vector<std::vector<Pool>> samplePools()
{
    return { { { "强势突破池", "突破", 11, 1 }, { "量价齐升池", "量价", 12, 2 } },
             { { "价值低估池", "低估", 21, 1 }, { "业绩预增池", "预增", 22, 2 }, { "机构增持池", "增持", 23, 2 } },
             { { "能量突破池", "能量", 104, 2 }, { "能量共振池", "共振", 105, 2 } } };
}

// The packed minute time of an entry.
inline int32_t packed(int32_t date, int hour, int minute)
{
    // Year from bit 20, month from 16, day from 11, hour from 6, minute from 0. For 20240315 at
    // 9:35 the date splits into 2024, 3 and 15, and the low eleven bits hold 9 * 64 + 35 = 611.
    // Later times pack to larger numbers; years up to 2047 keep the sign bit clear.
    return int32_t((uint32_t(date / 10000) << 20) | (uint32_t(date / 100 % 100) << 16) | (uint32_t(date % 100) << 11)
                   | (uint32_t(hour) << 6) | uint32_t(minute));
}

// A security of either answer: its quote head.
struct Quote {
    std::string code { "SH600001" };
    std::string name { "浦发银行" };
    int type { 1 };
    int median { 2 };
    int lastclose { 1000 };
    int newprice { 1050 };
};
struct Member {
    Quote quote;
    int32_t in_time { 0 };
    int in_price { 1000 };
};
struct Entry {
    int poolId;
    int32_t in_time;
    int in_price;
};
struct Point {
    int date, price, high { 0 }, low { 0 }, close { 0 };
};
struct PanelItem {
    Quote quote;
    int high { 1080 };
    std::vector<Entry> entries;
    int attachType { 1 };  // 1 minutes, 2 daily K-lines
    std::vector<Point> points;
};

inline void putQuote(Bytes& p, const Quote& q)
{
    putString(p, q.code);
    putString(p, q.name);
    put8(p, q.type);
    put8(p, q.median);
    put16(p, 100);
    put32(p, q.lastclose);
    // Limits a tenth either side of the last close, multiplied before dividing to stay in whole
    // numbers: 1000 gives 1100 and 900.
    put32(p, q.lastclose * 11 / 10);
    put32(p, q.lastclose * 9 / 10);
    put32(p, 0);
    put32(p, 0);
    put32(p, q.newprice);
}

inline Bytes configAnswer(const std::vector<std::vector<Pool>>& groups)
{
    Bytes p;
    put16(p, int(groups.size()));
    for (size_t g = 0; g < groups.size(); ++g) {
        putString(p, "组" + std::to_string(g));
        putString(p, "");
        // Group ids count from 1, while the names above count from 0.
        put16(p, int(g) + 1);
        put16(p, int(groups[g].size()));
        for (const Pool& pool : groups[g]) {
            putString(p, pool.name);
            putString(p, pool.desc);
            put16(p, pool.id);
            put8(p, pool.display);
            put32(p, 0xFF0000);
        }
    }
    return p;
}

inline Bytes memberAnswer(int poolId, int total, const std::vector<Member>& rows, int32_t date = kToday)
{
    Bytes p;
    put16(p, poolId);
    put16(p, total);
    // Here the date comes before the row count; in pageAnswer it follows the item count.
    put32(p, date);
    put16(p, int(rows.size()));
    for (const Member& m : rows) {
        putQuote(p, m.quote);
        put32(p, m.in_time);
        put32(p, m.in_price);
    }
    return p;
}

// Chart points sent with their count.
inline Bytes pageAnswer(int poolId, int total, const std::vector<PanelItem>& items)
{
    Bytes p;
    put16(p, poolId);
    put16(p, total);
    put16(p, int(items.size()));
    put32(p, kToday);
    put8(p, 1);
    for (const PanelItem& item : items) {
        putQuote(p, item.quote);
        put32(p, item.high);
        put16(p, int(item.entries.size()));
        for (const Entry& e : item.entries) {
            put16(p, e.poolId);
            put32(p, e.in_time);
            put32(p, e.in_price);
        }
        // The top bit is set on either type, so 1 goes out as 0x81 and 2 as 0x82.
        put8(p, 0x80 | item.attachType);
        put16(p, int(item.points.size()));
        for (const Point& pt : item.points) {
            put32(p, pt.date);
            put32(p, pt.price);
            // A minute point takes 8 bytes and a daily one 20; for type 1 the high, low and close
            // of a point are not sent.
            if (item.attachType == 2) {
                put32(p, pt.high);
                put32(p, pt.low);
                put32(p, pt.close);
            }
        }
    }
    return p;
}

} // namespace pool_answers
