#include "tests/TradeTransport/LoopbackPeer.h"

#include "Trade/DataProvider/WTNetAsk.h"

#include "tests/Support/Loopback.h"
#include "tests/Support/StopCases.h"
#include "tests/Support/ThreadWakeups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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

    // Starts the thread on a server that takes its first connection, hangs up and then refuses
    // (nothing listens on the port any more); returns once the thread has seen the hang-up.
    void startOnAServerGoingDown(uint16_t port)
    {
        int listening = testing_support::listenLoopbackAt(port, 1);
        ASSERT_GE(listening, 0);
        start(port);
        pollfd wait { listening, POLLIN, 0 };
        ASSERT_EQ(1, ::poll(&wait, 1, kPatienceMs));
        int fd = ::accept(listening, nullptr, nullptr);
        closeFd(listening);
        closeFd(fd);
        ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_CONLOST));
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
    EXPECT_EQ(big, readExact(fd, big.size()));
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
    const uint64_t serial = WT_getConnectionSerial();
    start(server.port());
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(waitClosed(fd, kPatienceMs));
    closeFd(fd);
    fd = server.accept();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(waitClosed(fd, kPatienceMs));
    closeFd(fd);
    ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_CONTIMEOUT));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100)) << "two idle spans";
    EXPECT_TRUE(waitFor([] { return WT_getServerAddr().empty(); }));
    // The first close is told (replies owed on it are lost) though the thread dials again.
    EXPECT_EQ((std::vector<int> { WT_NET_NOTIFY_IDLECLOSE, WT_NET_NOTIFY_CONTIMEOUT }), events.codes());
    EXPECT_EQ(serial + 2, WT_getConnectionSerial()) << "both ends counted";
    EXPECT_EQ(-1, server.accept(100));
}

// A reply awaited holds the connection open past any number of idle spans, and the thread
// sleeps meanwhile rather than wake at each span; the idle close comes a whole span after the
// hold ends (a reply given up on may still come then), not at once for the quiet before it.
TEST_F(WTIdleTest, AConnectionHeldForAReplyIsNotClosedIdle)
{
    Listener server;
    WT_holdOpen(true);
    start(server.port());
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    const base::SocketThread::Waits before = WT_threadWaits();
    EXPECT_FALSE(waitClosed(fd, 500)) << "ten idle spans";
    EXPECT_EQ(before.timedOut, WT_threadWaits().timedOut) << "no wait ended on the idle deadline";
    EXPECT_TRUE(events.codes().empty());
    const auto released = std::chrono::steady_clock::now();
    WT_holdOpen(false);
    EXPECT_TRUE(waitClosed(fd, kPatienceMs));
    EXPECT_GE(std::chrono::steady_clock::now() - released, std::chrono::milliseconds(WT_getTiming().idleSpanMs));
    ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_IDLECLOSE));
    closeFd(fd);
}

// A packet that began to go out goes with its connection when that idles out: the next
// connection carries none of it, and the second idle span ends the thread. The packet is queued
// while the thread waits in a stand-in proxy's handshake, and the stand-in never reads it, so it
// is under way whatever the machine's speed. It is not told unsent: part of it went out.
TEST_F(WTIdleTest, APacketUnderWayWhenItsConnectionIdlesOutIsNotSentAgain)
{
    Listener proxy;
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
    start(4321);
    clearProxyEnvironment();
    // More than the loopback buffers of both ends hold.
    const std::string big(32 << 20, 'p');
    ASSERT_EQ(1, WT_SendNetAsk(big.data(), int(big.size()), 7));
    std::vector<int> held;
    for (int connection = 1; connection <= 2; ++connection) {
        held.push_back(proxy.accept());
        ASSERT_GE(held.back(), 0) << "connection " << connection;
        ASSERT_FALSE(readUntil(held.back(), "\r\n\r\n").empty());
        ASSERT_TRUE(writeAll(held.back(), "HTTP/1.1 200 OK\r\n\r\n"));
    }
    ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_CONTIMEOUT));
    EXPECT_EQ('p', readExact(held[0], 1)[0]) << "the first connection carried it";
    EXPECT_EQ("", readAll(held[1], 100)) << "the second carried nothing";
    EXPECT_TRUE(WT_takeUnsent().empty());
    EXPECT_TRUE(waitFor([] { return WT_getServerAddr().empty(); }));
    for (int& fd : held)
        closeFd(fd);
}

