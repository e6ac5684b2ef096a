#pragma once

#include "tests/TradeEngine/TradeEngineFixture.h"

#include "Simulator/EventLoop.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeBackOffice.h"
#include "Simulator/TradeService.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace trade_engine_test {

// The engine over the real socket layer against qel-sim's trade back office on loopback, for the
// first test mobile number (13800138000) of the broker "云岫证券". The back office's session
// stands at minute `minute` of the simulated day.
class BackOfficeFixture : public testing::Test {
protected:
    explicit BackOfficeFixture(int minute = 100) : now(minute) {}

    void SetUp() override
    {
        for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
            unsetenv(name);
        sim::setSimLogQuiet(true);
        base::RunLoop::main().reset();
        WT_EndInstance();
        WT_ClearServerInfo();
        clearTradeSession();
        std::strcpy(PROTECTOR.minutes, "0");
        office.install(service);
        ASSERT_TRUE(listener.listen(0));
        engine.InitSockServerList({ { "127.0.0.1", listener.port() } });
        engine.observer.attachObserver(&recorder);
        recorder.engine = &engine;
        saved = engine.MobileAccountArray;
        engine.MobileAccountArray.clear();
        engine.MobileAccountArray.push_back({});
        engine.MobileAccountArray.back().mobile = "13800138000";
        engine.MobileAccountArray.back().password = "123456";
        engine.MobileAccountArray.back().qsname = "云岫证券";
        engine.entrustIndex = 0;
        serverThread = std::thread([this] {
            while (!stopping.load())
                loop.runOnce(0.01);
        });
    }
    void TearDown() override
    {
        WT_EndInstance();
        WT_WaitEndInstance(5000);
        stopping = true;
        serverThread.join();
        listener.close();
        engine.observer.deatchObserver(&recorder);
        engine.MobileAccountArray = saved;
        clearTradeSession();
        base::RunLoop::main().reset();
        WT_ClearServerInfo();
    }

    // Runs until the reply of function (or its failure) has been broadcast.
    bool replied(int function)
    {
        return base::RunLoop::main().runUntil(
            [&] {
                for (int f : recorder.functions)
                    if (f == function || f == function + 1)
                        return true;
                return false;
            },
            5.0);
    }
    int last() const { return recorder.functions.empty() ? 0 : recorder.functions.back(); }

    sim::EventLoop loop;
    sim::MarketData market { 1 };
    std::atomic<int> now;
    sim::TradeBackOffice office { market, 1, [this] { return now.load(); } };
    sim::TradeService service { 3 };
    sim::Listener listener { loop, service };
    std::thread serverThread;
    std::atomic<bool> stopping { false };
    TradeDataEngine engine;
    Recorder recorder;
    std::vector<MobileAccountList> saved;
};

} // namespace trade_engine_test
