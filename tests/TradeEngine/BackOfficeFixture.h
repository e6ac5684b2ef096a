#pragma once

#include "tests/Support/Patience.h"
#include "tests/Support/TradeServers.h"
#include "tests/TradeEngine/TradeEngineFixture.h"


namespace trade_engine_test {

// The engine over the real socket layer against qel-sim's trade back office on loopback, for the
// first test mobile number (13800138000) of the broker "云岫证券". The back office's session
// stands at minute `minute` of the simulated day.
class BackOfficeFixture : public testing::Test {
protected:
    explicit BackOfficeFixture(int minute = 100) : servers(minute) {}

    void SetUp() override
    {
        base::RunLoop::main().reset();
        WT_EndInstance();
        WT_ClearServerInfo();
        clearTradeSession();
        std::strcpy(PROTECTOR.minutes, "0");
        ASSERT_TRUE(servers.start());
        engine.InitSockServerList({ { "127.0.0.1", servers.tradePort() } });
        engine.observer.attachObserver(&recorder);
        recorder.engine = &engine;
        saved = engine.MobileAccountArray;
        engine.MobileAccountArray.clear();
        engine.MobileAccountArray.push_back({});
        engine.MobileAccountArray.back().mobile = "13800138000";
        engine.MobileAccountArray.back().password = "123456";
        engine.MobileAccountArray.back().qsname = "云岫证券";
        engine.entrustIndex = 0;
    }
    void TearDown() override
    {
        WT_EndInstance();
        WT_WaitEndInstance(testing_support::kPatienceMs);
        servers.stop();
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
            testing_support::kPatienceSeconds);
    }
    int last() const { return recorder.functions.empty() ? 0 : recorder.functions.back(); }

    testing_support::TradeServers servers;
    sim::MarketData& market { servers.market };
    std::atomic<int>& now { servers.now };
    sim::TradeBackOffice& office { servers.office };
    TradeDataEngine engine;
    Recorder recorder;
    std::vector<MobileAccountList> saved;
};

} // namespace trade_engine_test
