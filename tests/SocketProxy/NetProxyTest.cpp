#include "tests/SocketProxy/NetRecorder.h"

#include "Core/Log.h"
#include "Socket/NetProxy.h"
#include "Socket/Socket.h"
#include "tests/Support/ScriptedServer.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace proxy_test {

} // namespace proxy_test

namespace {

using namespace proxy_test;
using Bytes = std::vector<uint8_t>;
using testing_support::kPatienceMs;
using testing_support::kPatienceSeconds;
using testing_support::ScriptedServer;

constexpr uint16_t kTargetPort = 4321;

Bytes bytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string text(const Bytes& data)
{
    return std::string(data.begin(), data.end());
}

// The socket thread against a scripted stand-in for the proxy.
class StubProxy : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearProxyEnvironment();
        NetPacing pacing;
        pacing.retryPauseMs = 10;
        // A stand-in on a busy machine may be slow: a case that wants a time-out sets its own.
        pacing.connectTimeoutSec = 2 * kPatienceMs / 1000;
        pacing.handshakeTimeoutMs = 2 * kPatienceMs;
        setNetPacing(pacing);
        NetRecorder::instance().reset();
    }
    void TearDown() override
    {
        EndInstance();
        EXPECT_TRUE(waitThreadEnd());
        setProxySettingsQuery({});
        setNetPacing(NetPacing {});
        clearProxyEnvironment();
    }

    void useProxy(fnd::plist::Value settings)
    {
        setProxySettingsQuery([settings] { return settings; });
    }
    void start(const char* target = "127.0.0.1")
    {
        ASSERT_EQ(InitialInstance(target, kTargetPort, &NetRecorder::callback, 1), 1);
    }
    // The CONNECT request as the proxy got it, once its blank line is in.
    std::string request(double seconds = kPatienceSeconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::string seen = text(proxy.received());
            if (size_t blank = seen.find("\r\n\r\n"); blank != std::string::npos)
                return seen.substr(0, blank + 4);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return {};
    }

    ScriptedServer proxy;
    NetRecorder& events { NetRecorder::instance() };
};

TEST_F(StubProxy, RequestTextOfBothForms)
{
    const std::string target = "127.0.0.1:" + std::to_string(kTargetPort);
    struct Case {
        bool authenticated;
        std::string expected;
    };
    const Case cases[] = {
        // The Host line names the tunnel's far end.
        { false, "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n" },
        { true, "CONNECT " + target + " HTTP/1.0\r\nProxy-Authorization: Basic dHJhZGVyOnMzY3JldA==\r\n\r\n" },
    };
    for (const Case& c : cases) {
        ScriptedServer stub;
        useProxy(httpProxy("127.0.0.1", stub.port(), c.authenticated, "trader", "s3cret"));
        start();
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatienceSeconds);
        std::string seen;
        while (seen.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            seen = text(stub.received());
        }
        EXPECT_EQ(seen, c.expected);
        EndInstance();
        ASSERT_TRUE(waitThreadEnd());
    }
}

TEST_F(StubProxy, SplitReplyOpensTheTunnelAndItsTailIsTheFirstData)
{
    useProxy(httpProxy("127.0.0.1", proxy.port()));
    start();
    const std::string connect = request();
    ASSERT_FALSE(connect.empty());
    // The blank line straddles the two writes.
    proxy.sendChunks(bytes("HTTP/1.1 200 OK\r\n\r\nEARLY"), 17, 50);
    ASSERT_TRUE(events.waitFor([&] { return events.bytes.size() >= 5; }));
    EXPECT_EQ(text(events.bytesSeen()), "EARLY");

    // Then the market protocol runs inside the tunnel as on a direct connection.
    const Bytes packet { 0x7B, 0xE8, 0x03, 0x00, 0x00, 0x01, 0x00, 0x2A };
    ASSERT_EQ(SendNetAsk(packet.data(), int(packet.size())), 1);
    ASSERT_TRUE(proxy.waitForBytes(connect.size() + packet.size(), kPatienceSeconds));
    const Bytes seen = proxy.received();
    EXPECT_EQ(Bytes(seen.begin() + long(connect.size()), seen.end()), packet);
    proxy.send(bytes("answer"));
    ASSERT_TRUE(events.waitFor([&] { return events.bytes.size() >= 11; }));
    EXPECT_EQ(text(events.bytesSeen()), "EARLYanswer");
    EXPECT_TRUE(events.codesSeen().empty());
    EXPECT_EQ(proxy.acceptCount(), 1);
}

