#pragma once

// Screens of the program opened as a user reaches them, against qel-sim's data, and their shown
// views walked: nothing cut by the window's edge (or a clipping parent), no text wider than its
// label, no text over text, every alert's buttons on the screen. QEL_RENDER_DIR set: one PNG per
// screen there, for a person to look over.
#include "tests/ScreenFit/FitCheck.h"

#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Simulator/MarketData.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Application.h"
#include "UI/NavigationController.h"
#include "UI/TabBar.h"
#include "UI/TabBarItem.h"
#include "tests/Support/SimShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace screen_fit {

// What the screens' own design lets pass.
inline constexpr std::array kAllowed {
    Allowance { "*", "wide", "in ui::Button ui::NavigationBar ",
                "a back button's title is cut at its end to the button's greatest width" },
};

// Faults seen and not mended yet. Each is a known fault of its screen, kept here so that the
// check fails on any other; an entry goes when its screen is mended.
inline constexpr std::array<Allowance, 0> kOpen {};

inline bool matches(const Allowance& a, const std::string& screen, const FitCheck::Fault& fault)
{
    if ((a.screen != "*" && a.screen != screen) || (a.kind != "*" && a.kind != fault.kind))
        return false;
    if (a.text == "*")
        return true;
    return a.text.starts_with("in ") ? fault.within.find(a.text.substr(3)) != std::string::npos : a.text == fault.text;
}

inline bool allowed(const std::string& screen, const FitCheck::Fault& fault)
{
    for (const Allowance& a : kAllowed)
        if (matches(a, screen, fault))
            return true;
    for (const Allowance& a : kOpen)
        if (matches(a, screen, fault))
            return true;
    return false;
}

struct Replies : WTDataEngineOberverInterface {
    void responseC(int function, void*) override { functions.push_back(function); }
    void responseD(int, void*) override { keys = true; }
    bool heard(int function) const { return std::count(functions.begin(), functions.end(), function) > 0; }
    std::vector<int> functions;
    bool keys { false };
};

// One program holds one case: the engines are the program's and start once.
class ScreenFit : public testing_support::SimShellTest {
protected:
    ScreenFit() : SimShellTest({ "--seed", "1" }) {}
    ~ScreenFit() override
    {
        if (observing)
            TradeDataEngine::Instance().observer.deatchObserver(&replies);
    }

    void start() { ASSERT_TRUE(startShell()) << sim.errors(); }