// The data must be in before the reopened connection's idle span begins, however slow the test
// is: a SOCKS5 stand-in sends it right behind its reply, which the thread reads to the byte.
TEST_F(WTIdleTest, DataAfterReopeningResetsTheIdleCount)
{
    Listener proxy;
    setenv("all_proxy", ("socks5://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
    start(4321);
    clearProxyEnvironment();
    // Answers one tunnel to the server with what follows the reply; its socket.
    auto tunnel = [&](const std::string& after) {
        int fd = proxy.accept();
        if (fd < 0 || readExact(fd, 3).empty() || !writeAll(fd, std::string("\x05\x00", 2)) || readExact(fd, 10).empty()
            || !writeAll(fd, std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x00", 10) + after))
            closeFd(fd);
        return fd;
    };
    int fd = tunnel("");
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(waitClosed(fd, kPatienceMs));
    closeFd(fd);
    fd = tunnel("x");
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(events.waitData(1));
    EXPECT_TRUE(waitClosed(fd, kPatienceMs));
    closeFd(fd);
    // Data came between the two idle closes, so the thread reconnects instead of ending.
    fd = proxy.accept();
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

// The engine tags its packets: it can take one back while no byte of it has gone out, and it
// keeps those of its instructions when it drops the rest of the ring.
TEST_F(WTRingTest, APacketTakenBackOrKeptByTagAloneGoesOut)
{
    ASSERT_EQ(1, WT_SendNetAsk("aaa", 3, 1));
    ASSERT_EQ(1, WT_SendNetAsk("bbb", 3, 2));
    ASSERT_EQ(1, WT_SendNetAsk("ccc", 3, 3));
    ASSERT_EQ(1, WT_SendNetAsk("ddd", 3, 4));
    EXPECT_TRUE(WT_WithdrawNetAsk(2));
    EXPECT_FALSE(WT_WithdrawNetAsk(2));
    EXPECT_EQ((std::vector<uint64_t> { 1, 4 }), WT_CancleNetData([](uint64_t tag) { return tag == 3; }));
    EXPECT_EQ(1, WT_getAskNum());
    int fd = openGate();
    ASSERT_GE(fd, 0);
    EXPECT_EQ("ccc", readExact(fd, 3));
    EXPECT_TRUE(waitFor([] { return WT_getAskNum() == 0; }));
    EXPECT_FALSE(WT_WithdrawNetAsk(3)) << "gone out";
    EXPECT_EQ("", readAll(fd, 100));
    EXPECT_TRUE(WT_takeUnsent().empty()) << "none was dropped by an end";
    closeFd(fd);
}

// A stamp that holds its packet's time over until told otherwise.
struct TimedStamp : WT_SendStamp {
    bool prepare(fnd::SecretBytes&) override
    {
        ++asked;
        return !over.load();
    }
    void wentOut() override { ++went; }
    std::atomic<bool> over { true };
    std::atomic<int> asked { 0 };
    std::atomic<int> went { 0 };
};

// A packet whose time is over when the thread comes to write it (the process slept past it)
// stays un-begun where it is, and the one behind it waits; the thread waits for a change, not for
// the writable socket it would find again at once. Taken back, the next goes; its deadline moved
// later, it goes itself, first.
TEST_F(WTRingTest, APacketPastItsTimeIsHeldUnbegunUntilTakenBackOrDue)
{
    for (const bool takenBack : { true, false }) {
        SCOPED_TRACE(takenBack ? "taken back" : "its deadline moved later");
        if (!takenBack) {
            stopLayer();
            WT_ClearServerInfo();
            start(4321);
        }
        auto stamp = std::make_shared<TimedStamp>();
        ASSERT_EQ(1, WT_SendNetAsk("aaa", 3, 1, nullptr, false, stamp));
        ASSERT_EQ(1, WT_SendNetAsk("bbb", 3, 2));
        int fd = openGate();
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(waitFor([&] { return stamp->asked.load() > 0; }));
        EXPECT_EQ(1, WT_getAskNum()) << "the one behind waits";
        const long before = testing_support::threadWakeups("qel-trade");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_LE(testing_support::threadWakeups("qel-trade") - before, 1) << "the thread sleeps";
        EXPECT_EQ(1, stamp->asked.load());
        if (takenBack) {
            EXPECT_TRUE(WT_WithdrawNetAsk(1));
            EXPECT_EQ("bbb", readExact(fd, 3));
            EXPECT_EQ(0, stamp->went.load());
        } else {
            stamp->over = false;
            WT_deadlinesMoved();
            EXPECT_EQ("aaabbb", readExact(fd, 6));
            EXPECT_EQ(1, stamp->went.load());
        }
        EXPECT_TRUE(waitFor([] { return WT_getAskNum() == 0; }));
        EXPECT_TRUE(WT_takeUnsent().empty());
        closeFd(fd);
    }
}

// Ended by its owner with packets still waiting for the tunnel: they are told unsent at once,
// counted with the end, and a packet handed over after the end is refused.
TEST_F(WTRingTest, AnEndDropsWhatWaitsAndRefusesMore)
{
    ASSERT_EQ(1, WT_SendNetAsk("aaa", 3, 11));
    ASSERT_EQ(1, WT_SendNetAsk("bbb", 3, 12));
    const uint64_t serial = WT_getConnectionSerial();
    WT_EndInstance();
    EXPECT_EQ(serial + 1, WT_getConnectionSerial());
    EXPECT_EQ((std::vector<uint64_t> { 11, 12 }), WT_takeUnsent());
    EXPECT_EQ(0, WT_SendNetAsk("ccc", 3, 13));
    EXPECT_TRUE(WT_WaitEndInstance(kPatienceMs));
    EXPECT_TRUE(WT_takeUnsent().empty());
}

// A packet goes out on one connection at most: what still waits when its connection ends is
// dropped and its tag told; the next connection carries none of it. Here a large packet fills
// the loopback buffers, so the two behind it wait, and the server hangs up after a first read.
TEST_F(WTSocketTest, WhatWaitsWhenItsConnectionEndsIsToldUnsentAndNeverCarriedOn)
{
    Listener server;
    start(server.port());
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    const std::string big(32 << 20, 'b');
    ASSERT_EQ(1, WT_SendNetAsk(big.data(), int(big.size()), 1));
    ASSERT_EQ(1, WT_SendNetAsk("two", 3, 2));
    ASSERT_EQ(1, WT_SendNetAsk("three", 5, 3));
    ASSERT_EQ(std::string(1000, 'b'), readExact(fd, 1000));
    closeFd(fd);
    ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_CONLOST));
    EXPECT_EQ((std::vector<uint64_t> { 2, 3 }), WT_takeUnsent()) << "the large one went out in part";
    fd = server.accept();
    ASSERT_GE(fd, 0);
    EXPECT_EQ("", readAll(fd, 200));
    ASSERT_EQ(1, WT_SendNetAsk("four", 4, 4));
    EXPECT_EQ("four", readExact(fd, 4));
    closeFd(fd);
}

// A server that accepts and hangs up at once fails each attempt: the pauses between dials double
// up to their cap, so where no pause dialled it thousands of times a second, it is dialled a
// handful of times, and the run is told as one loss. The pauses are a tenth of the real ones
// (20 ms doubling to 2 s), and so is the span watched: 1.5 s for 15 s.
TEST_F(WTSocketTest, AServerThatHangsUpAtOnceIsDialledAFewTimes)
{
    WT_Timing timing = fastTiming();
    timing.retryDelayMs = 20;
    timing.backoffCapMs = 2000;
    timing.connectAttempts = 1000;
    WT_setTiming(timing);
    Listener server;
    start(server.port());
    // The window opens at the first connection, however long the thread takes to start.
    int first = server.accept();
    ASSERT_GE(first, 0);
    closeFd(first);
    int connections = 1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        int fd = server.accept(20);
        if (fd < 0)
            continue;
        ++connections;
        closeFd(fd);
    }
    EXPECT_LE(connections, 8);
    const std::vector<int> codes = events.codes();
    EXPECT_EQ(1, std::count(codes.begin(), codes.end(), int(WT_NET_NOTIFY_CONLOST))) << "one loss for the run";
    EXPECT_EQ(0, std::count(codes.begin(), codes.end(), int(WT_NET_NOTIFY_DONOTCON)));
    EXPECT_EQ(1, WT_getThreadStatus());
}

// Backing off after such a server, the thread dials at once for a request: when the server
// answers again, the request goes out then, not after the pause (far longer than the test waits).
TEST_F(WTSocketTest, ARequestEndsTheBackOffAndGoesOutWhenTheServerAnswers)
{
    WT_Timing timing = fastTiming();
    timing.retryDelayMs = 20 * kPatienceMs;
    timing.backoffCapMs = 100 * kPatienceMs;
    WT_setTiming(timing);
    Listener server;
    start(server.port());
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    closeFd(fd);
    ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_CONLOST));
    ASSERT_EQ(1, WT_SendNetAsk("order", 5, 9));
    fd = server.accept();
    ASSERT_GE(fd, 0);
    EXPECT_EQ("order", readExact(fd, 5));
    ASSERT_TRUE(writeAll(fd, "ok"));
    EXPECT_TRUE(events.waitData(2));
    closeFd(fd);
}

