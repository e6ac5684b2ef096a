#pragma once

#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTPlaceholderController.h"
#include "Trade/View/WTShell.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/NavigationController.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace trade_screens_test {

// Market screen 0 as the trade registry sees it: a controller at the bottom of the stack.
class MarketHome : public ui::ViewController {
public:
    MarketHome() { setTitle("首页"); }
    void viewWillAppear(bool) override { events.push_back("willAppear"); }
    void viewDidAppear(bool) override { events.push_back("didAppear"); }
    void viewWillDisappear(bool) override { events.push_back("willDisappear"); }
    void viewDidDisappear(bool) override { events.push_back("didDisappear"); }
    std::vector<std::string> events;
};

class TestShell : public WTShell {
public:
    TestShell(ui::NavigationController& navigation, ui::ViewController& home) : m_navigation(navigation), m_home(home) {}
    ui::NavigationController* NavController() override { return &m_navigation; }
    ui::ViewController* marketHome() override { return &m_home; }
    void popToRootView() override
    {
        ++popsToRoot;
        m_navigation.popToRootViewControllerAnimated(false);
    }
    int popsToRoot { 0 };

private:
    ui::NavigationController& m_navigation;
    ui::ViewController& m_home;
};

// The trade registry on the headless host's manual clock, over one navigation stack whose
// root is a stand-in for market screen 0 ("M" in stack texts).
class TradeNavigation : public testing::Test {
protected:
    void SetUp() override
    {
        host.launch();
        host.window().setRootViewController(&navigation);
        WTShell::install(&shell);
        registry = &WTViewControllerMgr::Instance();
        // The trade screens' road is a logged-in user's: the menu needs a session.
        std::strcpy(g_head + head::token, "TOKEN");
        host.step();
    }
    void TearDown() override
    {
        // What the screens asked for without a server must not reach the next test's server, nor
        // an order it awaits tell the next test that its outcome is unknown.
        TradeDataEngine::Instance().forgetAwaitedReplies();
        TradeDataEngine::Instance().clearRequestQueue();
        clearTradeSession();
        WTViewControllerMgr::releaseInstance();
        WTShell::install(nullptr);
        host.window().setRootViewController(nullptr);
    }

    ui::ViewController* screen(const std::string& id)
    {
        return id == "M" ? static_cast<ui::ViewController*>(&home) : registry->view_array()[size_t(std::stoi(id))];
    }
    WTPlaceholderController* placeholder(int id)
    {
        return dynamic_cast<WTPlaceholderController*>(registry->view_array()[size_t(id)]);
    }
    // "M 0 11": market screen 0 at the bottom, then trade screens 0 and 11.
    void setStack(const std::string& ids)
    {
        std::vector<ui::ViewController*> controllers;
        std::istringstream in(ids);
        for (std::string id; in >> id;)
            controllers.push_back(screen(id));
        navigation.setViewControllers(controllers, false);
        host.finishAnimations();
        host.step();
        clearEvents();
    }
    std::string stack()
    {
        std::string text;
        for (ui::ViewController* controller : navigation.viewControllers()) {
            int id = registry->screenIdOf(controller);
            text += (text.empty() ? "" : " ") + (controller == &home ? std::string("M") : std::to_string(id));
        }
        return text;
    }
    void clearEvents()
    {
        home.events.clear();
        for (int id = 0; id < WTViewControllerMgr::kScreenCount; ++id)
            if (WTPlaceholderController* p = placeholder(id))
                p->clearAppearanceEvents();
    }
    // "12 willDisappear,12 didDisappear,0 willAppear,0 didAppear": per controller, in id order.
    std::string events()
    {
        std::string text;
        auto add = [&](const std::string& who, const std::vector<std::string>& list) {
            for (const std::string& event : list)
                text += (text.empty() ? "" : ",") + who + " " + event;
        };
        add("M", home.events);
        for (int id = 0; id < WTViewControllerMgr::kScreenCount; ++id)
            if (WTPlaceholderController* p = placeholder(id))
                add(std::to_string(id), p->appearanceEvents());
        return text;
    }
    void settle(double seconds)
    {
        host.step(seconds);
        host.finishAnimations();
        host.step();
    }

    ui::HeadlessHost host;
    MarketHome home;
    ui::NavigationController navigation { &home };
    TestShell shell { navigation, home };
    WTViewControllerMgr* registry { nullptr };
};

// The same over placeholders only: every trade screen tells its appearance events.
class TradeNavigationOverStandIns : public TradeNavigation {
protected:
    void SetUp() override
    {
        WTViewControllerMgr::setPlaceholdersOnly(true);
        TradeNavigation::SetUp();
    }
    void TearDown() override
    {
        TradeNavigation::TearDown();
        WTViewControllerMgr::setPlaceholdersOnly(false);
    }
};

} // namespace trade_screens_test
