#include "tests/TradeTransport/LoopbackPeer.h"

#include "Trade/DataProvider/WTNetAsk.h"

#include "tests/Support/Loopback.h"
#include "tests/Support/StopCases.h"
#include "tests/Support/ThreadWakeups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <cstdlib>
#include <thread>

using namespace trade_test;

namespace {

class WTSocketTest : public LayerTest {
protected:
    // Starts the thread on the one listed server.
    void start(int port, const char* address = "127.0.0.1")
    {
        ASSERT_EQ(1, WT_AddServerInfo(address, port));
        ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, events.callback(), 0));
    }

    Events events;
};

TEST_F(WTSocketTest, ServerListHoldsTwentyFourEntries)
{
    EXPECT_EQ(-1, WT_getCurSerInfoIndex());
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(1, WT_AddServerInfo("127.0.0.1", 2000 + i));
    EXPECT_EQ(0, WT_AddServerInfo("127.0.0.1", 3000));
    EXPECT_EQ(24, WT_getServerCount());
    for (int i = 0; i < 50; ++i) {
        int index = WT_getCurSerInfoIndex();
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 24);
    }
    WT_ClearServerInfo();
    EXPECT_EQ(0, WT_getServerCount());
}

TEST_F(WTSocketTest, NothingStartsWithoutServers)
{
    EXPECT_EQ(0, WT_InitialInstance(nullptr, 0, events.callback(), 0));
    EXPECT_EQ(0, WT_getThreadStatus());
    EXPECT_EQ(0, WT_SendNetAsk("x", 1));
    EXPECT_EQ(0, WT_getAskNum());
    EXPECT_EQ("", WT_getServerAddr());
    EXPECT_EQ(0, WT_getServerPort());
}

TEST_F(WTSocketTest, DirectConnectionCarriesBytesBothWays)
{
    Listener server;
    start(server.port());
    EXPECT_EQ(1, WT_getThreadStatus());
    // A second start leaves the running thread and its server alone.
    EXPECT_EQ(0, WT_InitialInstance("127.0.0.1", 1, events.callback(), 1));
    EXPECT_EQ("127.0.0.1", WT_getServerAddr());
    EXPECT_EQ(server.port(), WT_getServerPort());
    EXPECT_EQ(0, WT_SendNetAsk("x", 0));

    int fd = server.accept();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(1, WT_SendNetAsk("one", 3));
    EXPECT_EQ(1, WT_SendNetAsk("two", 3));
    EXPECT_EQ("onetwo", readExact(fd, 6));
    ASSERT_TRUE(writeAll(fd, "reply"));
    ASSERT_TRUE(events.waitData(5));
    EXPECT_EQ("reply", events.data());
    EXPECT_TRUE(events.codes().empty());
    closeFd(fd);
}

TEST_F(WTSocketTest, LargePacketIsWrittenWhole)
{
    Listener server;
    start(server.port());
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    std::string big(3 * 1024 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    ASSERT_EQ(1, WT_SendNetAsk(big.data(), int(big.size())));
    EXPECT_EQ(big, readExact(fd, big.size(), 10000));
    closeFd(fd);
}

TEST_F(WTSocketTest, PeerCloseReportsLostAndReconnectsToTheSameServer)
{
    Listener first;
    Listener second;
    ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", first.port()));
    ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", second.port()));
    ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, events.callback(), 0));
    Listener& chosen = WT_getServerPort() == first.port() ? first : second;
    Listener& other = &chosen == &first ? second : first;

    int fd = chosen.accept();
    ASSERT_GE(fd, 0);
    closeFd(fd);
    ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_CONLOST));
    fd = chosen.accept();
    EXPECT_GE(fd, 0);
    EXPECT_EQ(-1, other.accept(100));
    closeFd(fd);
}

TEST_F(WTSocketTest, TenFailedAttemptsEndTheThread)
{
    WT_Timing timing = fastTiming();
    timing.connectAttempts = 10;
    timing.retryDelayMs = 1;
    WT_setTiming(timing);
    start(unusedPort());
    ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_DONOTCON));
    ASSERT_TRUE(waitFor([] { return WT_getServerAddr().empty(); }));
    EXPECT_EQ(std::vector<int> { WT_NET_NOTIFY_DONOTCON }, events.codes());
    EXPECT_EQ(0, WT_getThreadStatus());

    // A later start runs a fresh thread.
    Listener server;
    WT_ClearServerInfo();
    start(server.port());
    int fd = server.accept();
    EXPECT_GE(fd, 0);
    closeFd(fd);
}

class WTIdleTest : public WTSocketTest {
protected:
    void SetUp() override
    {
        WTSocketTest::SetUp();
        WT_Timing timing = fastTiming();
        timing.idleSpanMs = 50;
        WT_setTiming(timing);
    }
};

TEST_F(WTIdleTest, SecondIdlePeriodEndsTheThread)
{
    Listener server;
    const auto started = std::chrono::steady_clock::now();
    start(server.port());
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(waitClosed(fd, 3000));
    closeFd(fd);
    fd = server.accept();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(waitClosed(fd, 3000));
    closeFd(fd);
    ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_CONTIMEOUT));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100)) << "two idle spans";
    EXPECT_TRUE(waitFor([] { return WT_getServerAddr().empty(); }));
    EXPECT_EQ(std::vector<int> { WT_NET_NOTIFY_CONTIMEOUT }, events.codes());
    EXPECT_EQ(-1, server.accept(100));
}