// A server going down hangs up, closes one more connection unheard, then refuses. A request
// queued in the back-off cuts it short, but each refused connect is still followed by the plain
// delay: the attempts are spread out, not spent at once, before the thread gives up and the
// request is told unsent.
TEST_F(WTSocketTest, RefusedConnectsArePacedWhileARequestWaits)
{
    WT_Timing timing = fastTiming();
    timing.retryDelayMs = 100;
    timing.backoffCapMs = 100 * kPatienceMs;
    timing.connectAttempts = 5;
    WT_setTiming(timing);
    ASSERT_NO_FATAL_FAILURE(startOnAServerGoingDown(uint16_t(unusedPort())));
    const auto queued = std::chrono::steady_clock::now();
    ASSERT_EQ(1, WT_SendNetAsk("order", 5, 9));
    ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_DONOTCON));
    EXPECT_GE(std::chrono::steady_clock::now() - queued, std::chrono::milliseconds(300))
        << "three refused connects, each followed by its delay";
    EXPECT_EQ(std::vector<uint64_t> { 9 }, WT_takeUnsent());
}

// A packet whose sender waits for a connection (an instruction within its 30 s) keeps the thread
// dialling once its attempts are spent, at its patient pace, never at once. The server hangs up
// the first connection and then refuses; the packet is queued in the back-off after the hang-up,
// so all three attempts are counted after it.
class WTPatientTest : public WTSocketTest {
protected:
    void SetUp() override
    {
        WTSocketTest::SetUp();
        WT_Timing timing = fastTiming();
        timing.retryDelayMs = 10;
        timing.backoffCapMs = 100 * kPatienceMs;
        timing.connectAttempts = 3;
        timing.patientDelayMs = 100;
        WT_setTiming(timing);
        port = uint16_t(unusedPort());
        ASSERT_NO_FATAL_FAILURE(startOnAServerGoingDown(port));
        const long paused = WT_threadWaits().timedOut;
        const auto queued = std::chrono::steady_clock::now();
        ASSERT_EQ(1, WT_SendNetAsk("order", 5, 9, nullptr, true));
        // One plain delay, then five patient pauses.
        ASSERT_TRUE(waitFor([&] { return WT_threadWaits().timedOut >= paused + 6 || gaveUp(); }));
        EXPECT_FALSE(gaveUp()) << "the attempts spent ended the thread with the packet waiting";
        EXPECT_GE(std::chrono::steady_clock::now() - queued, std::chrono::milliseconds(500)) << "the patient pace";
        EXPECT_EQ(1, WT_getThreadStatus());
    }
    bool gaveUp()
    {
        const std::vector<int> codes = events.codes();
        return std::count(codes.begin(), codes.end(), int(WT_NET_NOTIFY_DONOTCON)) > 0;
    }

