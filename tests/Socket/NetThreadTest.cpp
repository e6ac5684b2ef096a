#include "Socket/Socket.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/ScriptedServer.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"
#include "tests/Support/StopCases.h"
#include "tests/Support/ThreadWakeups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using testing_support::ScriptedServer;

namespace {

using testing_support::kPatienceSeconds;
using testing_support::NetRecorder;
using testing_support::waitThreadEnd;

NetRecorder& recorder = NetRecorder::instance();
constexpr NetCallback record = &NetRecorder::callback;

std::vector<uint8_t> bytesOf(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

class NetThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder.reset();
        ClearServerInfo();
        setNetPacing(NetPacing {});
    }
    void TearDown() override
    {
        EndInstance();
        EXPECT_TRUE(waitThreadEnd());
        ClearServerInfo();
        setNetPacing(NetPacing {});
        setNetResolver({});
        SetAnswersAwaited(false);
    }
    size_t codeCount(uint32_t code)
    {
        std::lock_guard lock(recorder.mutex);
        return std::count(recorder.codes.begin(), recorder.codes.end(), code);
    }
};

TEST_F(NetThread, SendsQueuedPacketsInOrderAndHandsReceivedChunksToTheCallback)
{
    ScriptedServer server;
    ASSERT_EQ(AddServerInfo("127.0.0.1", server.port()), 1);
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    EXPECT_EQ(getThreadStatus(), 1);
    EXPECT_EQ(getServerAddr(), "127.0.0.1");
    EXPECT_EQ(getServerPort(), server.port());

    auto first = bytesOf({ 0x7B, 0x7C, 0x0B, 0, 0, 0, 0 });
    auto second = bytesOf({ 0x3C, 0x7B, 0x0B, 0, 0, 2, 0, 0x41, 0x42 });
    EXPECT_EQ(SendNetAsk(first.data(), int(first.size())), 1);
    EXPECT_EQ(SendNetAsk(second.data(), int(second.size())), 1);
    ASSERT_TRUE(server.waitForBytes(first.size() + second.size(), kPatienceSeconds));
    auto expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(server.received(), expected);

    std::vector<uint8_t> answer(40000);
    for (size_t i = 0; i < answer.size(); ++i)
        answer[i] = uint8_t(i * 7);
    server.sendChunks(answer, 9000, 5);
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.bytes.size() >= answer.size(); }));
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.bytes, answer);
    EXPECT_TRUE(recorder.codes.empty());
}

TEST_F(NetThread, PartialSendsContinueFromTheFirstUnsentByte)
{
    ScriptedServer server;
    server.setReading(false);
    AddServerInfo("127.0.0.1", server.port());
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    ASSERT_TRUE(server.waitForAccepts(1, kPatienceSeconds));

    // Far more than the loopback buffers hold, so the send stops part way.
    std::vector<uint8_t> big(4 << 20);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i ^ (i >> 8) ^ (i >> 16));
    auto small = bytesOf({ 1, 2, 3 });
    SendNetAsk(big.data(), int(big.size()));
    SendNetAsk(small.data(), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.setReading(true);

    ASSERT_TRUE(server.waitForBytes(big.size() + 3, kPatienceSeconds));
    auto got = server.received();
    ASSERT_EQ(got.size(), big.size() + 3);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), got.begin()));
    EXPECT_EQ(std::vector<uint8_t>(got.end() - 3, got.end()), small);
}

TEST_F(NetThread, PeerCloseGivesNotifyFourAndReconnects)
{
    ScriptedServer server;
    AddServerInfo("127.0.0.1", server.port());
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    ASSERT_TRUE(server.waitForAccepts(1, kPatienceSeconds));
    server.closeConnection();
    ASSERT_TRUE(recorder.waitFor([] { return !recorder.codes.empty(); }));
    ASSERT_TRUE(server.waitForAccepts(2, kPatienceSeconds));
    EXPECT_EQ(codeCount(NET_NOTIFY_CONLOST), 1u);
    EXPECT_EQ(getThreadStatus(), 1);

    // The new connection works.
    auto packet = bytesOf({ 0x7B, 0xD0, 0x07, 0, 0, 0, 0 });
    SendNetAsk(packet.data(), int(packet.size()));
    ASSERT_TRUE(server.waitForBytes(packet.size(), kPatienceSeconds));
    EXPECT_EQ(server.received(), packet);
}