TEST_F(StubProxy, RefusedOrBrokenHandshakesAreFailedAttemptsToldToNobody)
{
    struct Case {
        const char* name;
        std::string reply;
        bool close;
    };
    const Case cases[] = {
        { "407", "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n", false },
        { "four digits", "HTTP/1.1 2000 OK\r\n\r\n", false },
        { "not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false },
        { "head without end", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(5000, 'p'), false },
        { "closed before the blank line", "HTTP/1.1 200 OK\r\n", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.reset();
        ScriptedServer stub;
        useProxy(httpProxy("127.0.0.1", stub.port()));
        start();
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatienceSeconds);
        while (text(stub.received()).find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stub.send(bytes(c.reply));
        if (c.close) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            stub.closeConnection();
        }
        // One failed attempt like a refused connect: the proxy is dialled again after the pause.
        EXPECT_TRUE(stub.waitForAccepts(2, kPatienceSeconds));
        EXPECT_TRUE(events.codesSeen().empty()) << "nothing told per attempt";
        EXPECT_TRUE(events.bytesSeen().empty()) << "nothing of a refused reply is market data";
        EndInstance();
        ASSERT_TRUE(waitThreadEnd());
    }
}

// A proxy that takes the connection and never answers is hung: when the handshake's span has run
// out the attempts end, told as a server that does not answer, rather than nine more spans on.
TEST_F(StubProxy, SilentProxyIsToldAfterOneHandshakeAndNeverHoldsAnEndingThread)
{
    useProxy(httpProxy("127.0.0.1", proxy.port()));
    NetPacing pacing = netPacing();
    pacing.handshakeTimeoutMs = 300;
    setNetPacing(pacing);
    const auto began = std::chrono::steady_clock::now();
    start();
    ASSERT_FALSE(request().empty());
    EXPECT_TRUE(events.waitCode(NET_NOTIFY_DONOTCON));
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(pacing.handshakeTimeoutMs))
        << "not before the span ran out";
    EXPECT_TRUE(waitThreadEnd());
    EXPECT_EQ(events.codesSeen(), std::vector<uint32_t> { NET_NOTIFY_DONOTCON });
    EXPECT_EQ(proxy.acceptCount(), 1) << "dialled once";
    EXPECT_TRUE(events.bytesSeen().empty());

    // With a time-out far longer than the test waits, only ending the thread ends the wait.
    events.reset();
    pacing.handshakeTimeoutMs = 20 * kPatienceMs;
    setNetPacing(pacing);
    ScriptedServer silent;
    useProxy(httpProxy("127.0.0.1", silent.port()));
    start();
    ASSERT_TRUE(silent.waitForAccepts(1, kPatienceSeconds));
    // Time for the thread to be in the handshake's wait; a stop before it must end it too.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EndInstance();
    EXPECT_TRUE(waitThreadEnd());
    EXPECT_TRUE(events.codesSeen().empty()) << "an ending thread reports nothing";
}

TEST_F(StubProxy, UnreachableProxyIsToldOnceWhenTheAttemptsAreSpent)
{
    useProxy(httpProxy("127.0.0.1", testing_support::closedLoopbackPort()));
    start();
    EXPECT_TRUE(events.waitCode(NET_NOTIFY_PROXYFAIL));
    EXPECT_TRUE(waitThreadEnd());
    EXPECT_EQ(events.codesSeen(), std::vector<uint32_t> { NET_NOTIFY_PROXYFAIL });
    EXPECT_TRUE(events.bytesSeen().empty());
}

