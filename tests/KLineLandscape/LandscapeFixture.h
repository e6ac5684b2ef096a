#pragma once

#include "tests/Screens/ScreenFixture.h"

#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/KLineCodes.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/RequestLog.h"
#include "tests/Support/StubNet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The landscape K-line screens and the futures K-line page over the shell's registry, the engine's
// socket the stand-in: bars arrive as literal K-line answers, requests are read back decoded.
class LandscapeTest : public ScreenTest {
protected:
    static constexpr const char* kStock = "SH600000";
    static constexpr const char* kContract = "SF000001";

    void SetUp() override
    {
        StubNet::reset();
        DataEngine& e = engine();
        e.setNetSocketCalls(StubNet::calls());
        clearHeld();
        e.stk_code = kStock;
        e.stk_name = "浦发银行";
        e.stk_type = 1;
        e.stk_curType = 0;
        e.productCode = kContract;
        e.securityMinuteTitle = "沪铜主力";
        e.isbusy = false;
        e.isRequestIndexInfo = false;
        e.nMinViewPageNumber = 0;
        e.nFuturesMinViewPageNumber = 0;
    }
    void TearDown() override
    {
        clearHeld();
        DataEngine& e = engine();
        e.stk_code.clear();
        e.stk_name.clear();
        e.productCode.clear();
        e.securityMinuteTitle.clear();
        ui::Application::Instance().setStatusBarOrientation(ui::InterfaceOrientationPortrait);
        ui::Application::Instance().setStatusBarHidden(false);
    }
    static DataEngine& engine() { return DataEngine::Instance(); }
    static void clearHeld()
    {
        DataEngine& e = engine();
        e.clearKlineData();
        e.stk_dynamic.reset();
        e.stk_minute.reset();
        e.securitystaticlist.reset();
        e.securitydynamiclist.reset();
        e.stockERType = kExRightNone;
        e.kline_type = 0;
    }

    template <class Screen>
    Screen* open(int id)
    {
        registry().switchCurView(id, 1);
        settle();
        host.step();
        return dynamic_cast<Screen*>(navigation().topViewController());
    }

    // The static record of a code, as its answer leaves it.
    static void holdStatic(const std::string& code, int type = 1)
    {
        auto s = std::make_unique<SecurityStatic>();
        s->code = code;
        s->type = type;
        s->market = 1;
        s->median = 2;
        engine().securitystaticlist = std::move(s);
    }

    // n bars of a period rising in waves, as a full K-line answer to the current request id;
    // every bar with the volume and amount given, when given.
    void holdBars(int n, int cycle = kCycleDay, std::optional<int32_t> volume = {}, std::optional<int32_t> amount = {})
    {
        DataEngine& e = engine();
        e.kline_type = cycle;
        e.stk_kline.clear();
        e.stk_klineHeld = false;
        // Nothing the screen asked for before is out: the answer is no history page or refresh.
        e.setNetSocketCalls(StubNet::calls());
        Bytes p;
        put8(p, 0);
        put16(p, n);
        for (int i = 0; i < n; ++i) {
            const int open = 1000 + 3 * i + int(60 * std::sin(i / 6.0));
            const int close = open + (i % 3 == 0 ? -9 : 8);
            const int date = 20250101 + i / 28 * 100 + i % 28;
            for (int v : { date, open, std::max(open, close) + 6, std::min(open, close) - 5, close,
                           volume.value_or(1000 + 40 * (i % 7)), amount.value_or(100) })
                put32(p, v);
        }
        const Bytes packet = answer(uint8_t(e.__ctag & 0x3F), 2944, p);
        e.procResponse(packet.data(), int(packet.size()), nullptr);
        e.kline_type = cycle;
        e.isbusy = false;
        StubNet::reset();
        host.step();
    }

    // The data types of each buffer sent: one list per group pack or lone request.
    static std::vector<std::vector<int>> sent() { return RequestLog::typesByBuffer(); }
    // The period byte of the K-line requests sent, in order.
    static std::vector<int> klinePeriods()
    {
        std::vector<int> out;
        for (const SentRequest& r : RequestLog::read())
            if (r.type == 2944 && r.payload.size() >= 7)
                out.push_back(r.payload[r.payload.size() - 7]);
        return out;
    }

    gfx::Point centre(const ui::View* view) { return view->convertRectTo(view->bounds(), nullptr).center(); }
    static base::Timer* timer(int n)
    {
        DataEngine& e = engine();
        const base::TimerHandle* timers[] { &e.updatetimer1, &e.updatetimer2, &e.updatetimer3,
                                            &e.updatetimer4, &e.updatetimer5, &e.updatetimer6 };
        return timers[n - 1]->get();
    }
};