TEST_F(NetThread, SilentServerIsRedialledOnceThenNotifyTwoEndsTheThread)
{
    setNetPacing(NetPacing { .idleSpanMs = 300 });
    ScriptedServer server;
    AddServerInfo("127.0.0.1", server.port());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    ASSERT_TRUE(recorder.waitFor([] { return !recorder.codes.empty(); }));
    // Two idle spans on the clock, not before.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
    EXPECT_TRUE(waitThreadEnd());
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.codes, std::vector<uint32_t> { NET_NOTIFY_CONTIMEOUT });
    // The server takes its connections in its own time; the thread is gone and dials no more.
    EXPECT_TRUE(server.waitForAccepts(2, kPatienceSeconds));
    EXPECT_EQ(server.acceptCount(), 2);
}

// While the engine awaits an answer of the connection it is never closed as idle, however long
// the broker takes; once nothing is awaited the idle close comes as before.
TEST_F(NetThread, AConnectionOwingAnAnswerIsNeverClosedIdle)
{
    setNetPacing(NetPacing { .idleSpanMs = 50 });
    ScriptedServer server;
    AddServerInfo("127.0.0.1", server.port());
    SetAnswersAwaited(true);
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    ASSERT_TRUE(server.waitForAccepts(1, kPatienceSeconds));
    // Ten idle spans and more.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(server.acceptCount(), 1) << "one connection";
    EXPECT_TRUE(recorder.codesSeen().empty()) << "nothing told";
    SetAnswersAwaited(false);
    ASSERT_TRUE(recorder.waitFor([] { return !recorder.codes.empty(); }));
    EXPECT_EQ(codeCount(NET_NOTIFY_CONTIMEOUT), 1u) << "idle twice once nothing is awaited";
}

