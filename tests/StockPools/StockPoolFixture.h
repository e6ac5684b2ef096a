#pragma once

#include "Market/View/StockPoolListView.h"
#include "Market/View/StockPoolPanelView.h"
#include "Market/ViewController/FeaturePages.h"
#include "Market/ViewController/StockPoolViewController.h"
#include "tests/RankScreens/RankScreenFixture.h"

#include <string>
#include <vector>

// Screen 42 on the headless shell with the pool answers fed as the server sends them.
class StockPoolTest : public RankScreenTest {
public:
    static constexpr int32_t kToday = 20261211;

    // One pool of the configuration answer.
    struct Pool {
        const char* name;
        const char* desc;
        int id;
        int display;
    };
    // Three groups: 11 (list) and 12; 21 (list), 22 and 23; 104 and 105.
    static std::vector<std::vector<Pool>> samplePools()
    {
        return { { { "强势突破池", "突破", 11, 1 }, { "量价齐升池", "量价", 12, 2 } },
                 { { "价值低估池", "低估", 21, 1 }, { "业绩预增池", "预增", 22, 2 }, { "机构增持池", "增持", 23, 2 } },
                 { { "能量突破池", "能量", 104, 2 }, { "能量共振池", "共振", 105, 2 } } };
    }

    static int32_t packed(int32_t date, int hour, int minute)
    {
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
        int attachType { 1 };
        std::vector<Point> points;
    };

    // Pool requests sent since the last reset: data type and their 16-bit and byte fields.
    struct PoolAsk {
        int type, poolId, pos, num, flag { -1 }, klines { -1 };
        bool operator==(const PoolAsk&) const = default;
    };

protected:
    static void putQuote(Bytes& p, const Quote& q)
    {
        putString(p, q.code);
        putString(p, q.name);
        put8(p, q.type);
        put8(p, q.median);
        put16(p, 100);
        put32(p, q.lastclose);
        put32(p, q.lastclose * 11 / 10);
        put32(p, q.lastclose * 9 / 10);
        put32(p, 0);
        put32(p, 0);
        put32(p, q.newprice);
    }

    static Bytes configAnswer(const std::vector<std::vector<Pool>>& groups)
    {
        Bytes p;
        put16(p, int(groups.size()));
        for (size_t g = 0; g < groups.size(); ++g) {
            putString(p, "组" + std::to_string(g));
            putString(p, "");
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

    static Bytes memberAnswer(int poolId, int total, const std::vector<Member>& rows, int32_t date = kToday)
    {
        Bytes p;
        put16(p, poolId);
        put16(p, total);
        put32(p, date);
        put16(p, int(rows.size()));
        for (const Member& m : rows) {
            putQuote(p, m.quote);
            put32(p, m.in_time);
            put32(p, m.in_price);
        }
        return p;
    }

    static Bytes pageAnswer(int poolId, int total, const std::vector<PanelItem>& items)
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
            put8(p, 0x80 | item.attachType);
            put16(p, int(item.points.size()));
            for (const Point& pt : item.points) {
                put32(p, pt.date);
                put32(p, pt.price);
                if (item.attachType == 2) {
                    put32(p, pt.high);
                    put32(p, pt.low);
                    put32(p, pt.close);
                }
            }
        }
        return p;
    }

    // An answer of the data type with the tag of the last request.
    void feed(int datatype, const Bytes& payload)
    {
        const uint8_t tag = StubNet::sent.empty() ? uint8_t(engine().__ctag & 0x3F) : StubNet::sent.back()[0];
        const Bytes packet = answer(tag, datatype, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }
    void giveConfig(const std::vector<std::vector<Pool>>& groups = samplePools()) { feed(2949, configAnswer(groups)); }

    StockPoolViewController& pools() { return *dynamic_cast<StockPoolViewController*>(registry().view_array[42]); }
    StockPoolListView& list() { return *pools().listView; }
    StockPoolPanelView& panel() { return *pools().panelView; }

    // Pool screen 42 opened as the keypad's "51" and the decision menu open it, its requests forgotten.
    void openPools()
    {
        grantRight(11);
        features::openStockPools();
        settle();
        StubNet::reset();
    }

    static std::vector<PoolAsk> poolAsks()
    {
        std::vector<PoolAsk> out;
        for (const SentRequest& r : RequestLog::read()) {
            const Bytes& b = r.payload;
            if ((r.type != 2950 && r.type != 2951) || b.size() < 6)
                continue;
            PoolAsk a { r.type, int16_t(b[0] | b[1] << 8), int16_t(b[2] | b[3] << 8), int16_t(b[4] | b[5] << 8) };
            if (r.type == 2951 && b.size() >= 8) {
                a.flag = b[6];
                a.klines = b[7];
            }
            out.push_back(a);
        }
        return out;
    }
};

inline std::ostream& operator<<(std::ostream& out, const StockPoolTest::PoolAsk& a)
{
    return out << "{" << a.type << ", pool " << a.poolId << ", " << a.pos << ", " << a.num << ", " << a.flag << ", "
               << a.klines << "}";
}
