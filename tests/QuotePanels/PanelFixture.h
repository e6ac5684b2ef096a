#pragma once

#include "Core/Log.h"
#include "tests/MinuteChart/ChartFixture.h"

#include <cmath>

#include <string>
#include <vector>

// Panels on a headless window over the program's engine, fed literal answers as from the market
// server; what each panel drew is read back from the recording, row by row.
class PanelTest : public ChartTest {
public:
    struct Level {
        int32_t price, vol;
    };

protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        clearPanelRecords();
        base::log::setSystemSink(&PanelTest::keepLogLine);
        logLines().clear();
    }
    void TearDown() override
    {
        base::log::setSystemSink(nullptr);
        clearPanelRecords();
        ChartTest::TearDown();
    }

    static std::vector<std::string>& logLines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void keepLogLine(const char* line) { logLines().emplace_back(line); }

    // Static data (2939): code, type, decimals, lot, previous close, limits, open interest,
    // previous settlement.
    void sendStatic(const std::string& code, int type, int decimals, int32_t lastclose, int32_t totalequity = 0,
                    int32_t stopprice = 0, int32_t stopfall = 0, int32_t yposition = 0, int unit = 100)
    {
        Bytes p;
        putString(p, code);
        putString(p, code);
        put8(p, type);
        put8(p, decimals);
        put16(p, unit);
        for (int32_t v : { lastclose, stopprice, stopfall, yposition, totalequity })
            put32(p, v);
        deliver(2939, p);
    }

    struct Quote {
        int32_t newprice, vol, amount, high, low, open, lastclose, gb, wb, lb, innervol, xs;
    };
    // Dynamic quote (2203) of a stock or index.
    void sendQuote(const Quote& q)
    {
        Bytes p;
        for (int32_t v : { q.newprice, q.vol, q.amount, q.high, q.low, q.open, q.lastclose, q.gb, q.wb, q.lb, 0, 0, 0, 0,
                           q.innervol, q.xs })
            put32(p, v);
        deliver(2203, p);
    }

    // Breadth of an index (2206).
    void sendBreadth(int uprise, int pin, int downfall, int32_t ave, int32_t qave, int32_t marketamount,
                     int32_t qmarketamount)
    {
        Bytes p;
        put16(p, uprise);
        put16(p, pin);
        put16(p, downfall);
        for (int32_t v : { ave, qave, marketamount, qmarketamount })
            put32(p, v);
        deliver(2206, p);
    }

    // Five-level book (2204): the levels as listed, sell 5 … sell 1 then buy 1 … buy 5.
    void sendBook(int32_t lastclose, const std::vector<Level>& levels, int count = -1)
    {
        Bytes p;
        put32(p, lastclose);
        put16(p, count < 0 ? int(levels.size()) : count);
        for (const Level& l : levels) {
            put32(p, l.price);
            put32(p, l.vol);
        }
        deliver(2204, p);
    }

    struct Trade {
        int32_t time;
        uint32_t price;  // the top bit marks an active buy
        int32_t vol;
    };
    static constexpr uint32_t kActiveBuy = 0x80000000u;

    // Trade ticks (2941), full (kind 0) or incremental (kind 1), oldest first, the oldest at pos.
    void sendTicks(const std::vector<Trade>& trades, int kind = 0, int32_t pos = 100)
    {
        Bytes p;
        put8(p, 0);
        put32(p, pos);
        put16(p, int(trades.size()));
        for (const Trade& t : trades) {
            put32(p, t.time);
            put32(p, int64_t(t.price));
            put32(p, t.vol);
        }
        deliver(2941, p, kind);
    }

    // The texts a view drew, in drawing order.
    std::vector<const gfx::DrawOp*> textsOf(const ui::View* view)
    {
        host.step();
        recording = host.record();
        return opsOf(recording, view, gfx::DrawOp::Kind::Text);
    }
    // Lines a view stroked that run across at y (in window points), dashed or solid.
    std::vector<const gfx::DrawOp*> linesAcrossAt(const ui::View* view, double y)
    {
        std::vector<const gfx::DrawOp*> out;
        for (const gfx::DrawOp* op : opsOf(recording, view, gfx::DrawOp::Kind::StrokePath))
            if (op->points.size() == 2 && op->points[0].y == y && op->points[1].y == y &&
                op->points[0].x != op->points[1].x)
                out.push_back(op);
        return out;
    }

    static void clearPanelRecords()
    {
        DataEngine& e = engine();
        e.updowninfo.reset();
        e.buyselldata.reset();
        e.l2exbuysellinfo.reset();
        e.securitydynamiclist.reset();
        e.securitymindatalist.reset();
        e.pricevolumeList.clear();
        e.pricevolumelistcount = 0;
        e.indexbiglist.clear();
        e.rmbratelist.clear();
    }

    gfx::Recording recording;
};