// Connections through a stand-in proxy, so that the test says when each one begins: the thread
// waits in the proxy's handshake (its own long deadline) until the test answers, and the idle
// span starts from that answer. Idle once (silent redial), then data on the second connection,
// then idle twice more: the data made the first idle span forgotten. The second connection's span
// is long until its data has come, so no verdict rests on the test being quick.
TEST_F(NetThread, DataBetweenIdlePeriodsResetsTheStrikes)
{
    const int handshake = 2 * testing_support::kPatienceMs;
    const NetPacing brief { .idleSpanMs = 50, .handshakeTimeoutMs = handshake };
    const NetPacing patient { .idleSpanMs = 2 * testing_support::kPatienceMs, .handshakeTimeoutMs = handshake };
    setNetPacing(brief);
    uint16_t port = 0;
    const int proxy = testing_support::listenLoopback(port, 16);
    ASSERT_GE(proxy, 0);
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    AddServerInfo("127.0.0.1", 4321);
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    unsetenv("http_proxy");
    std::vector<int> held;
    auto accepted = [&](int timeoutMs) {
        pollfd waiting { proxy, POLLIN, 0 };
        const int fd = ::poll(&waiting, 1, timeoutMs) > 0 ? ::accept4(proxy, nullptr, nullptr, SOCK_CLOEXEC) : -1;
        if (fd >= 0)
            held.push_back(fd);
        return fd;
    };
    auto sendAll = [](int fd, const std::string& bytes) {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    };
    const std::string tunnel = "HTTP/1.1 200 OK\r\n\r\n";

    const int first = accepted(testing_support::kPatienceMs);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(sendAll(first, tunnel));
    const int second = accepted(testing_support::kPatienceMs);
    ASSERT_GE(second, 0) << "redialled after the first idle span";
    EXPECT_TRUE(recorder.codesSeen().empty()) << "the first idle span is silent";
    // The thread is in the second handshake: the span it takes when the tunnel stands is long, and
    // a packet waits for it, so that its arrival tells the tunnel stands and its reply is read.
    setNetPacing(patient);
    auto packet = bytesOf({ 0x7B, 0xD0, 0x07, 0, 0, 0, 0 });
    ASSERT_EQ(SendNetAsk(packet.data(), int(packet.size())), 1);
    ASSERT_TRUE(sendAll(second, tunnel));
    std::string seen;
    const std::string sent(packet.begin(), packet.end());
    while (!seen.ends_with(sent)) {
        pollfd readable { second, POLLIN, 0 };
        ASSERT_GT(::poll(&readable, 1, testing_support::kPatienceMs), 0) << "the packet through the tunnel";
        char buffer[512];
        const ssize_t n = ::recv(second, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0);
        seen.append(buffer, size_t(n));
    }
    // Its answer brings the span back to brief.
    setNetPacing(brief);
    ASSERT_TRUE(sendAll(second, std::string(1, char(9))));
    ASSERT_TRUE(recorder.waitFor([] { return !recorder.bytes.empty(); }));
    const int third = accepted(testing_support::kPatienceMs);
    ASSERT_GE(third, 0) << "redialled after the second connection's idle span";
    EXPECT_TRUE(recorder.codesSeen().empty()) << "one idle span since the data is no second strike";
    ASSERT_TRUE(sendAll(third, tunnel));
    ASSERT_TRUE(recorder.waitCode(NET_NOTIFY_CONTIMEOUT));
    EXPECT_TRUE(waitThreadEnd());
    EXPECT_EQ(recorder.codesSeen(), std::vector<uint32_t> { NET_NOTIFY_CONTIMEOUT });
    EXPECT_EQ(recorder.bytesSeen(), bytesOf({ 9 }));
    EXPECT_LT(accepted(0), 0) << "no fourth connection";
    for (int fd : held)
        ::close(fd);
    ::close(proxy);
}

// A packet still to go when the second idle span ends is no idleness: the thread dials again for
// it rather than end and drop it. The packet is queued while the thread waits in a stand-in
// proxy's handshake, before any idle span begins, and the stand-in never reads it, so it never
// leaves, however fast or slow the machine.
TEST_F(NetThread, APacketStillToGoKeepsTheThreadDialling)
{
    setNetPacing(NetPacing { .idleSpanMs = 50, .handshakeTimeoutMs = 2 * testing_support::kPatienceMs });
    uint16_t port = 0;
    const int proxy = testing_support::listenLoopback(port, 16);
    ASSERT_GE(proxy, 0);
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    AddServerInfo("127.0.0.1", 4321);
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    unsetenv("http_proxy");
    // More than the loopback buffers of both ends hold.
    const std::vector<uint8_t> big(32 << 20, 0x7B);
    ASSERT_EQ(SendNetAsk(big.data(), int(big.size())), 1);
    std::vector<int> held;
    for (int connection = 1; connection <= 3; ++connection) {
        pollfd waiting { proxy, POLLIN, 0 };
        const bool ready = ::poll(&waiting, 1, testing_support::kPatienceMs) > 0;
        held.push_back(ready ? ::accept4(proxy, nullptr, nullptr, SOCK_CLOEXEC) : -1);
        ASSERT_GE(held.back(), 0) << "connection " << connection;
        const std::string reply = "HTTP/1.1 200 OK\r\n\r\n";
        if (connection < 3) {
            ASSERT_EQ(::send(held.back(), reply.data(), reply.size(), MSG_NOSIGNAL), ssize_t(reply.size()));
        }
    }
    EXPECT_EQ(codeCount(NET_NOTIFY_CONTIMEOUT), 0u);
    EXPECT_EQ(getThreadStatus(), 1);
    for (int fd : held)
        ::close(fd);
    ::close(proxy);
}