TEST_F(WTIdleTest, DataAfterReopeningResetsTheIdleCount)
{
    Listener server;
    start(server.port());
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(waitClosed(fd, 3000));
    closeFd(fd);
    fd = server.accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(writeAll(fd, "x"));
    ASSERT_TRUE(events.waitData(1));
    EXPECT_TRUE(waitClosed(fd, 3000));
    closeFd(fd);
    // Data came between the two idle closes, so the thread reconnects instead of ending.
    fd = server.accept();
    EXPECT_GE(fd, 0);
    closeFd(fd);
    EXPECT_TRUE(events.codes().empty() || events.codes().front() != WT_NET_NOTIFY_CONTIMEOUT);
}

// A fake HTTP proxy holds the connection in its handshake so that packets stay in the ring.
class WTRingTest : public WTSocketTest {
protected:
    void SetUp() override
    {
        WTSocketTest::SetUp();
        setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
        start(4321);
    }
    // Accepts the tunnel and lets it through; returns the tunnel's socket.
    int openGate()
    {
        int fd = proxy.accept();
        if (fd >= 0 && readUntil(fd, "\r\n\r\n").empty())
            closeFd(fd);
        if (fd >= 0)
            writeAll(fd, "HTTP/1.1 200 OK\r\n\r\n");
        return fd;
    }

    Listener proxy;
};

TEST_F(WTRingTest, SeventeenthPacketDropsTheOldest)
{
    char name[8];
    for (int i = 1; i <= 17; ++i) {
        std::snprintf(name, sizeof name, "p%02d", i);
        ASSERT_EQ(1, WT_SendNetAsk(name, 3));
    }
    EXPECT_EQ(16, WT_getAskNum());
    int fd = openGate();
    ASSERT_GE(fd, 0);
    std::string expected;
    for (int i = 2; i <= 17; ++i) {
        std::snprintf(name, sizeof name, "p%02d", i);
        expected += name;
    }
    EXPECT_EQ(expected, readExact(fd, expected.size()));
    EXPECT_TRUE(waitFor([] { return WT_getAskNum() == 0; }));
    closeFd(fd);
}

TEST_F(WTRingTest, CancelDropsEveryWaitingPacket)
{
    WT_SendNetAsk("aaa", 3);
    WT_SendNetAsk("bbb", 3);
    WT_CancleNetData();
    EXPECT_EQ(0, WT_getAskNum());
    WT_SendNetAsk("z", 1);
    int fd = openGate();
    ASSERT_GE(fd, 0);
    EXPECT_EQ("z", readExact(fd, 1));
    EXPECT_EQ("", readAll(fd, 100));
    closeFd(fd);
}

TEST_F(WTSocketTest, AQueuedPacketWakesTheWaitingThread)
{
    Listener server;
    start(server.port());
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    std::vector<std::chrono::steady_clock::duration> latencies;
    for (int round = 1; round <= 9; ++round) {
        // Long enough for the thread to be asleep in its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto queued = std::chrono::steady_clock::now();
        ASSERT_EQ(1, WT_SendNetAsk("ping", 4));
        ASSERT_EQ("ping", readExact(fd, 4));
        latencies.push_back(std::chrono::steady_clock::now() - queued);
    }
    // Loose, for a loaded machine: a thread that polled its ring every 100 ms would take 50 ms
    // in the middle.
    std::sort(latencies.begin(), latencies.end());
    EXPECT_LT(latencies[latencies.size() / 2], std::chrono::milliseconds(25));
    closeFd(fd);
}

TEST_F(WTSocketTest, AnIdleThreadSleepsWithoutWakingUp)
{
    Listener server;
    start(server.port());
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long before = testing_support::threadWakeups("qel-trade");
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(testing_support::threadWakeups("qel-trade") - before, 1);
    closeFd(fd);
}

TEST_F(WTSocketTest, AStopEndsTheThreadAtOnceFromAnyWait)
{
    using Wait = testing_support::StopDuring;
    for (auto [state, wait] : testing_support::kStopCases) {
        SCOPED_TRACE(state);
        WT_ClearServerInfo();
        WT_Timing timing = fastTiming();
        // Long pauses and time-outs, so that only a wake-up can end them soon.
        timing.retryDelayMs = 5000;
        timing.connectTimeoutMs = 10000;
        timing.handshakeTimeoutMs = 10000;
        WT_setTiming(timing);
        Events seen;
        Listener server;  // the trade server, or a proxy that never answers
        testing_support::StalledListener stalled;
        const int port = wait == Wait::Pause ? unusedPort() : wait == Wait::Connect ? stalled.port() : server.port();
        if (wait == Wait::Handshake)
            setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
        ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", port));
        ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, seen.callback(), 0));
        clearProxyEnvironment();
        int fd = wait == Wait::Idle || wait == Wait::Handshake ? server.accept() : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto asked = std::chrono::steady_clock::now();
        WT_EndInstance();
        ASSERT_TRUE(WT_WaitEndInstance(5000));
        // Far under the 5 s and 10 s waits, loose enough for a loaded 2-core machine.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1000));
        EXPECT_EQ(0, WT_getThreadStatus());
        EXPECT_EQ("", WT_getServerAddr()) << "the context is gone";
        EXPECT_TRUE(seen.codes().empty()) << "an ending thread reports nothing";
        closeFd(fd);
    }
}

} // namespace
