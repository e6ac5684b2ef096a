#pragma once

#include "Core/Clock.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "tests/Support/StubNet.h"
#include "Qel_IphoneAppDelegate.h"
#include "UI/NavigationController.h"
#include "tests/Support/ScreenIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A market view that writes what is done to it into a shared log.
struct ProbeView : ViewBase {
    ProbeView(std::string name, std::vector<std::string>& log) : ViewBase({ 0, 0, 10, 10 }, nullptr), name(std::move(name)), log(&log) {}
    void reset() override { log->push_back(name + ".reset"); }
    void clearViewData() override { log->push_back(name + ".clear"); }
    void responseIndex(void*) override { log->push_back(name + ".index"); }
    std::string name;
    std::vector<std::string>* log;
};

// A screen that lists two market views and one plain view, and counts its removals.
struct ProbeScreen : ViewBaseController {
    explicit ProbeScreen(std::vector<std::string>& log) : log(&log), first("a", log), second("b", log) {}
    std::vector<ui::View*> getShowViews() override { return { &first, &plain, &second }; }
    void removeSelfView() override { ++removals; log->push_back("removeSelfView"); }
    void responseIndex(void*) override { log->push_back("screen.index"); }
    std::vector<std::string>* log;
    ProbeView first;
    ProbeView second;
    ui::View plain;
    int removals { 0 };
};

// The program's shell headless on the manual clock: the delegate launched, so the registry
// holds every screen and the navigation stack starts on screen 0.
class ScreenTest : public testing::Test {
protected:
    // The socket stand-in's thread ended by itself: the engine's next send (the index ticker's)
    // goes out on another connection.
    static void sendOnANewConnection()
    {
        DataEngine& engine = DataEngine::Instance();
        engine.setNetSocketCalls(StubNet::ended());
        engine.requestIndex();
        engine.setNetSocketCalls(StubNet::calls());
    }
    ScreenTest() : app(host.window())
    {
        host.setInstantAnimations(true);
        // A saved mobile number puts market screen 0 at the root; start-up itself is skipped.
        DataEngine& engine = DataEngine::Instance();
        engine.setNetSocketCalls(StubNet::quiet());
        MobileAccountList account;
        account.mobile = "13800138000";
        TradeDataEngine::Instance().MobileAccountArray = { account };
        host.launch(&app);
        app.openFirstScreen();
        engine.isbusy = false;
        settle();
    }
    ~ScreenTest() override { QelViewControllerMgr::releaseInstance(); }

    void settle() { host.finishAnimations(); }
    QelViewControllerMgr& registry() { return QelViewControllerMgr::Instance(); }
    ui::NavigationController& navigation() { return *app.NavController(); }
    ui::ViewController* screen(int id) { return registry().view_array[size_t(id)]; }
    // The stack as screen ids (-1 for a controller outside the table).
    std::vector<int> stackIds() { return testing_support::screenIds(navigation().viewControllers()); }
    // The screen id on top (-1 without a stack or for a controller outside the table).
    int topId()
    {
        const std::vector<int> ids = stackIds();
        return ids.empty() ? -1 : ids.back();
    }
    // The same, or tradeId when a screen of the trade registry is on top.
    int topIdOr(int tradeId)
    {
        const int id = topId();
        if (id < 0 && WTViewControllerMgr::exists())
            for (ui::ViewController* trade : WTViewControllerMgr::Instance().view_array())
                if (trade && trade == navigation().topViewController())
                    return tradeId;
        return id;
    }

    ui::HeadlessHost host;
    Qel_IphoneAppDelegate app;
};
