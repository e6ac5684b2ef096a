#pragma once

#include "tests/Screens/ScreenFixture.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/BaseInfoView.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "UI/Button.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/RequestLog.h"
#include "tests/Support/SentRequests.h"
#include "tests/Support/StubNet.h"

#include <memory>
#include <string>
#include <vector>

// Screen 13 opened on the Shanghai composite over the stand-in socket, nothing held yet; the
// engine's one-shot flags as at start.
class IndexScreenTest : public ScreenTest {
protected:
    static constexpr int kIndexScreen = screens::kIndex;

    void SetUp() override
    {
        StubNet::reset();
        DataEngine& e = engine();
        e.setNetSocketCalls(StubNet::calls());
        e.stk_code = "SH000001";
        e.stk_name = "上证指数";
        e.stk_type = 0;
        e.stk_tmpCode.clear();
        e.stk_curType = 0;
        e.selfselstocklist.clear();
        e.isbusy = false;
        e.securitystaticlist.reset();
        e.stk_minute.reset();
        e.stk_dynamic.reset();
        e.list_infoMine = false;
        e.infoMineTime = 0;
        e.isRequestIndexInfo = false;
        e.nMinViewPageNumber = 0;
        e.nF10InfoIndex = 1;
        e.isMinShowTag = true;
        e.isKlineShowTag = true;
        e.indexgxlist.clear();
    }
    void TearDown() override
    {
        DataEngine& e = engine();
        e.updatetimer2.invalidate();
        e.updatetimer3.invalidate();
        e.stk_code.clear();
        e.stk_name.clear();
        e.stk_tmpCode.clear();
        e.selfselstocklist.clear();
        e.securitystaticlist.reset();
        e.stk_minute.reset();
        e.stk_dynamic.reset();
        e.indexgxlist.clear();
    }
    static DataEngine& engine() { return DataEngine::Instance(); }

    MinuteDPViewController* open()
    {
        registry().switchCurView(kIndexScreen);
        settle();
        return dynamic_cast<MinuteDPViewController*>(navigation().topViewController());
    }

    // The open index's static record of a market, and n minutes of a day around 3000 points.
    static void holdStatic(int market = 1, const char* code = "SH000001")
    {
        auto s = std::make_unique<SecurityStatic>();
        s->code = code;
        s->type = 0;
        s->market = market;
        s->median = 2;
        s->lastclose = 300000;
        engine().securitystaticlist = std::move(s);
    }
    static void holdMinutes(int n)
    {
        auto m = std::make_unique<StkMinute>();
        m->closeprice = 300000;
        for (int i = 0; i < n; ++i) {
            const int t = 9 * 60 + 30 + i + (i >= 120 ? 90 : 0);
            StkMinuteItem item;
            item.time = t / 60 * 100 + t % 60;
            item.price = 300000 + (i % 40) * 150 - 2000;
            item.ave = 300000 + (i % 40) * 60;
            item.vol = (i + 1) * 1200 + i % 7 * 100;
            m->mins.push_back(item);
        }
        engine().stk_minute = std::move(m);
    }
    static void holdQuote()
    {
        auto d = std::make_unique<Stkdynamic>();
        d->newprice = 303150;
        d->lastclose = 300000;
        d->high = 304000;
        d->low = 298000;
        d->open = 300500;
        d->vol = 1234567;
        d->amount = 2345678;
        engine().stk_dynamic = std::move(d);
    }

    // The data types of each buffer sent since the last reset.
    static std::vector<std::vector<int>> sentBuffers() { return RequestLog::typesByBuffer(); }
    // Data types of the market requests sent, in order.
    static std::vector<int> sentTypes()
    {
        std::vector<int> out;
        for (const testing_support::SentRequest& request : testing_support::sentRequests(StubNet::sent))
            out.push_back(request.type);
        return out;
    }

    // A tick of one of the engine's refresh timers, after the screen's last stamp is secondsAgo old.
    void tick(base::TimerHandle& timer, MinuteDPViewController* s, double secondsAgo)
    {
        if (!timer)
            timer = base::RunLoop::main().scheduleTimer(1000, true, [](base::Timer&) {});
        s->savDistance = ViewBaseController::now() - secondsAgo;
        engine().observer.fireUpdate(timer.get());
    }

    // The answer to the last request sent, as the market server would frame it.
    void deliver(int datatype, const Bytes& payload)
    {
        const uint8_t id = StubNet::sent.empty() ? 0 : StubNet::sent.back()[0] & 0x3F;
        const Bytes packet = answer(id, datatype, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    // The grid menu slid in from the title's button, then one of its items tapped.
    void tapGridItem(MinuteDPViewController* s, int item)
    {
        s->menuButtonClick(nullptr);
        settle();
        s->customMenuV->layoutIfNeeded();
        host.record();
        const std::vector<ui::Button*>& buttons = s->customMenuV->buttons();
        ASSERT_LT(size_t(item), buttons.size());
        host.tap(buttons[size_t(item)]);
        settle();
    }
    // The grid menu's titles as drawn.
    std::vector<std::string> gridTitles(MinuteDPViewController* s)
    {
        s->customMenuV->layoutIfNeeded();
        host.record();
        std::vector<std::string> titles;
        for (const ui::Button* button : s->customMenuV->buttons())
            titles.push_back(button->title());
        return titles;
    }

    static gfx::Rect inWindow(const ui::View* view) { return view->convertRectTo(view->bounds(), nullptr); }
    // The bar's refresh button (tag 0, as the bar itself).
    static ui::Button* refreshButton(MinuteDPViewController* s)
    {
        for (ui::View* view : s->IndexView->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(view); button && button->image().name() == "refresh_H20.png")
                return button;
        return nullptr;
    }
};