    uint16_t port { 0 };
};

TEST_F(WTPatientTest, ThePacketGoesOutWhenTheServerAnswersAgain)
{
    int listening = testing_support::listenLoopbackAt(port, 1);
    ASSERT_GE(listening, 0);
    pollfd wait { listening, POLLIN, 0 };
    ASSERT_EQ(1, ::poll(&wait, 1, kPatienceMs));
    int fd = ::accept(listening, nullptr, nullptr);
    EXPECT_EQ("order", readExact(fd, 5));
    EXPECT_FALSE(gaveUp());
    closeFd(fd);
    closeFd(listening);
}

// Taken back, the packet no longer holds the thread: it ends after its pause, nothing told unsent.
TEST_F(WTPatientTest, TakenBackTheThreadEnds)
{
    EXPECT_TRUE(WT_WithdrawNetAsk(9));
    ASSERT_TRUE(events.waitCode(WT_NET_NOTIFY_DONOTCON));
    EXPECT_TRUE(WT_takeUnsent().empty());
    EXPECT_TRUE(waitFor([] { return WT_getThreadStatus() == 0; }));
}

// The idle span, the thread's only time-out here, is longer than the test waits: each packet
// goes out because queuing it woke the thread, and no wait ends on a time-out meanwhile (a thread
// that looked at its ring on a period would).
TEST_F(WTSocketTest, AQueuedPacketWakesTheWaitingThread)
{
    Listener server;
    start(server.port());
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    const base::SocketThread::Waits before = WT_threadWaits();
    for (int round = 1; round <= 9; ++round) {
        // Time for the thread to fall asleep in its wait; the verdict does not depend on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_EQ(1, WT_SendNetAsk("ping", 4));
        ASSERT_EQ("ping", readExact(fd, 4)) << "round " << round;
    }
    EXPECT_TRUE(waitFor([&] { return WT_threadWaits().woken > before.woken; })) << "woken by its wake-up";
    EXPECT_EQ(WT_threadWaits().timedOut, before.timedOut) << "no wait ended on its time-out";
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
        // Pauses and time-outs far longer than the test waits: only a wake-up ends them in time.
        timing.retryDelayMs = 20 * kPatienceMs;
        timing.connectTimeoutMs = 20 * kPatienceMs;
        timing.handshakeTimeoutMs = 20 * kPatienceMs;
        timing.idleSpanMs = 20 * kPatienceMs;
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
        // Time for the thread to be in the wait; a stop before it must end the thread too.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        WT_EndInstance();
        ASSERT_TRUE(WT_WaitEndInstance(kPatienceMs));
        EXPECT_EQ(0, WT_getThreadStatus());
        EXPECT_EQ("", WT_getServerAddr()) << "the context is gone";
        EXPECT_TRUE(seen.codes().empty()) << "an ending thread reports nothing";
        closeFd(fd);
    }
}

} // namespace