// With the system log on, the lines of each attempt show for the first run of failed attempts
// only, however many threads dial after it; without it, none.
TEST_F(StubProxy, AttemptLinesShowOnceForARunOfFailures)
{
    useProxy(httpProxy("127.0.0.1", testing_support::closedLoopbackPort()));
    auto threeRounds = [&] {
        testing::internal::CaptureStderr();
        for (int round = 0; round < 3; ++round) {
            events.reset();
            start();
            EXPECT_TRUE(events.waitCode(NET_NOTIFY_PROXYFAIL));
            EXPECT_TRUE(waitThreadEnd());
        }
        return testing::internal::GetCapturedStderr();
    };
    auto count = [](const std::string& text, const std::string& line) {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    base::log::setSystemEnabled(true);
    const std::string logged = threeRounds();
    base::log::setSystemEnabled(false);
    EXPECT_EQ(count(logged, "Connect Server use proxy"), 10u) << logged;
    EXPECT_EQ(count(logged, "keep failing"), 1u) << logged;

    setNetPacing(netPacing());  // a new run of failures
    const std::string quiet = threeRounds();
    EXPECT_EQ(count(quiet, "Connect Server use proxy"), 0u) << quiet;
    EXPECT_EQ(count(quiet, "connect proxy"), 0u) << quiet;
    EXPECT_EQ(count(quiet, "Thread begin"), 3u) << quiet;
}

TEST_F(StubProxy, TargetThatIsNoHostNameNeverReachesTheProxy)
{
    useProxy(httpProxy("127.0.0.1", proxy.port()));
    start("example.com:80 HTTP/1.1\r\nX-Injected: 1\r\n\r\nCONNECT evil");
    EXPECT_TRUE(events.waitCode(NET_NOTIFY_DONOTCON));
    EXPECT_EQ(proxy.acceptCount(), 0);
}

// The record comes from the platform's proxy settings each time a connection thread starts.
TEST_F(StubProxy, RecordFollowsThePlatformSettingsPerThread)
{
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
    start();
    EXPECT_EQ(getProxyType(), NET_PROXY_HTTP11);
    EXPECT_EQ(getProxyPort(), proxy.port());
    ASSERT_FALSE(request().empty());
    EndInstance();
    ASSERT_TRUE(waitThreadEnd());
    EXPECT_EQ(getProxyType(), NET_PROXY_NONE) << "the ending thread frees the record";

    clearProxyEnvironment();
    setenv("HTTP_PROXY", "127.0.0.1:3128", 1);
    setProxyInfo();
    EXPECT_EQ(getProxyType(), NET_PROXY_HTTP11);
    EXPECT_EQ(getProxyPort(), 3128);

    clearProxyEnvironment();
    setProxyInfo();
    EXPECT_EQ(getProxyType(), NET_PROXY_NONE);
}

TEST_F(StubProxy, SettingsThatNameNoUsableProxyLeaveConnectionsDirect)
{
    fnd::plist::Value disabled = httpProxy("127.0.0.1", 3128);
    disabled.set("HTTPEnable", 0);
    fnd::plist::Value badPort = httpProxy("127.0.0.1", 70000);
    const fnd::plist::Value cases[] = { fnd::plist::Value::makeDictionary(), disabled, httpProxy("", 3128), badPort,
                                        httpProxy(std::string(300, 'h'), 3128) };
    for (const fnd::plist::Value& settings : cases) {
        useProxy(settings);
        setProxyInfo();
        EXPECT_EQ(getProxyType(), NET_PROXY_NONE);
    }
    // One record at a time: a second is refused and the first stays.
    clearProxyInfo();
    EXPECT_EQ(AddProxyInfo("127.0.0.1", 3128, 0, "", "", NET_PROXY_HTTP11), 1);
    EXPECT_EQ(AddProxyInfo("127.0.0.2", 8080, 0, "", "", NET_PROXY_HTTP11), 0);
    EXPECT_EQ(getProxyPort(), 3128);
    clearProxyInfo();
}

} // namespace
