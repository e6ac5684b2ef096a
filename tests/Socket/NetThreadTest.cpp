#include "Socket/Socket.h"
#include "tests/Support/ScriptedServer.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/StopCases.h"
#include "tests/Support/ThreadWakeups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using testing_support::ScriptedServer;

namespace {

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
    ASSERT_TRUE(server.waitForBytes(first.size() + second.size(), 5));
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
    ASSERT_TRUE(server.waitForAccepts(1, 5));

    // Far more than the loopback buffers hold, so the send stops part way.
    std::vector<uint8_t> big(4 << 20);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i ^ (i >> 8) ^ (i >> 16));
    auto small = bytesOf({ 1, 2, 3 });
    SendNetAsk(big.data(), int(big.size()));
    SendNetAsk(small.data(), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.setReading(true);

    ASSERT_TRUE(server.waitForBytes(big.size() + 3, 20));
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
    ASSERT_TRUE(server.waitForAccepts(1, 5));
    server.closeConnection();
    ASSERT_TRUE(recorder.waitFor([] { return !recorder.codes.empty(); }));
    ASSERT_TRUE(server.waitForAccepts(2, 5));
    EXPECT_EQ(codeCount(NET_NOTIFY_CONLOST), 1u);
    EXPECT_EQ(getThreadStatus(), 1);

    // The new connection works.
    auto packet = bytesOf({ 0x7B, 0xD0, 0x07, 0, 0, 0, 0 });
    SendNetAsk(packet.data(), int(packet.size()));
    ASSERT_TRUE(server.waitForBytes(packet.size(), 5));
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
    // Two idle spans on the clock, not before; the loose upper bound is for a loaded machine.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(600));
    EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
    EXPECT_TRUE(waitThreadEnd());
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.codes, std::vector<uint32_t> { NET_NOTIFY_CONTIMEOUT });
    EXPECT_EQ(server.acceptCount(), 2);
}

TEST_F(NetThread, DataBetweenIdlePeriodsResetsTheStrikes)
{
    setNetPacing(NetPacing { .idleSpanMs = 600 });
    ScriptedServer server;
    AddServerInfo("127.0.0.1", server.port());
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    // Idle once (silent redial), then data on the second connection, then idle twice more.
    ASSERT_TRUE(server.waitForAccepts(2, 5));
    server.send(bytesOf({ 9 }));
    ASSERT_TRUE(recorder.waitFor([] { return !recorder.bytes.empty(); }));
    ASSERT_TRUE(recorder.waitFor([] { return !recorder.codes.empty(); }));
    EXPECT_EQ(server.acceptCount(), 3);
    EXPECT_EQ(codeCount(NET_NOTIFY_CONTIMEOUT), 1u);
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
    EXPECT_TRUE(server.waitForAccepts(1, 5));
    EXPECT_EQ(getServerAddr(), "quotes.example");
    EndInstance();
    ASSERT_TRUE(waitThreadEnd());

    // Longer than the old 23-character entries: held whole and looked up as given.
    const std::string longName = std::string(200, 'q') + ".quotes.example";
    ASSERT_EQ(AddServerInfo(longName.c_str(), server.port()), 1);
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    EXPECT_EQ(getServerAddr(), longName);
    EXPECT_EQ(getServerPort(), server.port());
    EXPECT_TRUE(server.waitForAccepts(2, 5));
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
    EXPECT_TRUE(server.waitForAccepts(1, 5));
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

TEST_F(NetThread, AQueuedPacketWakesTheWaitingThread)
{
    ScriptedServer server;
    AddServerInfo("127.0.0.1", server.port());
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    ASSERT_TRUE(server.waitForAccepts(1, 5));
    auto packet = bytesOf({ 0x7B, 0xD0, 0x07, 0, 0, 0, 0 });
    std::vector<std::chrono::steady_clock::duration> latencies;
    for (size_t round = 1; round <= 9; ++round) {
        // Long enough for the thread to be asleep in its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto queued = std::chrono::steady_clock::now();
        SendNetAsk(packet.data(), int(packet.size()));
        ASSERT_TRUE(server.waitForBytes(round * packet.size(), 5));
        latencies.push_back(std::chrono::steady_clock::now() - queued);
    }
    // Loose, for a loaded machine: a thread that polled its ring every 100 ms would take 50 ms
    // in the middle.
    std::sort(latencies.begin(), latencies.end());
    EXPECT_LT(latencies[latencies.size() / 2], std::chrono::milliseconds(25));
}

TEST_F(NetThread, AnIdleThreadSleepsWithoutWakingUp)
{
    ScriptedServer server;
    AddServerInfo("127.0.0.1", server.port());
    ASSERT_EQ(InitialInstance(nullptr, 0, record, 0), 1);
    ASSERT_TRUE(server.waitForAccepts(1, 5));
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
        // Long pauses and time-outs, so that only a wake-up can end them soon.
        setNetPacing(NetPacing { .retryPauseMs = 5000 });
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
            ASSERT_TRUE(server.waitForAccepts(1, 5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto asked = std::chrono::steady_clock::now();
        EndInstance();
        ASSERT_TRUE(WaitEndInstance(5000));
        // Far under the 5 s and 10 s waits, loose enough for a loaded 2-core machine.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1000));
        EXPECT_EQ(getThreadStatus(), 0);
        EXPECT_EQ(getServerPort(), 0) << "the context is gone";
        EXPECT_TRUE(recorder.codesSeen().empty()) << "an ending thread reports nothing";
    }
}
