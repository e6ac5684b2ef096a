#include "tests/TradeTransport/LoopbackPeer.h"

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace trade_test;

namespace {

struct Heard : WTDataEngineOberverInterface {
    void responseC(int function, void*) override { functions.push_back(function); }
    void responseD(int, void*) override { ++keyReplies; }
    long count(int function) const { return std::count(functions.begin(), functions.end(), function); }
    std::vector<int> functions;
    int keyReplies { 0 };
};

long lines(const std::string& log, const std::string& words)
{
    long n = 0;
    for (size_t at = log.find(words); at != std::string::npos; at = log.find(words, at + 1))
        ++n;
    return n;
}

} // namespace

// The qel-sim program loses the reply to the first order (--trade-lose-reply: the order is placed,
// the connection stays open). A logged-in customer's order A goes unanswered; order B, confirmed
// 10 s later, is held behind it; 当日委托 is asked for and a heartbeat goes meanwhile; at A's 30 s
// B goes out. qel-sim checks every command packet's sequence number and says nothing: each went
// out as the last one's plus one. The client's clock is the manual one; qel-sim answers at once.
TEST(TradeSequenceAgainstSim, AnOrderHeldBehindALostReplyGoesOutWithTheNextNumber)
{
    clearProxyEnvironment();
    stopLayer();
    WT_ClearServerInfo();
    clearTradeSession();
    std::strcpy(PROTECTOR.minutes, "0");
    testing_support::TempDir folder;
    testing_support::SimProcess sim(QEL_SIM_PATH, folder, { "--trade-lose-reply", "11116" });
    ASSERT_TRUE(sim.started());
    const int port = sim.port("trade");
    ASSERT_GT(port, 0) << sim.errors();

    base::ManualClock clock { 1000.0 };
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(clock);
    {
        TradeDataEngine engine;
        Heard heard;
        engine.observer.attachObserver(&heard);
        engine.selectedAccountPassword = [] { return std::string("123456"); };
        engine.InitSockServerList({ { "127.0.0.1", port } });
        auto waitFor = [&](const std::function<bool()>& done) {
            return base::RunLoop::main().runUntil(done, kPatienceSeconds);
        };
        auto answered = [&](int function) { return waitFor([&] { return heard.count(function + 1) > 0; }); };

        engine.requestD("云岫证券", 0, "13800138000", 2);
        ASSERT_TRUE(waitFor([&] { return heard.keyReplies > 0; })) << sim.errors();
        ASSERT_EQ(1, engine.Judgekey);
        std::strcpy(TRADEPASS, "111111");
        ASSERT_TRUE(engine.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", 1));
        ASSERT_TRUE(answered(11100)) << engine.Str21009;
        ASSERT_TRUE(hasTradeSession());
        std::string shareholder;
        for (size_t i = 0; i < engine.GDYD1021.size() && i < engine.GDYD1019.size(); ++i)
            if (engine.GDYD1021[i] == "3")
                shareholder = engine.GDYD1019[i];
        ASSERT_FALSE(shareholder.empty());
        auto order = [&] {
            return engine.request11116("0", "3", shareholder.c_str(), "1", "600103", "10.00", "1", "100", 0);
        };

        ASSERT_TRUE(order());
        ASSERT_TRUE(waitFor([&] { return contains(sim.errors(), "the reply to 11116 is lost"); })) << sim.errors();
        base::RunLoop::main().runFor(10);
        ASSERT_TRUE(order());
        base::RunLoop::main().runFor(5);
        ASSERT_TRUE(engine.request11134("0", "10", "", ""));
        ASSERT_TRUE(answered(11134));
        base::RunLoop::main().runFor(5);
        engine.doHeart();
        ASSERT_TRUE(waitFor([&] { return lines(sim.errors(), "command 10,") == 1; })) << sim.errors();
        EXPECT_EQ(1, lines(sim.errors(), "command 11116,")) << "B is held behind A";
        base::RunLoop::main().runFor(10.5);
        // A, told of unknown outcome at its 30 s, is heard first; B's reply (its contract, or the
        // broker's refusal under its own number) may already have come behind it.
        auto ordersHeard = [&] { return heard.count(11117) + heard.count(11116); };
        ASSERT_GE(ordersHeard(), 1);
        EXPECT_EQ(11116, *std::find_if(heard.functions.begin(), heard.functions.end(),
                                       [](int f) { return f == 11116 || f == 11117; }));
        ASSERT_TRUE(waitFor([&] { return ordersHeard() == 2; })) << sim.errors();
        EXPECT_EQ(2, lines(sim.errors(), "command 11116,"));
        engine.observer.deatchObserver(&heard);
        WT_EndInstance();
        WT_WaitEndInstance(kPatienceMs);
    }
    clearTradeSession();
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(base::SteadyClock::shared());
    WT_ClearServerInfo();
    EXPECT_EQ(0, sim.stop());
    const std::string log = sim.errors();
    EXPECT_FALSE(contains(log, "expected")) << log;
    // Once more, after B, when its reply was not read before A's connection ended.
    EXPECT_GE(lines(log, "command 10,"), 1) << log;
    EXPECT_EQ(1, lines(log, "command 11134,")) << log;
}
