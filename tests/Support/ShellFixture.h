#pragma once

#include "Core/Log.h"
#include "Foundation/Reachability.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/NetworkAlert.h"
#include "ProgramEnd.h"
#include "Qel_IphoneAppDelegate.h"
#include "QelViewControllerMgr.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/NavigationController.h"
#include "UI/ViewController.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "tests/Support/DocumentsFolder.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The engine's network alert, kept as text.
class ShellNetworkAlert : public NetworkAlert {
public:
    std::vector<std::string> shown;
    void show(const std::string& title, const std::string&) override { shown.push_back(title); }
    void dismiss() override {}
    bool isVisible() const override { return false; }
};

// The whole application on the headless host and its manual clock: the program's market and trade
// engines with the socket layer replaced by a stand-in, so literal answers drive start-up.
// The shell is taken down whole after each case, so the next starts as in a fresh process.
class ShellTest : public testing::Test {
protected:
    ShellTest()
    {
        base::log::setSystemEnabled(false);
        StubNet::reset();
        engine.setNetSocketCalls(StubNet::calls());
        engine.reachabilityFlags = [] { return std::optional<uint32_t>(fnd::Reachability::Reachable); };
        engine.probeURL = "http://127.0.0.1:9/";
        auto alert = std::make_unique<ShellNetworkAlert>();
        networkAlert = alert.get();
        engine.setNetworkAlert(std::move(alert));
        app = std::make_unique<Qel_IphoneAppDelegate>(host.window());
        app->pauseMs = [this](int ms) { pauses.push_back(ms); };
        app->endProgram = [this] { ++programEnds; };
        host.setInstantAnimations(true);
    }

    ~ShellTest() override { ProgramEnd::releaseShell(std::move(app)); }

    void launch() { host.launch(app.get()); }

    // An answer with the tag of the last request, as the server echoes it.
    void deliver(int datatype, const Bytes& payload)
    {
        const uint8_t tag = StubNet::sent.empty() ? engine.__ctag : StubNet::sent.back()[0];
        const Bytes packet = answer(tag, datatype, payload);
        engine.procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    static Bytes serverList(const std::string& notice, bool update = false)
    {
        Bytes p;
        put16(p, 1);
        putString(p, "127.0.0.1:9001");
        put16(p, 1);
        putString(p, "127.0.0.1:9002");
        putString(p, notice);
        putString(p, "2.0.0");
        putString(p, "https://example.com/qel.deb");
        put8(p, update ? 1 : 0);
        put8(p, 0);
        return p;
    }

    // A well-formed answer whose only market server cannot be used.
    static Bytes serverListWithoutMarkets()
    {
        Bytes p;
        put16(p, 1);
        putString(p, "127.0.0.1:70000");
        put16(p, 0);
        putString(p, "");
        putString(p, "2.0.0");
        putString(p, "");
        put8(p, 0);
        put8(p, 0);
        return p;
    }

    static Bytes indexAnswer()
    {
        Bytes p;
        put16(p, 1);
        putString(p, "上证指数");
        put8(p, 2);
        put32(p, 325012);
        put32(p, 320000);
        put32(p, 98765);
        return p;
    }

    // The data types of the packets sent so far, in order.
    static std::vector<int> sentTypes()
    {
        std::vector<int> types;
        for (const Bytes& p : StubNet::sent)
            if (p.size() >= 3)
                types.push_back(p[1] | (p[2] << 8));
        return types;
    }

    // The server list, then the index quotes: start-up up to step 10.
    void startUp(const std::string& notice = "", bool update = false)
    {
        launch();
        deliver(1000, serverList(notice, update));
        deliver(2207, indexAnswer());
    }

    // Started up to the home screen, as a user with a saved mobile account finds the program.
    void startUpWithSavedAccount()
    {
        MobileAccountList account;
        account.mobile = "13800138000";
        account.password = "123456";
        tradeEngine.MobileAccountArray = { account };
        startUp();
        host.step(1);
        host.finishAnimations();
    }

    ui::ViewController* top() { return host.topViewController(); }
    ui::ViewController* market(int id) { return QelViewControllerMgr::Instance().view_array[size_t(id)]; }
    ui::ViewController* trade(int id) { return WTViewControllerMgr::Instance().view_array()[size_t(id)]; }
    std::vector<ui::ViewController*> stack() { return host.navigationStack(); }

    // The program's saved files, fresh for each case.
    testing_support::DocumentsFolder documents;
    ui::HeadlessHost host;
    DataEngine& engine { DataEngine::Instance() };
    TradeDataEngine& tradeEngine { TradeDataEngine::Instance() };
    std::unique_ptr<Qel_IphoneAppDelegate> app;
    ShellNetworkAlert* networkAlert { nullptr };
    std::vector<int> pauses;
    int programEnds { 0 };
};