TEST_F(NetThread, TenFailedAttemptsGiveNotifyOneAndFreeEverything)
{
    setNetPacing(NetPacing { .retryPauseMs = 30 });
    AddServerInfo("127.0.0.1", testing_support::closedLoopbackPort());
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    auto packet = bytesOf({ 0x7B, 0xD0, 0x07, 0, 0, 0, 0 });
    SendNetAsk(packet.data(), int(packet.size()));
    ASSERT_TRUE(recorder.waitFor([] { return !recorder.codes.empty(); }));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(waitThreadEnd());
    EXPECT_GE(elapsed, 10 * 0.030);
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.codes, std::vector<uint32_t> { NET_NOTIFY_DONOTCON });
    EXPECT_EQ(getAskNum(), 0);
    EXPECT_EQ(getThreadStatus(), 0);
}

TEST_F(NetThread, SecondInstanceIsRefusedWhileAContextExists)
{
    ScriptedServer server;
    AddServerInfo("127.0.0.1", server.port());
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    EXPECT_EQ(InitialInstance("127.0.0.1", server.port(), record, 1), 0);
    EndInstance();
    // Until the thread lets go of its context, a new start is refused too.
    EXPECT_EQ(getThreadStatus(), 0);
    ASSERT_TRUE(waitThreadEnd());
    EXPECT_EQ(InitialInstance("127.0.0.1", server.port(), record, 1), 1);
}

// Names go to the lookup whole and its address is dialled. The lookup is the test's own: the
// machine's name service (files, then DNS with its own time-outs) has no place in a timed test.
TEST_F(NetThread, HostNamesAreLookedUpWholeAndTheirAddressDialled)
{
    ScriptedServer server;
    std::mutex mutex;
    std::vector<std::string> asked;
    setNetResolver([&](const std::string& host) {
        std::lock_guard lock(mutex);
        asked.push_back(host);
        return std::vector<uint32_t> { htonl(INADDR_LOOPBACK) };
    });
    ASSERT_EQ(InitialInstance("quotes.example", server.port(), record, 1), 1);
    EXPECT_TRUE(server.waitForAccepts(1, kPatienceSeconds));
    EXPECT_EQ(getServerAddr(), "quotes.example");
    EndInstance();
    ASSERT_TRUE(waitThreadEnd());

    // Longer than the old 23-character entries: held whole and looked up as given.
    const std::string longName = std::string(200, 'q') + ".quotes.example";
    ASSERT_EQ(AddServerInfo(longName.c_str(), server.port()), 1);
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    EXPECT_EQ(getServerAddr(), longName);
    EXPECT_EQ(getServerPort(), server.port());
    EXPECT_TRUE(server.waitForAccepts(2, kPatienceSeconds));
    EndInstance();
    ASSERT_TRUE(waitThreadEnd());
    std::lock_guard lock(mutex);
    EXPECT_EQ(asked, (std::vector<std::string> { "quotes.example", longName }));
}

// The system's lookup, with a spelling of 127.0.0.1 that is no dotted address yet needs no name
// service; and a name that finds nothing fails the attempt without dialling.
TEST_F(NetThread, TheSystemLookupTakesWhatTheResolverReadsAndANameWithoutAddressFails)
{
    ScriptedServer server;
    ASSERT_EQ(InitialInstance("0x00000000000000000000007f000001", server.port(), record, 1), 1);
    EXPECT_TRUE(server.waitForAccepts(1, kPatienceSeconds));
    EndInstance();
    ASSERT_TRUE(waitThreadEnd());

    setNetPacing(NetPacing { 40000, 1, 10, 10000 });
    setNetResolver([](const std::string&) { return std::vector<uint32_t> {}; });
    ASSERT_EQ(InitialInstance("nowhere.example", server.port(), record, 1), 1);
    EXPECT_TRUE(recorder.waitCode(NET_NOTIFY_DONOTCON));
    EXPECT_EQ(server.acceptCount(), 1);
}

