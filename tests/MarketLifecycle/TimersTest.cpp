/*
 * Moves a DataEngine through time on the fixture's clock and checks its refresh timers, the sweep
 * of old requests and the repeats of start-up requests, then the reachability check, the defaults
 * of a new engine and the download addresses it opens. Nothing waits in real time: advance moves
 * the clock and the timers due on the way fire. InitTimer starts the refresh timers, while bInit
 * and bInitStatus steer the watchdog. Results are read from an attached observer, the packets in
 * LifecycleNet::sent or the engine's fields.
 */
#include "LifecycleFixture.h"

#include "Foundation/Reachability.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"

#include <map>

namespace {

// Counts refresh ticks per timer number, told apart by identity as the screens do.
class TickCounter : public DataEngineOberverInterface {
public:
    explicit TickCounter(DataEngine& engine) : m_engine(engine) {}
    std::map<int, std::vector<double>> ticks;

    // The notice carries just a pointer, so the number is found by comparing it with what the
    // handles hold at this moment: a match with updatetimer4, at index 3, goes under key 4. A
    // pointer that matches none is dropped.
    void responseUpdate(void* timer) override
    {
        base::TimerHandle* handles[] = { &m_engine.updatetimer1, &m_engine.updatetimer2, &m_engine.updatetimer3,
                                         &m_engine.updatetimer4, &m_engine.updatetimer5, &m_engine.updatetimer6 };
        for (int i = 0; i < 6; ++i)
            if (handles[i]->get() == timer)
                ticks[i + 1].push_back(base::RunLoop::main().now());
    }

private:
    DataEngine& m_engine;
};

struct Timers : LifecycleFixture {};

TEST_F(Timers, NothingTicksBeforeStartUpEnds)
{
    TickCounter counter(engine());
    engine().observer.attachObserver(&counter);
    advance(4000);
    EXPECT_TRUE(counter.ticks.empty());
    engine().observer.deatchObserver(&counter);
}

TEST_F(Timers, SixRefreshTimersTickOnTheirOwnPeriods)
{
    TickCounter counter(engine());
    engine().observer.attachObserver(&counter);
    const double start = clock.now();
    engine().InitTimer();
    // Two full periods of the slowest timer plus a hundredth, 3603.01 s, so that its second tick
    // falls inside the window.
    advance(1801.5 * 2 + 0.01);
    const double periods[] = { 15, 6, 15, 30.5, 1801.5, 61.5 };
    for (int n = 1; n <= 6; ++n) {
        const auto& at = counter.ticks[n];
        ASSERT_GE(at.size(), 2u) << "timer " << n;
        EXPECT_DOUBLE_EQ(at[0] - start, periods[n - 1]) << "timer " << n;
        EXPECT_DOUBLE_EQ(at[1] - at[0], periods[n - 1]) << "timer " << n;
        // The cast cuts the fraction: 3603.01 / 30.5 is 118.1, so timer 4 must have ticked 118
        // times. A lost or doubled tick later in the hour shows here.
        EXPECT_EQ(at.size(), size_t((1801.5 * 2 + 0.01) / periods[n - 1])) << "timer " << n;
    }
    engine().observer.deatchObserver(&counter);
}

TEST_F(Timers, SavedIntervalIsUsedFromTheEndOfStartUp)
{
    // Has to be set before InitTimer. The 30.5 s below then hold ticks at 10, 20 and 30, whereas
    // the default of 6 would give five.
    engine().t2 = 10;
    TickCounter counter(engine());
    engine().observer.attachObserver(&counter);
    const double start = clock.now();
    engine().InitTimer();
    advance(30.5);
    ASSERT_EQ(counter.ticks[2].size(), 3u);
    EXPECT_DOUBLE_EQ(counter.ticks[2][0] - start, 10);
    engine().observer.deatchObserver(&counter);
}

TEST_F(Timers, SweepForgetsOldRequestsEvery2_3Seconds)
{
    engine().InitTimer();
    engine().addRequestObserver(RequestData { 2203, clock.now() });
    // Eight sweeps of 2.3 s make 18.4 s. The entry has to survive those up to 13.8 s, and both
    // advances together, 18.5 s, end just after the eighth.
    advance(16.0);
    EXPECT_EQ(engine().requestObserver.size(), 1u);
    advance(2.5);  // the sweep at 18.4 s finds it 17 s old
    EXPECT_TRUE(engine().requestObserver.empty());
}

TEST_F(Timers, EngineGoneLeavesNoTimer)
{
    engine().InitTimer();
    owned.reset();
    EXPECT_EQ(base::RunLoop::main().timerCount(), 0u);
}

struct Watchdog : LifecycleFixture {};

TEST_F(Watchdog, RepeatsTheServerListRequestAfter30Seconds)
{
    engine().bInit = true;
    engine().requestServerlist(0);
    // 29.9 s and then 30.1 s lie on either side of the limit, so the repeat can be neither early
    // nor late by more than a tenth.
    advance(29.9);
    EXPECT_EQ(LifecycleNet::sent.size(), 1u);
    advance(0.2);
    ASSERT_EQ(LifecycleNet::sent.size(), 2u);
    EXPECT_EQ(LifecycleNet::sent[1][1], 0xE8) << "the server list again";
}

TEST_F(Watchdog, NewerSendMakesTheOldOneHarmless)
{
    engine().bInit = true;
    engine().requestServerlist(0);
    advance(20);
    engine().requestServerlist(0);  // its own 30 s from here
    // Now 30.5 s after the first send and 10.5 s after the second: the first limit has passed
    // without a repeat. The next 20 s reach 50.5 s, past the second limit at 50 s, which gives the
    // third packet.
    advance(10.5);
    EXPECT_EQ(LifecycleNet::sent.size(), 2u);
    advance(20);
    EXPECT_EQ(LifecycleNet::sent.size(), 3u);
}

TEST_F(Watchdog, DoesNothingOnceStartUpHasEnded)
{
    engine().bInit = true;
    engine().requestServerlist(0);
    engine().bInit = false;
    advance(60);
    EXPECT_EQ(LifecycleNet::sent.size(), 1u);
}

TEST_F(Watchdog, AfterTheServerListTheShellRepeatsItsStep)
{
    int repeats = 0;
    // With bInitStatus false the engine calls this instead of sending by itself, and does so
    // within 25.1 s, before the 30 s of the server list. The callback sends nothing in this state,
    // so the packet count stays at one.
    engine().repeatStartupStep = [&] {
        ++repeats;
        if (engine().bInitStatus)
            engine().requestServerlist(0);
    };
    engine().bInit = true;
    engine().bInitStatus = false;
    engine().requestServerlist(0);
    advance(25.1);
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(LifecycleNet::sent.size(), 1u);
}

struct Reachable : LifecycleFixture {};

TEST_F(Reachable, FlagsDecideReachabilityAndNetworkType)
{
    using R = fnd::Reachability;
    struct Case {
        std::optional<uint32_t> flags;
        bool reachable;
        int type;
    };
    // Result and type are decided separately: ConnectionRequired makes the result false but leaves
    // type 1, while TransientConnection gives type 0 and stays reachable.
    const Case cases[] = {
        { R::Reachable, true, 1 },
        { R::Reachable | R::TransientConnection, true, 0 },
        { R::Reachable | R::ConnectionRequired, false, 1 },
        { 0u, false, 1 },
        { std::nullopt, true, 0 },  // unreadable flags count as reachable
    };
    engine().probeURL = "http://127.0.0.1:1/";
    for (const Case& c : cases) {
        engine().reachabilityFlags = [&c] { return c.flags; };
        // None of the expected types, so a check that left type unset would fail.
        int type = -1;
        EXPECT_EQ(engine().checkNetworkStatus(type), c.reachable);
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(Reachable, ProbeThatCannotStartIsUnreachable)
{
    engine().reachabilityFlags = [] { return std::optional<uint32_t>(fnd::Reachability::Reachable); };
    engine().probeURL.clear();
    int type = 0;
    EXPECT_FALSE(engine().checkNetworkStatus(type));
}

TEST_F(Reachable, FailedCheckWithStatusZeroShowsAndCountsNothing)
{
    engine().reachabilityFlags = [] { return std::optional<uint32_t>(0u); };
    engine().probeURL = "http://127.0.0.1:1/";
    int type = 0;
    ASSERT_FALSE(engine().checkNetworkStatus(type));
    engine().health().showNetWorkTip();
    EXPECT_TRUE(alert->shown.empty());
    EXPECT_EQ(engine().health().requestFailureCount, 0);
}

struct Construction : LifecycleFixture {};

TEST_F(Construction, DefaultsOfANewEngine)
{
    DataEngine& e = engine();
    EXPECT_EQ(e.__ctag, 0x7B);
    EXPECT_TRUE(e.bInitStatus);
    EXPECT_TRUE(e.isonce);
    EXPECT_EQ(e.health().nNetWorkStatus, 0);
    EXPECT_EQ(e.health().requestFailureCount, 0);
    EXPECT_EQ(e.health().requestMaxFailCount, 1);
    EXPECT_EQ(e.QSName, "云岫证券");
    EXPECT_EQ(e.ProName, "中国云岫证券");
    EXPECT_STREQ(e.charQS, "云岫证券");
    EXPECT_EQ(e.QSSX, "ZQ" + e.flag);
    EXPECT_NE(e.QSHome.find("/wap/html/1/qs/" + e.flag + "/index.html"), std::string::npos);
    EXPECT_NE(e.QSHelp.find(":12345/wap/html/1/qs/" + e.flag + "/iphon/index.html"), std::string::npos);
    EXPECT_EQ(e.t1, 15);
    EXPECT_EQ(e.t2, 6);
    EXPECT_EQ(e.t3, 15);
    EXPECT_FLOAT_EQ(e.t5, 1801.5f);
    EXPECT_FLOAT_EQ(e.t6, 61.5f);
    EXPECT_EQ(e.kline_cycleIndex, 5);
    EXPECT_EQ(e.kline_ddeIndex, -1);
    EXPECT_EQ(e.curRealInfoId, -1);
    EXPECT_EQ(e.imageid, -1);
    EXPECT_EQ(e.bUserStatus, 1);
    EXPECT_EQ(e.nLoginStatus, 2);
    EXPECT_FALSE(e.updatetimer1.isValid());
    EXPECT_FALSE(e.timeout);
    EXPECT_TRUE(LifecycleNet::sent.empty()) << "construction sends nothing";
}

TEST_F(Construction, UpgradeAddressOpensOnlyAsAWebAddress)
{
    // The scheme is compared without regard to case, something must follow the slashes, and a
    // space rules the address out.
    const std::pair<const char*, bool> cases[] = {
        { "http://example.com/qel.deb", true }, { "HTTPS://example.com/x", true }, { "https://", false },
        { "file:///tmp/x", false }, { "ftp://example.com/x", false }, { "javascript:alert(1)", false },
        { "http://example.com/a b", false }, { "", false },
    };
    for (auto [address, web] : cases)
        EXPECT_EQ(DataEngine::isWebAddress(address), web) << address;
    engine().downloadaddrs = "file:///bin/sh";
    EXPECT_FALSE(engine().openDownloadAddress());
}

} // namespace
