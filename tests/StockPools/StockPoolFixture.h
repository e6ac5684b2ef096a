#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/StockPoolListView.h"
#include "Market/View/StockPoolPanelView.h"
#include "Market/ViewController/FeaturePages.h"
#include "Market/ViewController/StockPoolViewController.h"
#include "tests/RankScreens/RankScreenFixture.h"
#include "tests/Support/PoolAnswers.h"

#include <string>
#include <vector>

// Screen 42 on the headless shell with the pool answers fed as the server sends them.
class StockPoolTest : public RankScreenTest {
public:
    StockPoolTest()
    {
        DataEngine& e = engine();
        e.dicStockPoolList.clear();
        e.spStockList.reset();
        e.spPoolList.reset();
        e.spNewerInfo.reset();
        e.stockPoolIndex = e.subStockPoolIndex = 0;
        e.bAnnouncement = false;
        e.isEntureAlert = false;
    }

    using Pool = pool_answers::Pool;
    using Quote = pool_answers::Quote;
    using Member = pool_answers::Member;
    using Entry = pool_answers::Entry;
    using Point = pool_answers::Point;
    using PanelItem = pool_answers::PanelItem;
    static constexpr int32_t kToday = pool_answers::kToday;
    static int32_t packed(int32_t date, int hour, int minute) { return pool_answers::packed(date, hour, minute); }
    static std::vector<std::vector<Pool>> samplePools() { return pool_answers::samplePools(); }
    static Bytes configAnswer(const std::vector<std::vector<Pool>>& groups) { return pool_answers::configAnswer(groups); }
    static Bytes memberAnswer(int poolId, int total, const std::vector<Member>& rows)
    {
        return pool_answers::memberAnswer(poolId, total, rows);
    }
    static Bytes pageAnswer(int poolId, int total, const std::vector<PanelItem>& items)
    {
        return pool_answers::pageAnswer(poolId, total, items);
    }

    // Pool requests sent since the last reset: data type and their 16-bit and byte fields.
    struct PoolAsk {
        int type, poolId, pos, num, flag { -1 }, klines { -1 };
        bool operator==(const PoolAsk&) const = default;
    };

protected:
    // An answer of the data type with the tag of the last request.
    void feed(int datatype, const Bytes& payload)
    {
        const uint8_t tag = StubNet::sent.empty() ? uint8_t(engine().__ctag & 0x3F) : StubNet::sent.back()[0];
        const Bytes packet = answer(tag, datatype, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }
    void giveConfig(const std::vector<std::vector<Pool>>& groups = samplePools()) { feed(2949, configAnswer(groups)); }

    StockPoolViewController& pools() { return *dynamic_cast<StockPoolViewController*>(registry().view_array[screens::kStockPool]); }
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

    // A finger on the panel from one point to another, in the panel's coordinates.
    void swipePanel(double x0, double y0, double x1, double y1)
    {
        host.touchDown(panel().convertPointTo({ x0, y0 }, nullptr));
        host.touchMove(panel().convertPointTo({ x1, y1 }, nullptr));
        host.touchUp(panel().convertPointTo({ x1, y1 }, nullptr));
        settle();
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