TEST_F(NetThread, WithoutAContextNothingIsQueued)
{
    uint8_t byte = 1;
    EXPECT_EQ(SendNetAsk(&byte, 1), 0);
    EXPECT_EQ(getAskNum(), 0);
    EXPECT_EQ(getServerAddr(), "");
    EXPECT_EQ(getServerPort(), 0);
    EXPECT_EQ(InitialInstance(nullptr, 0, record, 0), 0);  // empty list
}

TEST(NetServerList, HoldsTwentyFourAndRefusesOverlongNames)
{
    ClearServerInfo();
    EXPECT_EQ(getCurSerInfoIndex(), -1);
    ASSERT_EQ(AddServerInfo("10.0.0.1", 80), 1);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(getCurSerInfoIndex(), 0);
    for (int i = 1; i < 24; ++i)
        ASSERT_EQ(AddServerInfo("10.0.0.2", 80), 1);
    EXPECT_EQ(AddServerInfo("10.0.0.3", 80), 0);
    EXPECT_EQ(getServerCount(), 24);
    for (int i = 0; i < 50; ++i) {
        int index = getCurSerInfoIndex();
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 24);
    }
    ClearServerInfo();
    EXPECT_EQ(AddServerInfo(std::string(256, 'a').c_str(), 80), 0);
    EXPECT_EQ(AddServerInfo(std::string(255, 'a').c_str(), 80), 1);
    EXPECT_EQ(AddServerInfo("", 80), 0);
    ClearServerInfo();
    EXPECT_EQ(getCurSerInfoIndex(), -1);
}

} // namespace

// The idle span, the thread's only time-out here, is longer than the test waits: each packet
// goes out because queuing it woke the thread, and no wait ends on a time-out meanwhile (a thread
// that looked at its ring on a period would).
TEST_F(NetThread, AQueuedPacketWakesTheWaitingThread)
{
    setNetPacing(NetPacing { .idleSpanMs = 2 * testing_support::kPatienceMs });
    ScriptedServer server;
    AddServerInfo("127.0.0.1", server.port());
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    ASSERT_TRUE(server.waitForAccepts(1, kPatienceSeconds));
    const base::SocketThread::Waits before = netThreadWaits();
    auto packet = bytesOf({ 0x7B, 0xD0, 0x07, 0, 0, 0, 0 });
    for (size_t round = 1; round <= 9; ++round) {
        // Time for the thread to fall asleep in its wait; the verdict does not depend on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        SendNetAsk(packet.data(), int(packet.size()));
        ASSERT_TRUE(server.waitForBytes(round * packet.size(), kPatienceSeconds)) << "round " << round;
    }
    EXPECT_TRUE(testing_support::waitFor([&] { return netThreadWaits().woken > before.woken; }, kPatienceSeconds))
        << "woken by its wake-up";
    EXPECT_EQ(netThreadWaits().timedOut, before.timedOut) << "no wait ended on its time-out";
}

TEST_F(NetThread, AnIdleThreadSleepsWithoutWakingUp)
{
    ScriptedServer server;
    AddServerInfo("127.0.0.1", server.port());
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    ASSERT_TRUE(server.waitForAccepts(1, kPatienceSeconds));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long before = testing_support::threadWakeups("qel-market");
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(testing_support::threadWakeups("qel-market") - before, 1);
}

