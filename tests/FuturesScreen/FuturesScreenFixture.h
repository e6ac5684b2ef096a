#pragma once

#include "Foundation/Dates.h"
#include "tests/Screens/ScreenFixture.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/ProductListItem.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "UI/TabBar.h"
#include "tests/Support/RequestLog.h"
#include "tests/Support/StubNet.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Screen 38 opened on the index futures contract "IF2612" over the stand-in socket, nothing held
// yet; the engine's one-shot flags as at start.
class FuturesScreenTest : public ScreenTest {
protected:
    static constexpr int kFuturesScreen = screens::kFuturesChart;
    static constexpr const char* kContract = "IF2612";

    void SetUp() override
    {
        // After every market's close: a complete day held is the day's own.
        m_pinned = fnd::Dates::now();
        fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 16:05:00"));
        StubNet::reset();
        DataEngine& e = engine();
        e.setNetSocketCalls(StubNet::calls());
        // The minutes each case holds are its own, whatever connections earlier cases cut.
        e.forgetHeldDays();
        e.productCode = e.tmpProductCode = kContract;
        e.securityMinuteTitle = "沪深300期货2612";
        e.prodcutListTile = "股指期货";
        e.nKindid = 1;
        e.stk_curType = 8;
        e.curIndex = 0;
        e.productlist.clear();
        e.selfselstocklist.clear();
        e.isbusy = false;
        e.isRequestIndexInfo = false;
        e.nFuturesMinViewPageNumber = 0;
        e.isMinShowTag = false;
        e.isKlineShowTag = false;
        dropRecords();
    }
    void TearDown() override
    {
        DataEngine& e = engine();
        for (base::TimerHandle* timer : { &e.updatetimer1, &e.updatetimer2, &e.updatetimer3 })
            timer->invalidate();
        e.productCode.clear();
        e.tmpProductCode.clear();
        e.securityMinuteTitle.clear();
        e.prodcutListTile.clear();
        e.productlist.clear();
        e.selfselstocklist.clear();
        dropRecords();
        fnd::Dates::pin(m_pinned);
    }
    double m_pinned { 0 };
    static DataEngine& engine() { return DataEngine::Instance(); }
    // Requests of earlier cases never answered: a fresh stand-in socket forgets them.
    static void forgetAsks() { engine().setNetSocketCalls(StubNet::calls()); }
    static void dropRecords()
    {
        forgetAsks();
        engine().securitystaticlist.reset();
        engine().securitydynamiclist.reset();
        engine().securityminvallist.reset();
    }

    FuturesMinuteViewController* open()
    {
        registry().switchCurView(kFuturesScreen);
        settle();
        return dynamic_cast<FuturesMinuteViewController*>(navigation().topViewController());
    }

    // The contract's static record of a market and type, around 3900 points, settled at 3895.
    static void holdStatic(int market = 7, int type = 7, const char* code = kContract)
    {
        auto s = std::make_unique<SecurityStatic>();
        s->code = code;
        s->name = "沪深300期货2612";
        s->market = market;
        s->type = type;
        s->median = 1;
        s->lastclose = 39000;
        s->stopprice = 42900;
        s->stopfall = 35100;
        s->totalequity = 38950;
        engine().securitystaticlist = std::move(s);
    }
    static void holdQuote()
    {
        auto d = std::make_unique<SecurityDynamic>();
        d->newprice = 39100;
        d->openprice = 39000;
        d->highprice = 39200;
        d->lowprice = 38900;
        d->volume = 5000;
        d->avgprice = 39010;
        d->position = 2000;
        engine().securitydynamiclist = std::move(d);
    }
    // n minutes of a day, the last answer starting at minute pos.
    static void holdMinutes(int n, int pos = 0)
    {
        auto m = std::make_unique<SecurityMinVal>();
        m->pos = pos;
        int32_t volume = 0;
        for (int i = 0; i < n; ++i) {
            SecurityMinValItem item;
            const int t = 9 * 60 + 15 + i;
            item.dtime = t / 60 * 100 + t % 60;
            item.newprice = 39000 + int32_t(150 * std::sin(i / 20.0) + 30 * std::sin(i / 3.0));
            item.avgprice = 39000 + int32_t(60 * std::sin(i / 30.0));
            volume += 20 + (i * 37) % 60;
            item.volume = volume;
            item.position = 2000 + i;
            m->minvallist.push_back(item);
        }
        m->num = n;
        engine().securityminvallist = std::move(m);
    }
    static void holdProducts(std::vector<std::pair<std::string, std::string>> rows)
    {
        engine().productlist.clear();
        for (auto& [code, name] : rows) {
            ProductListItem item;
            item.code = code;
            item.name = name;
            engine().productlist.push_back(item);
        }
    }

    static std::vector<std::vector<int>> sentBuffers() { return RequestLog::typesByBuffer(); }

    // A tick of one of the engine's refresh timers, the screen's last stamp secondsAgo old.
    void tick(base::TimerHandle& timer, FuturesMinuteViewController* s, double secondsAgo)
    {
        if (!timer)
            timer = base::RunLoop::main().scheduleTimer(1000, true, [](base::Timer&) {});
        s->savDistance = ViewBaseController::now() - secondsAgo;
        engine().observer.fireUpdate(timer.get());
    }

    void tapTab(FuturesMinuteViewController* s, int page)
    {
        const std::vector<ui::TabBarItem*> items = s->mToolbar->items();
        ASSERT_LT(size_t(page), items.size());
        const gfx::Rect item = s->mToolbar->frameForItem(items[size_t(page)]);
        host.tap(s->mToolbar->convertRectTo(item, nullptr).center());
        settle();
        host.step(1);  // the pages scroll into place
    }
    // A finger swipe over the figures grid, one page left or right.
    void swipe(FuturesMinuteViewController* s, bool left)
    {
        const gfx::Rect grid = inWindow(s->mScrollView);
        const double y = grid.midY();
        if (left)
            host.drag({ 300, y }, { 140, y }, 0.3);
        else
            host.drag({ 60, y }, { 240, y }, 0.3);
        host.step(2);
    }
    static gfx::Rect inWindow(const ui::View* view) { return view->convertRectTo(view->bounds(), nullptr); }
};
