#pragma once

#include "tests/Support/DocumentsFolder.h"
#include "tests/Support/FreedBytes/FreedBytes.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TradeServers.h"

#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"
#include "ProgramEnd.h"
#include "Qel_IphoneAppDelegate.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

// A trade screen test: the program's shell headless on the manual clock (delegate launched,
// market registry, trade registry on the one stack), the real engines, and qel-sim's trade back
// office with the market server's trade answers in process on loopback. The saved mobile
// account is the back office's first test number, 13800138000 of "云岫证券", with its
// communication password. Time on the client moves only by settle(); the sockets run for real.
class TradeScreenTest : public testing::Test {
protected:
    TradeScreenTest() : app(host.window()) {}

    void SetUp() override
    {
        ASSERT_TRUE(servers.start());
        WT_EndInstance();
        WT_ClearServerInfo();
        clearTradeSession();
        TradeDataEngine& trade = TradeDataEngine::Instance();
        // The back office is new: no key or cookie agreed with an earlier test's holds here.
        trade.m_cookie = 0;
        std::memset(trade.privatepws, 0, sizeof trade.privatepws);
        trade.InitSockServerList({ { "127.0.0.1", servers.tradePort() } });
        DataEngine& market = DataEngine::Instance();
        market.serverAddrlist = { { "127.0.0.1", servers.marketPort() } };
        // Ours alone, as when the server list has come: the dispatch servers the engine starts
        // with (nothing listens there) would be a random pick whose failed connects put the
        // network alert over the screen at any moment.
        ClearServerInfo();
        market.InitSockServerList();
        savedAccounts = trade.MobileAccountArray;
        savedIndex = trade.entrustIndex;
        trade.MobileAccountArray.assign(1, {});
        trade.MobileAccountArray[0].mobile = "13800138000";
        trade.MobileAccountArray[0].password = "123456";
        trade.MobileAccountArray[0].qsname = "云岫证券";
        trade.entrustIndex = 0;
        trade.observer.attachObserver(&replies);
        host.setInstantAnimations(true);
        host.launch(&app);
        // Market screen 0 on the window, as after start-up with a saved number.
        app.openFirstScreen();
        settle();
    }
    void TearDown() override
    {
        TradeDataEngine& trade = TradeDataEngine::Instance();
        trade.observer.deatchObserver(&replies);
        trade.clearRequestQueue();
        WT_EndInstance();
        WT_WaitEndInstance(kPatienceMs);
        WT_ClearServerInfo();
        // No market socket thread may outlive the test and post to a main loop that is gone.
        EndInstance();
        WaitEndInstance(kPatienceMs);
        servers.stop();
        trade.MobileAccountArray = savedAccounts;
        trade.entrustIndex = savedIndex;
        clearTradeSession();
    }
    ~TradeScreenTest() override
    {
        HasMobileLogin::releaseInstance();
        WTViewControllerMgr::releaseInstance();
        QelViewControllerMgr::releaseInstance();
    }

    // A session as a login leaves one, unknown to the back office: the trade screens may send,
    // and what they send goes unanswered (tests of the screens themselves, not of the login).
    static void pretendSession()
    {
        if (!hasTradeSession())
            std::strcpy(g_head + head::token, "TOKEN");
    }
    // Freed blocks that held `secret` while `step` ran (FreedBytesWatch), the back office paused
    // meanwhile: it runs in this process, and its own copies are not the client's. A template, so
    // that only the programs that call it need the watch's library (TestFreedBytes).
    template <class Step>
    int freedWhile(std::string_view secret, const Step& step)
    {
        servers.pause();
        int found = 0;
        {
            testing_support::FreedBytesWatch watch(secret);
            step();
            found = watch.found();
        }
        servers.resume();
        return found;
    }
    // Moves the client's clock on and lets the animations end.
    void settle(double seconds = 0)
    {
        host.step(seconds);
        host.finishAnimations();
        host.step();
    }
    // Runs in real time, the client's clock standing, until done() holds, then lets the
    // animations end; false when it never did.
    bool runUntil(const std::function<bool()>& done, double seconds = kPatienceSeconds)
    {
        if (!waitUntil(done, seconds, [this] { host.step(); }))
            return false;
        host.finishAnimations();
        host.step();
        return true;
    }
    // Waits in real time until done() holds, doing between looks only what each does: with none,
    // the run loop is not turned and no answer is read. False when it never held.
    static bool waitUntil(const std::function<bool()>& done, double seconds = kPatienceSeconds,
                          const std::function<void()>& each = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (each)
                each();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Until the screens have been handed the reply of function or its failure; true when it came.
    bool runUntilReplied(int function, double seconds = kPatienceSeconds)
    {
        return runUntil([&] { return replies.heard(function); }, seconds);
    }
    // The command texts the back office received, oldest first, with '|' for SOH.
    std::vector<std::string> requestTexts() const
    {
        std::vector<std::string> texts = servers.received();
        for (std::string& text : texts)
            std::replace(text.begin(), text.end(), '\x01', '|');
        return texts;
    }
    // The stack from the bottom: "M0" for market screen 0, "T21" for trade screen 21, "?" else.
    std::string stack()
    {
        std::string text;
        for (ui::ViewController* controller : app.NavController()->viewControllers()) {
            std::string id = "?";
            const auto& market = QelViewControllerMgr::Instance().view_array;
            if (auto it = std::find(market.begin(), market.end(), controller); it != market.end())
                id = "M" + std::to_string(it - market.begin());
            else if (WTViewControllerMgr::exists() && WTViewControllerMgr::Instance().screenIdOf(controller) >= 0)
                id = "T" + std::to_string(WTViewControllerMgr::Instance().screenIdOf(controller));
            text += (text.empty() ? "" : " ") + id;
        }
        return text;
    }
    // Taps the visible row, label or button that shows exactly text, as a user would.
    bool tapRow(std::string_view text)
    {
        ui::View* view = host.findViewWithText(text);
        if (!view)
            return false;
        host.tap(view);
        settle();
        return true;
    }
    bool pressAlertButton(std::string_view title)
    {
        const bool pressed = host.pressAlertButton(title);
        settle();
        return pressed;
    }

    // The replies handed to the screens, in order.
    struct Replies : WTDataEngineOberverInterface {
        void responseC(int function, void*) override { functions.push_back(function); }
        void responseD(int, void*) override { functions.push_back(kKeyExchange); }
        bool heard(int function) const
        {
            return std::any_of(functions.begin(), functions.end(), [&](int f) {
                return function == kKeyExchange ? f == kKeyExchange : (f == function || f == function + 1);
            });
        }
        std::vector<int> functions;
    };
    // runUntilReplied(kKeyExchange) waits for the end of a key exchange.
    static constexpr int kKeyExchange = -1;

    // The program's saved files, fresh for each case.
    DocumentsFolder documents;
    // Gone after the delegate and the registries: the engines, so the next case starts afresh.
    struct EnginesEnd {
        ~EnginesEnd() { ProgramEnd::releaseEngines(); }
    } enginesEnd;
    ui::HeadlessHost host;
    Qel_IphoneAppDelegate app;
    TradeServers servers;
    Replies replies;

private:
    std::vector<MobileAccountList> savedAccounts;
    int savedIndex { 0 };
};

} // namespace testing_support