TEST_F(NetThread, AStopEndsTheThreadAtOnceFromAnyWait)
{
    using Wait = testing_support::StopDuring;
    for (auto [state, wait] : testing_support::kStopCases) {
        SCOPED_TRACE(state);
        recorder.reset();
        ClearServerInfo();
        // Pauses and time-outs far longer than the test waits: only a wake-up ends them in time.
        const int never = 20 * testing_support::kPatienceMs;
        setNetPacing(NetPacing { never, never, never / 1000, never });
        ScriptedServer server;  // the market server, or a proxy that never answers
        testing_support::StalledListener stalled;
        const uint16_t port = wait == Wait::Pause ? testing_support::closedLoopbackPort()
            : wait == Wait::Connect              ? stalled.port()
                                                 : server.port();
        if (wait == Wait::Handshake)
            setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
        AddServerInfo("127.0.0.1", port);
        ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
        unsetenv("http_proxy");
        if (wait == Wait::Idle || wait == Wait::Handshake) {
            ASSERT_TRUE(server.waitForAccepts(1, kPatienceSeconds));
        }
        // Time for the thread to be in the wait; a stop before it must end the thread too.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EndInstance();
        ASSERT_TRUE(WaitEndInstance(testing_support::kPatienceMs));
        EXPECT_EQ(getThreadStatus(), 0);
        EXPECT_EQ(getServerPort(), 0) << "the context is gone";
        EXPECT_TRUE(recorder.codesSeen().empty()) << "an ending thread reports nothing";
    }
}

namespace {

TEST(NetRedial, WaitsDoubleFromOneSecondUpToSixteen)
{
    const NetPacing pacing {};
    const std::pair<int, int> cases[] = { { 0, 0 },     { 1, 1000 },   { 2, 2000 },   { 3, 4000 },
                                          { 4, 8000 },  { 5, 16000 },  { 6, 16000 },  { 1000, 16000 } };
    for (auto [failures, wait] : cases)
        EXPECT_EQ(redialDelayMs(failures, pacing), wait) << failures;
}

// The most dials the back-off lets a thread make within a span from its first: each waits at
// least the pause its failures call for (less a millisecond of rounding); a slow machine only
// dials fewer.
int mostDialsWithin(std::chrono::steady_clock::duration span, const NetPacing& pacing)
{
    const auto spanMs = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
    int dials = 1;
    for (int64_t at = 0, failures = 1;; ++failures, ++dials) {
        at += redialDelayMs(int(failures), pacing) - 1;
        if (at > spanMs)
            return dials;
    }
}

// A server that accepts and closes at once, with the waits scaled down tenfold (0.1 s doubling to
// 1.6 s): over 1.5 s the thread dials a handful of times, where it dialled without pause before;
// once the server answers, the next packet goes out and its answer comes back, and whoever hears
// that answer finds the failures forgotten.
TEST_F(NetThread, ConnectionsClosedUnheardBackOffAndAServerBackIsReached)
{
    const NetPacing pacing { .redialFirstMs = 100, .redialMostMs = 1600 };
    setNetPacing(pacing);
    ScriptedServer server;
    server.setCloseOnAccept(true);
    AddServerInfo("127.0.0.1", server.port());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    ASSERT_TRUE(server.waitForAccepts(2, kPatienceSeconds));
    ASSERT_TRUE(testing_support::waitFor([] { return netUnheardConnections() >= 2; }, kPatienceSeconds))
        << "two connections closed unheard are counted";
    // A span to watch the dials in; the verdict is measured against the time that passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const int accepts = server.acceptCount();
    const int most = mostDialsWithin(std::chrono::steady_clock::now() - start, pacing);
    EXPECT_LE(accepts, most) << "dialled without the back-off's pauses";
    EXPECT_EQ(getThreadStatus(), 1) << "the thread goes on dialling";

    server.setCloseOnAccept(false);
    server.setResponder(ScriptedServer::echoPackets());
    auto packet = bytesOf({ 0x7B, 0x9D, 0x08, 0, 0, 0, 0 });
    SendNetAsk(packet.data(), int(packet.size()));
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.bytes.size() >= packet.size(); }, kPatienceSeconds));
    EXPECT_EQ(recorder.bytesSeen(), packet);
    EXPECT_EQ(netUnheardConnections(), 0);
}

} // namespace