    // The demo customer logged in on qel-sim's back office, as the trade login screens do.
    void logIn()
    {
        TradeDataEngine& trade = TradeDataEngine::Instance();
        trade.InitSockServerList({ { "127.0.0.1", uint16_t(sim.port("trade")) } });
        trade.observer.attachObserver(&replies);
        observing = true;
        trade.MobileAccountArray[0].password = "123456";
        trade.MobileAccountArray[0].qsname = "云岫证券";
        trade.requestD("云岫证券", 0, "13800138000", 2);
        ASSERT_TRUE(until([&] { return replies.keys; }, 30)) << "key exchange";
        std::strcpy(TRADEPASS, "111111");
        ASSERT_TRUE(trade.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", 1));
        ASSERT_TRUE(until([&] { return replies.heard(11100) || replies.heard(11101); }, 30));
        ASSERT_TRUE(hasTradeSession()) << trade.Str21009;
    }

    const sim::Security& first(sim::SecurityKind kind, std::string_view prefix = {})
    {
        for (size_t i = 0; i < market.size(); ++i)
            if (market.security(i).kind == kind && market.security(i).code.starts_with(prefix))
                return market.security(i);
        return market.security(0);
    }
    // The security looked up as the search box does it: its chart screen opens.
    void lookUp(const std::string& code)
    {
        registry().popToRootView();
        host.finishAnimations();
        registry().isneedautoswitch = true;
        engine().requestSecuritySData(code.c_str());
        EXPECT_TRUE(until([&] {
            return engine().securitystaticlist && engine().securitystaticlist->code == code && !registry().isneedautoswitch;
        }, 30)) << code;
        settle();
    }
    // The answers asked for on opening have come (or the wait ended) and the screen is drawn.
    void settle()
    {
        until([&] { return !engine().isbusy && TradeDataEngine::Instance().requestQueue.empty(); }, 5);
        for (int i = 0; i < 3; ++i)
            host.step();
        host.finishAnimations();
    }

    void openMarket(int id)
    {
        const int chartOf = id == 13 ? 0 : (id == 37 || id == 38 || id == 39 || id == 53 || id == 54) ? 8 : 1;
        const bool chart = id == 12 || id == 13 || id == 14 || id == 16 || id == 17 || (id >= 37 && id <= 39);
        if (chart) {
            lookUp(chartOf == 0 ? first(sim::SecurityKind::Index, "SH").code
                   : chartOf == 8 ? first(sim::SecurityKind::Future).code
                                  : first(sim::SecurityKind::Stock, "SH").code);
            if (host.topViewController() != registry().view_array[size_t(id)]) {
                registry().switchCurView(id);
                settle();
            }
            return;
        }
        registry().popToRootView();
        host.finishAnimations();
        if (id == 21 || (id >= 24 && id <= 29)) {
            // A fund of the list, as the fund corner reaches it.
            registry().switchCurView(20);
            host.finishAnimations();
            tapMenuRow(20, 0);
            auto* list = dynamic_cast<ScrollTableListViewBase*>(host.topViewController());
            if (list) {
                settle();
            }
        }
        registry().switchCurView(id, id == 2 || id >= 1001 ? std::optional<int>(1) : std::nullopt);
        settle();
    }

    // A page of a screen's tab bar turned to as a finger does it.
    void tapTab(int screen, int tag)
    {
        auto* owner = dynamic_cast<ViewBaseController*>(registry().view_array[size_t(screen)]);
        ASSERT_TRUE(owner && owner->mToolbar) << screen;
        for (ui::TabBarItem* item : owner->mToolbar->items())
            if (item->tag() == tag) {
                const gfx::Rect r = owner->mToolbar->frameForItem(item);
                host.tap(owner->mToolbar->convertPointTo({ r.midX(), r.midY() }, nullptr));
                host.step(1);  // the pages' scroll
                settle();
                return;
            }
        FAIL() << "screen " << screen << " has no tab " << tag;
    }

    void openTrade(int id)
    {
        registry().popToRootView();
        host.finishAnimations();
        WTViewControllerMgr::Instance().switchCurView(0);
        settle();
        if (id != 0) {
            WTViewControllerMgr::Instance().switchCurView(id);
            settle();
        }
    }

    // The screen on show checked; its picture written when asked.
    void check(const std::string& screen)
    {
        SCOPED_TRACE(screen);
        if (const char* dir = std::getenv("QEL_RENDER_DIR"); dir && *dir)
            host.renderPNG(std::string(dir) + "/" + screen + ".png");
        const gfx::Recording drawn = host.record();
        for (const auto& fault : FitCheck(host.window(), &drawn).run())
            if (!allowed(screen, fault))
                ADD_FAILURE() << screen << " " << fault.kind << ": " << fault.detail;
        while (!host.alerts().empty() && host.pressAlertButton(0))
            host.finishAnimations();
    }

    void marketRange(int from, int to)
    {
        ASSERT_NO_FATAL_FAILURE(start());
        for (int id = from; id <= to; ++id) {
            // The landscape charts are turned to, not opened upright.
            if (id >= kFirstLandscape && id <= kLastLandscape)
                continue;
            openMarket(id);
            check("M" + std::to_string(id));
        }
    }
    void tradeRange(int from, int to)
    {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(logIn());
        for (int id = from; id <= to; ++id) {
            openTrade(id);
            check("T" + std::to_string(id));
        }
    }

    static constexpr int kFirstLandscape = 51, kLastLandscape = 54;
    const sim::MarketData market { 1 };
    Replies replies;
    bool observing { false };
};

} // namespace screen_fit
