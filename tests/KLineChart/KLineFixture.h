#pragma once

#include "Core/RunLoop.h"
#include "Market/DataProvider/KLineItem.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/View/KLineView.h"
#include "tests/MinuteChart/ChartFixture.h"

#include <string>
#include <vector>

// The stock the navigation and variant cases open.
constexpr const char* kCode = "SH600000";

struct Bar {
    int date, open, high, low, close;
};

// A K-line chart on the headless window over the program's engine: bars arrive as literal
// K-line answers (day bars unless a case says otherwise) and the engine computes its averages
// from them, as after a request of the chart's screen.
class KLineTest : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        // As at the program's start: answers recompute the indicators.
        KLineIndicators::install();
        clearKline();
    }
    void TearDown() override
    {
        clearKline();
        ChartTest::TearDown();
    }

    static void clearKline()
    {
        DataEngine& e = engine();
        e.clearKlineData();
        KLineIndicators::of(e).m_vol.reset();
        e.stockERType = 2;
    }

    // An answer of the current request id as the socket thread hands it over, taken on the main
    // loop: the connection's first answer tells its break, as in the program, and a refresh that
    // does not join the bars held asks for a chart's worth on the connection heard.
    void deliver(int datatype, const Bytes& payload, int kind = 0)
    {
        const Bytes packet = answer(uint8_t(m_id | (kind << 6)), datatype, payload);
        engine().recvData(packet.data(), uint32_t(packet.size()));
        while (base::RunLoop::main().runOnce()) {
        }
    }

    // A 320 × 240 chart: fh 19, the panes from x 73.6, 82 slots at the start pitch.
    KLineView* makeKLine(const gfx::Rect& frame = { 0, 0, 320, 240 })
    {
        return makeChart<KLineView>(frame);
    }

    // A full answer of bars (kind 0 day, 1 week and month, 2 minutes), in place of those held;
    // ex-rights records and series dates stay.
    void sendBars(const std::vector<Bar>& bars, int kind = 0)
    {
        engine().stk_kline.clear();
        engine().stk_klineHeld = false;
        // Nothing the chart asked for before is out: the answer is no history page or refresh.
        engine().setNetSocketCalls(StubNet::calls());
        deliver(2944, barsPayload(bars), kind);
    }
    // A K-line answer's payload of those bars, each of volume 1000 and amount 100.
    static Bytes barsPayload(const std::vector<Bar>& bars)
    {
        Bytes p;
        put8(p, 0);
        put16(p, int(bars.size()));
        for (const Bar& b : bars)
            for (int v : { b.date, b.open, b.high, b.low, b.close, 1000, 100 })
                put32(p, v);
        return p;
    }
    // The stock of kCode open with static data, so that the incremental requests can go out.
    static void openStock()
    {
        openSecurity(1, 1);
        engine().securitystaticlist->code = kCode;
    }

    // n rising bars from day 1 on: open 1000 + 10 i, close 1000 + 10 i + 8, wicks of 5 beyond.
    static std::vector<Bar> rising(int n)
    {
        std::vector<Bar> out;
        for (int i = 0; i < n; ++i) {
            const int open = 1000 + 10 * i;
            out.push_back({ 20260101 + i, open, open + 13, open - 5, open + 8 });
        }
        return out;
    }

    std::vector<const gfx::DrawOp*> ops(const gfx::Recording& recording, const ui::View* view,
                                        gfx::DrawOp::Kind kind) const
    {
        return opsOf(recording, view, kind);
    }

    // Drawn texts of the view, in order.
    static std::vector<std::string> textsOf(const gfx::Recording& recording, const ui::View* view)
    {
        std::vector<std::string> out;
        for (const gfx::DrawOp& op : recording.ops())
            if (op.owner == view && op.kind == gfx::DrawOp::Kind::Text)
                out.push_back(op.text);
        return out;
    }

    // Stroked paths of one colour.
    static std::vector<const gfx::DrawOp*> strokesIn(const gfx::Recording& recording, const ui::View* view,
                                                     const gfx::Color& clr)
    {
        std::vector<const gfx::DrawOp*> out;
        for (const gfx::DrawOp& op : recording.ops())
            if (op.owner == view && op.kind == gfx::DrawOp::Kind::StrokePath && op.color == clr)
                out.push_back(&op);
        return out;
    }
};
