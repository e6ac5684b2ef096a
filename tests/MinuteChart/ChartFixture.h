#pragma once

#include "Foundation/Paths.h"
#include "Graphics/Recording.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Resources/ImageLibrary.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "tests/Support/DrawnOps.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

struct Minute {
    int32_t time, price, vol, ave;
};

// Charts on a headless window over the program's engine, whose socket is the stand-in: answers
// go in as literal packets and are parsed and broadcast as from the market server. The owner
// screen is on display unless a case says otherwise.
class ChartTest : public testing::Test {
protected:
    ChartTest()
    {
        res::installImages();
        owner.isviewupdate = true;
    }

    void SetUp() override
    {
        engine().setNetSocketCalls(StubNet::calls());
        clearHeld();
        engine().requestDynamic("SH600000");  // learns the request id answers must carry
        m_id = StubNet::sent.back()[0] & 0x3F;
        StubNet::reset();
        engine().isbusy = false;
    }
    void TearDown() override { clearHeld(); }

    static DataEngine& engine() { return DataEngine::Instance(); }
    static const gfx::Color* colour(std::string_view key) { return ColorConstant::Instance().getColorWith(key); }

    template <class Chart>
    Chart* makeChart(const gfx::Rect& frame, ui::ViewController* screen = nullptr)
    {
        Chart* chart = host.window().addSubview(std::make_unique<Chart>(frame, screen ? screen : &owner));
        host.step();
        return chart;
    }

    // An answer of the current request id, full (kind 0) or incremental (kind 1).
    void deliver(int datatype, const Bytes& payload, int kind = 0)
    {
        Bytes packet = answer(uint8_t(m_id | (kind << 6)), datatype, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
    }

    void sendMinutes(int32_t close, const std::vector<Minute>& minutes, int kind = 0)
    {
        Bytes p;
        put32(p, close);
        put32(p, 0);
        put32(p, 0);
        put8(p, 0);
        put8(p, 0);
        put32(p, 0);
        put16(p, int(minutes.size()));
        for (const Minute& m : minutes) {
            put32(p, m.time);
            put32(p, m.price);
            put32(p, m.vol);
            put32(p, m.ave);
        }
        deliver(2201, p, kind);
    }

    void sendDynamic(int32_t newprice, int32_t high, int32_t low, int32_t lastclose)
    {
        Bytes p;
        for (int32_t v : { newprice, 0, 0, high, low, 0, lastclose, 0, 0, 0, 0, 0, 0, 0, 0, 0 })
            put32(p, v);
        deliver(2203, p);
    }

    // The open security: static data of the market, type set on the engine as the screens do.
    static void openSecurity(int market, int type, int decimals = 2)
    {
        auto s = std::make_unique<SecurityStatic>();
        s->market = market;
        s->type = type;
        s->median = decimals;
        engine().securitystaticlist = std::move(s);
        engine().stk_type = type;
    }

    // n minutes from 09:30 on, sawing between close and close + 49, 100 lots each.
    static std::vector<Minute> day(int n, int32_t close = 1000)
    {
        std::vector<Minute> out;
        for (int i = 0; i < n; ++i) {
            const int t = 9 * 60 + 30 + i;
            out.push_back({ t / 60 * 100 + t % 60, close + i % 50, 100 * (i + 1), close + i % 50 / 2 });
        }
        return out;
    }

    // Data types of what the engine sent, in order.
    static std::vector<int> sentTypes()
    {
        std::vector<int> types;
        for (const Bytes& packet : StubNet::sent)
            for (size_t at = 0; at + DataEngine::kHeaderSize <= packet.size();) {
                types.push_back(packet[at + 1] | packet[at + 2] << 8);
                at += DataEngine::kHeaderSize + size_t(packet[at + 5] | packet[at + 6] << 8);
            }
        return types;
    }

    static std::vector<const gfx::DrawOp*> opsOf(const gfx::Recording& recording, const ui::View* view,
                                                 gfx::DrawOp::Kind kind)
    {
        return testing_support::opsOf(recording, view, kind);
    }

    static void clearHeld()
    {
        DataEngine& e = engine();
        e.stk_dynamic.reset();
        e.stk_minute.reset();
        e.securitystaticlist.reset();
        e.capitalinfoitem.reset();
        e.minddx_ddx.clear();
        e.minddx_count = 0;
        e.mindiffer_value.clear();
        e.mindiffer_count = 0;
        e.level2minbuysellvollist.clear();
        e.stk_type = 0;
        e.isbusy = false;
        e.curRealInfoId = -1;
        e.isEnableRealInfo = false;
        e.list_infoMine = false;
        e.infoMineTime = 0;
    }

    ui::HeadlessHost host;
    ViewBaseController owner;
    int m_id { 0 };
};
