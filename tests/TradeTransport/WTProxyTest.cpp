/*
 * Drives the trade network layer through fake HTTP and SOCKS proxies on loopback sockets. A test
 * names the proxy in an environment variable, adds a server and starts the layer, then accepts the
 * dial, checks the handshake bytes and writes the proxy's answer by hand. After a granted
 * handshake the same socket carries trade bytes both ways, which proves the tunnel open. Failures
 * are judged by whether the proxy is dialled again and by the codes that Events collects. Server
 * list, proxy record and timing belong to the whole process, so tests with several cases stop the
 * layer and clear the list between them.
 */
#include "tests/TradeTransport/LoopbackPeer.h"

#include "Core/Log.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "tests/Support/FailingProxies.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace trade_test;

namespace {

// Building from integers keeps zero bytes, at which a plain C string would end, and allows values
// above 127: { 5, 255 } becomes the two bytes 05 FF.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(char(v));
    return out;
}

// The fake proxies below are the tunnel's far end too: after the handshake they speak for
// the trade server.
class WTProxyTest : public LayerTest {
protected:
    // The final 1 overwrites an earlier value, so each case of a table replaces the port of the
    // one before.
    void useProxy(const char* variable, const std::string& url) { setenv(variable, url.c_str(), 1); }
    std::string proxyAt(const std::string& scheme, const std::string& credentials = "")
    {
        return scheme + "://" + credentials + "127.0.0.1:" + std::to_string(proxy->port());
    }
    // Each case of a table gets its own proxy, so that no reconnect of an earlier case is taken
    // for the next one.
    void freshProxy() { proxy = std::make_unique<Listener>(); }
    // Ends the case: the thread first, so that closing the tunnel is not reported as a loss.
    void endCase(int& fd)
    {
        stopLayer();
        closeFd(fd);
        WT_ClearServerInfo();
    }
    // A failed ASSERT leaves only this helper; the test body goes on to its own check of the
    // accepted socket.
    void start(const char* server, int port)
    {
        ASSERT_EQ(1, WT_AddServerInfo(server, port));
        ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, events.callback(), 0));
    }
    // After a handshake: the client's bytes reach the tunnel and the tunnel's reach the client.
    void expectTunnel(int fd, const std::string& alreadyDelivered = "")
    {
        ASSERT_EQ(1, WT_SendNetAsk("ping", 4));
        EXPECT_EQ("ping", readExact(fd, 4));
        ASSERT_TRUE(writeAll(fd, "pong"));
        // Events gathers data from the start of the connection, so the wait is for the total:
        // after "HELLO" it is 5 + 4 = 9 bytes.
        ASSERT_TRUE(events.waitData(alreadyDelivered.size() + 4));
        EXPECT_EQ(alreadyDelivered + "pong", events.data());
    }

    // A refused handshake is one failed attempt, told to nobody: the proxy is dialled again.
    void expectDialledAgain(int& fd, Events& local, const std::string& what)
    {
        EXPECT_TRUE(waitClosed(fd, kPatienceMs)) << what;
        closeFd(fd);
        // fd is a reference, so the caller ends up owning the socket of the second dial and has to
        // close that one.
        fd = proxy->accept();
        EXPECT_GE(fd, 0) << what << ": not dialled again";
        EXPECT_TRUE(local.codes().empty()) << what;
    }

    std::unique_ptr<Listener> proxy { std::make_unique<Listener>() };
    Events events;
};

TEST(WTBase64, EncodesWithPadding)
{
    // One or two bytes left over are padded with two or one equals signs. The last case has bytes
    // above 127, which must not be sign-extended: FF FE FD splits into 63, 63, 59, 61, hence
    // "//79".
    const std::pair<const char*, const char*> cases[] = {
        { "", "" }, { "a", "YQ==" }, { "ab", "YWI=" }, { "abc", "YWJj" },
        { "user:pa:ss", "dXNlcjpwYTpzcw==" }, { "\xff\xfe\xfd", "//79" },
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(out, WT_Curl_base64_encode(in)) << in;
}

TEST_F(WTProxyTest, ProxyComesFromTheSystemSettings)
{
    // One variable is set per case, so its value alone decides. An address without a scheme counts
    // as HTTP and socks5h as SOCKS5, while a space in the host or an unknown scheme gives no proxy
    // at all.
    const std::pair<std::pair<const char*, const char*>, int> cases[] = {
        { { "http_proxy", "http://127.0.0.1:3128" }, WT_PROXY_HTTP },
        { { "HTTP_PROXY", "proxy.lan:8080" }, WT_PROXY_HTTP },
        { { "all_proxy", "socks4://127.0.0.1:1080" }, WT_PROXY_SOCKS4 },
        { { "all_proxy", "socks4a://127.0.0.1:1080" }, WT_PROXY_SOCKS4A },
        { { "ALL_PROXY", "socks5://u:p@127.0.0.1:1080" }, WT_PROXY_SOCKS5 },
        { { "all_proxy", "socks5h://127.0.0.1" }, WT_PROXY_SOCKS5 },
        { { "all_proxy", "http://127.0.0.1:3128" }, WT_PROXY_HTTP },
        { { "http_proxy", "http://bad host:3128" }, WT_PROXY_NONE },
        { { "all_proxy", "socks9://127.0.0.1:1080" }, WT_PROXY_NONE },
    };
    for (auto [variable, type] : cases) {
        clearProxyEnvironment();
        setenv(variable.first, variable.second, 1);
        WT_setProxyInfo();
        EXPECT_EQ(type, WT_getProxyType()) << variable.second;
    }
    clearProxyEnvironment();
    WT_setProxyInfo();
    EXPECT_EQ(WT_PROXY_NONE, WT_getProxyType());

    // A record made by hand stays until cleared.
    EXPECT_EQ(1, WT_AddProxyInfo("127.0.0.1", 1080, 0, "", "", WT_PROXY_SOCKS5));
    // A second add returns 0 and leaves the SOCKS5 record in place instead of replacing it.
    EXPECT_EQ(0, WT_AddProxyInfo("127.0.0.1", 3128, 0, "", "", WT_PROXY_HTTP));
    EXPECT_EQ(WT_PROXY_SOCKS5, WT_getProxyType());
    WT_clearProxyInfo();
    EXPECT_EQ(WT_PROXY_NONE, WT_getProxyType());
}

TEST_F(WTProxyTest, HttpConnectNamesTheTradeServerOnBothLines)
{
    useProxy("http_proxy", proxyAt("http"));
    start("127.0.0.1", 4321);
    int fd = proxy->accept();
    ASSERT_GE(fd, 0);
    EXPECT_EQ("CONNECT 127.0.0.1:4321 HTTP/1.1\r\nHost: 127.0.0.1:4321\r\n\r\n", readUntil(fd, "\r\n\r\n"));
    // The reply arrives in two pieces, the second carrying the first trade bytes.
    ASSERT_TRUE(writeAll(fd, "HTTP/1.1 200 Connection established\r\n"));
    // The pause makes it likely that the client reads the header in two parts, so it has to keep
    // the first until the blank line arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Whatever follows the blank line already belongs to the trade stream and must be delivered,
    // not dropped with the header.
    ASSERT_TRUE(writeAll(fd, "Proxy-agent: test\r\n\r\nHELLO"));
    ASSERT_TRUE(events.waitData(5));
    EXPECT_EQ("HELLO", events.data());
    expectTunnel(fd, "HELLO");
    EXPECT_TRUE(events.codes().empty());
    closeFd(fd);
}

TEST_F(WTProxyTest, HttpConnectWithBasicAuthorisation)
{
    useProxy("http_proxy", proxyAt("http", "user:pa%3Ass@"));
    start("trade.example", 7001);
    int fd = proxy->accept();
    ASSERT_GE(fd, 0);
    // With credentials the request is HTTP/1.0 and has no Host line. The escape %3A is decoded
    // first, so what gets encoded is user:pa:ss. The server name is passed on as it stands,
    // without being resolved here.
    EXPECT_EQ("CONNECT trade.example:7001 HTTP/1.0\r\nProxy-Authorization: Basic dXNlcjpwYTpzcw==\r\n\r\n",
              readUntil(fd, "\r\n\r\n"));
    ASSERT_TRUE(writeAll(fd, "HTTP/1.1 200 OK\r\n\r\n"));
    expectTunnel(fd);
    closeFd(fd);
}

TEST_F(WTProxyTest, HttpProxyRepliesOtherThan200AreRefusals)
{
    // The status has to be exactly 200 behind an HTTP/1.x version. The reason text may be missing,
    // but 2000 is refused although it begins with 200, and so is HTTP/2.0.
    const std::pair<const char*, bool> cases[] = {
        { "HTTP/1.0 200 Connection established\r\n\r\n", true },
        { "HTTP/1.1 200\r\n\r\n", true },
        { "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n", false },
        { "HTTP/1.1 403 Forbidden\r\n\r\n", false },
        { "HTTP/1.1 2000 OK\r\n\r\n", false },
        { "HTTP/2.0 200 OK\r\n\r\n", false },
        { "SSH-2.0-OpenSSH\r\n\r\n", false },
    };
    for (auto [reply, accepted] : cases) {
        freshProxy();
        useProxy("http_proxy", proxyAt("http"));
        // Each case has its own Events, so codes cannot leak into the next one. The layer calls
        // back into it, so it must be stopped before the loop body ends; endCase() does that.
        Events local;
        ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", 4321));
        ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, local.callback(), 0));
        int fd = proxy->accept();
        ASSERT_GE(fd, 0);
        readUntil(fd, "\r\n\r\n");
        ASSERT_TRUE(writeAll(fd, reply));
        if (accepted) {
            ASSERT_EQ(1, WT_SendNetAsk("ok", 2));
            EXPECT_EQ("ok", readExact(fd, 2)) << reply;
        } else {
            expectDialledAgain(fd, local, reply);
        }
        endCase(fd);
        // Checked after the shutdown as well: a stop that was asked for must not be told as a lost
        // connection.
        EXPECT_TRUE(local.codes().empty()) << reply;
    }
}

// A proxy that is down, refuses the tunnel or hangs up is dialled as a refused trade server is:
// once per attempt, the pause between, nothing told or printed per attempt, and one code when the
// attempts are spent (3 when the proxy itself could not be reached).
TEST_F(WTProxyTest, FailingProxyIsDialledAtTheDirectPace)
{
    using testing_support::FailingProxy;
    static_assert(WT_NET_NOTIFY_PROXYFAIL == 3 && WT_NET_NOTIFY_DONOTCON == 1);
    constexpr int kAttempts = 6;
    constexpr int kPauseMs = 40;
    for (const auto& c : testing_support::kFailingProxies) {
        SCOPED_TRACE(c.name);
        WT_Timing timing = fastTiming();
        timing.connectAttempts = kAttempts;
        timing.retryDelayMs = kPauseMs;
        WT_setTiming(timing);
        freshProxy();
        // Down: the kernel refuses the dials; the code at the end tells the attempts were spent.
        const int port = c.proxy == FailingProxy::Down ? unusedPort() : proxy->port();
        useProxy("http_proxy", "http://127.0.0.1:" + std::to_string(port));
        std::atomic<int> dials { 0 };
        // When the proxy is down this starts as false, so the peer thread ends at once and never
        // accepts.
        std::atomic<bool> serving { c.proxy != FailingProxy::Down };
        std::thread peer([&] {
            while (serving.load()) {
                // The short limit lets the thread look at the serving flag again when nobody
                // dials; without it the join below could hang.
                int fd = proxy->accept(50);
                if (fd < 0)
                    continue;
                ++dials;
                // The 502 goes out only after the whole request has been read; a proxy that merely
                // hangs up skips this and closes straight away.
                if (c.proxy == FailingProxy::Refuses502 && !readUntil(fd, "\r\n\r\n").empty())
                    writeAll(fd, testing_support::kBadGateway);
                closeFd(fd);
            }
        });
        Events local;
        // Capture starts before the layer does and is read only after stopLayer(), so the output
        // of the whole run is in it.
        testing::internal::CaptureStderr();
        const auto began = std::chrono::steady_clock::now();
        ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", 4321));
        ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, local.callback(), 0));
        EXPECT_TRUE(local.waitCode(c.code));
        const auto elapsed = std::chrono::steady_clock::now() - began;
        stopLayer();
        const std::string printed = testing::internal::GetCapturedStderr();
        // The peer thread uses proxy, dials and serving by reference, so it must be joined before
        // they go out of scope or are replaced.
        serving = false;
        peer.join();
        WT_ClearServerInfo();

        // waitCode() is content with the code turning up; comparing the whole list shows that it
        // came once and alone.
        EXPECT_EQ(std::vector<int> { c.code }, local.codes());
        // Nobody listens when the proxy is down, so there are no accepted dials to count.
        if (c.proxy != FailingProxy::Down) {
            EXPECT_EQ(kAttempts, dials.load());
        }
        // Six attempts have five pauses between them, so at least 5 * 40 = 200 ms must pass. There
        // is no upper bound, as a busy machine may take longer.
        EXPECT_GE(elapsed, std::chrono::milliseconds((kAttempts - 1) * kPauseMs)) << "a pause after each attempt";
        EXPECT_EQ(printed.find("WT_Connect Server use proxy"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("WT_ConnectProxyServer"), std::string::npos) << printed;
        // The size limit also catches repeated lines whose wording differs from the two above.
        EXPECT_LT(printed.size(), 1000u) << printed;
    }
}

// With the system log on, the lines of each attempt show for the first ten of a run of failed
// attempts only, however many threads dial after it.
TEST_F(WTProxyTest, AttemptLinesShowOnceForARunOfFailures)
{
    // Nothing listens on this port, so each dial fails without a proxy thread to serve it.
    useProxy("http_proxy", "http://127.0.0.1:" + std::to_string(unusedPort()));
    base::log::setSystemEnabled(true);
    testing::internal::CaptureStderr();
    for (int round = 0; round < 4; ++round) {
        Events local;
        ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", 4321));
        ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, local.callback(), 0));
        // Waiting for the final code lets a round use up its attempts before the layer is stopped.
        EXPECT_TRUE(local.waitCode(WT_NET_NOTIFY_PROXYFAIL));
        stopLayer();
        WT_ClearServerInfo();
    }
    const std::string logged = testing::internal::GetCapturedStderr();
    // The switch is global, so it is put back before the checks.
    base::log::setSystemEnabled(false);
    auto count = [&](const std::string& line) {
        size_t n = 0;
        for (size_t at = logged.find(line); at != std::string::npos; at = logged.find(line, at + 1))
            ++n;
        return n;
    };
    // Ten is the total over all four rounds, not per round: the tally of failures has to survive
    // stopping and starting the layer.
    EXPECT_EQ(count("WT_Connect Server use proxy"), 10u) << logged;
    EXPECT_EQ(count("keep failing"), 1u) << logged;
}

TEST_F(WTProxyTest, EndInstanceStopsAHandshakeThatNeverAnswers)
{
    WT_Timing timing = fastTiming();
    // A span of 60 seconds keeps the timeout out of play, so the thread's end is owed to
    // WT_EndInstance().
    timing.handshakeTimeoutMs = 60000;
    WT_setTiming(timing);
    useProxy("http_proxy", proxyAt("http"));
    start("127.0.0.1", 4321);
    int fd = proxy->accept();
    ASSERT_GE(fd, 0);
    // Once the whole request is here, the client has nothing left to do but wait for the answer.
    readUntil(fd, "\r\n\r\n");
    WT_EndInstance();
    // The server address becomes empty when the network thread has ended, so it is polled as the
    // sign of that.
    EXPECT_TRUE(waitFor([] { return WT_getServerAddr().empty(); }));
    EXPECT_TRUE(events.codes().empty());
    closeFd(fd);
}

// A proxy that takes the connection and never answers is hung: when the handshake's span has run
// out the thread ends, told as a server that does not answer, even with an instruction waiting
// that would otherwise keep it dialling; the proxy is dialled once.
TEST_F(WTProxyTest, HungProxyIsToldAfterOneHandshake)
{
    for (const char* scheme : { "http", "socks5" }) {
        SCOPED_TRACE(scheme);
        WT_Timing timing = fastTiming();
        timing.handshakeTimeoutMs = 200;
        WT_setTiming(timing);
        freshProxy();
        useProxy(std::string(scheme) == "http" ? "http_proxy" : "all_proxy", proxyAt(scheme));
        Events local;
        const auto began = std::chrono::steady_clock::now();
        ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", 4321));
        ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, local.callback(), 0));
        ASSERT_EQ(1, WT_SendNetAsk("ping", 4, 7, nullptr, true));
        int fd = proxy->accept();
        // The socket stays open and silent until the code has come. Closing it now would be a
        // hang-up, which counts as a failed attempt and is dialled again.
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(local.waitCode(WT_NET_NOTIFY_DONOTCON));
        // The layer counts whole milliseconds: its span may end up to one before the exact one.
        EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(timing.handshakeTimeoutMs - 1))
            << "not before the span ran out";
        EXPECT_TRUE(waitFor([] { return WT_getServerAddr().empty(); })) << "the thread ended";
        EXPECT_EQ(std::vector<int> { WT_NET_NOTIFY_DONOTCON }, local.codes());
        // A negative result after 100 ms means that no second dial is waiting.
        EXPECT_LT(proxy->accept(100), 0) << "dialled once";
        closeFd(fd);
        stopLayer();
        WT_ClearServerInfo();
        // Otherwise http_proxy from the first round would still be set beside all_proxy in the
        // second.
        clearProxyEnvironment();
    }
}

TEST_F(WTProxyTest, HandshakeTimesOut)
{
    WT_Timing timing = fastTiming();
    timing.handshakeTimeoutMs = 100;
    // With one attempt allowed, the end of the span is also the end of the attempts, and still
    // only a single code may be told.
    timing.connectAttempts = 1;
    WT_setTiming(timing);
    useProxy("all_proxy", proxyAt("socks5"));
    start("127.0.0.1", 4321);
    int fd = proxy->accept();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(events.waitCode(WT_NET_NOTIFY_DONOTCON));
    EXPECT_EQ(std::vector<int> { WT_NET_NOTIFY_DONOTCON }, events.codes());
    closeFd(fd);
}

TEST_F(WTProxyTest, Socks4SendsTheAddressOfADottedServer)
{
    useProxy("all_proxy", proxyAt("socks4"));
    // The two bytes of this port differ, so a wrong byte order would show in the request.
    start("127.0.0.1", 0x1234);
    int fd = proxy->accept();
    ASSERT_GE(fd, 0);
    // Version 4, command 1 to connect, the port with its high byte first, the four address bytes,
    // and a zero that closes an empty user name: nine bytes in all.
    EXPECT_EQ(bytes({ 4, 1, 0x12, 0x34, 127, 0, 0, 1, 0 }), readExact(fd, 9));
    // Trade bytes may follow the 8-byte reply at once.
    ASSERT_TRUE(writeAll(fd, bytes({ 0, 90, 0x12, 0x34, 127, 0, 0, 1 }) + "DATA"));
    ASSERT_TRUE(events.waitData(4));
    expectTunnel(fd, "DATA");
    closeFd(fd);
}

TEST_F(WTProxyTest, Socks4ResolvesAHostNameItself)
{
    useProxy("all_proxy", proxyAt("socks4"));
    start("localhost", 80);
    int fd = proxy->accept();
    ASSERT_GE(fd, 0);
    // Plain SOCKS4 can carry only an address, so the client looks localhost up itself and sends
    // 127.0.0.1.
    EXPECT_EQ(bytes({ 4, 1, 0, 80, 127, 0, 0, 1, 0 }), readExact(fd, 9));
    // The port and address of the reply are zero here; status 90 alone grants the tunnel.
    ASSERT_TRUE(writeAll(fd, bytes({ 0, 90, 0, 0, 0, 0, 0, 0 })));
    expectTunnel(fd);
    closeFd(fd);
}

TEST_F(WTProxyTest, Socks4aHandsTheWholeHostNameOn)
{
    const std::string host = "a-rather-long-trade-server-name.broker.example";
    useProxy("all_proxy", proxyAt("socks4a"));
    start(host.c_str(), 7001);
    int fd = proxy->accept();
    ASSERT_GE(fd, 0);
    std::string expected = bytes({ 4, 1, 0x1B, 0x59, 0, 0, 0, 1, 0 }) + host + bytes({ 0 });
    EXPECT_EQ(expected, readExact(fd, expected.size()));
    ASSERT_TRUE(writeAll(fd, bytes({ 0, 90, 0, 0, 0, 0, 0, 0 })));
    expectTunnel(fd);
    closeFd(fd);
}

TEST_F(WTProxyTest, Socks4RefusalIsAFailedAttempt)
{
    for (int status : { 91, 92, 93 }) {
        freshProxy();
        Events local;
        useProxy("all_proxy", proxyAt("socks4"));
        ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", 4321));
        ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, local.callback(), 0));
        int fd = proxy->accept();
        ASSERT_GE(fd, 0);
        // The full nine-byte request is taken first, so the refusal answers a finished request.
        readExact(fd, 9);
        ASSERT_TRUE(writeAll(fd, bytes({ 0, status, 0, 0, 0, 0, 0, 0 })));
        expectDialledAgain(fd, local, std::to_string(status));
        endCase(fd);
    }
}

TEST_F(WTProxyTest, Socks5WithoutAuthenticationAsksForTheHostName)
{
    useProxy("all_proxy", proxyAt("socks5"));
    start("localhost", 7001);
    int fd = proxy->accept();
    ASSERT_GE(fd, 0);
    // Without credentials a single method is offered, number 0, which means no authentication.
    EXPECT_EQ(bytes({ 5, 1, 0 }), readExact(fd, 3));
    ASSERT_TRUE(writeAll(fd, bytes({ 5, 0 })));
    // Address type 3 is a name with its length in front, so the proxy does the lookup: 4 + 1 + 9 +
    // 2 = 16 bytes.
    EXPECT_EQ(bytes({ 5, 1, 0, 3, 9 }) + "localhost" + bytes({ 0x1B, 0x59 }), readExact(fd, 16));
    // The bound address is a name and arrives in two pieces; trade bytes follow it.
    ASSERT_TRUE(writeAll(fd, bytes({ 5, 0, 0, 3, 9 }) + "loca"));
    // The cut falls inside the name. From the length 9 the client has to work out that five
    // letters and two port bytes are still to come, and that trade data starts only after them.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(writeAll(fd, "lhost" + bytes({ 0x1B, 0x59 }) + "TRADE"));
    ASSERT_TRUE(events.waitData(5));
    expectTunnel(fd, "TRADE");
    closeFd(fd);
}

TEST_F(WTProxyTest, Socks5WithUserNameAndPassword)
{
    useProxy("all_proxy", proxyAt("socks5", "alice:s%40cret@"));
    start("127.0.0.1", 7001);
    int fd = proxy->accept();
    ASSERT_GE(fd, 0);
    // With credentials two methods are offered, password (2) ahead of none (0).
    EXPECT_EQ(bytes({ 5, 2, 2, 0 }), readExact(fd, 4));
    ASSERT_TRUE(writeAll(fd, bytes({ 5, 2 })));
    // The password exchange has its own version, 1, and a length before each field. The escape %40
    // is decoded before counting, so "s@cret" has length 6 and the message is 1 + 1 + 5 + 1 + 6 =
    // 14 bytes.
    EXPECT_EQ(bytes({ 1, 5 }) + "alice" + bytes({ 6 }) + "s@cret", readExact(fd, 14));
    ASSERT_TRUE(writeAll(fd, bytes({ 1, 0 })));
    // A dotted server goes out as address type 1 with four raw bytes, not as a name.
    EXPECT_EQ(bytes({ 5, 1, 0, 1, 127, 0, 0, 1, 0x1B, 0x59 }), readExact(fd, 10));
    // An IPv6 bound address: 16 bytes and the port.
    std::string reply = bytes({ 5, 0, 0, 4 }) + std::string(15, '\0') + bytes({ 1, 0x1B, 0x59 });
    // The reply is 4 + 16 + 2 = 22 bytes. If the client took it for the shorter IPv4 form, the
    // rest would turn up in front of "pong".
    ASSERT_TRUE(writeAll(fd, reply));
    expectTunnel(fd);
    closeFd(fd);
}

TEST_F(WTProxyTest, Socks5AcceptsNoAuthenticationEvenWhenOfferingCredentials)
{
    useProxy("all_proxy", proxyAt("socks5", "alice:secret@"));
    start("127.0.0.1", 7001);
    int fd = proxy->accept();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(bytes({ 5, 2, 2, 0 }), readExact(fd, 4));
    ASSERT_TRUE(writeAll(fd, bytes({ 5, 0 })));
    // The proxy chose method 0, so the password exchange is skipped and the very next bytes must
    // be the connect request.
    EXPECT_EQ(bytes({ 5, 1, 0, 1, 127, 0, 0, 1, 0x1B, 0x59 }), readExact(fd, 10));
    // The bound port 0x3039 is 12345, not the server's 7001; the tunnel opens all the same.
    ASSERT_TRUE(writeAll(fd, bytes({ 5, 0, 0, 1, 127, 0, 0, 1, 0x30, 0x39 })));
    expectTunnel(fd);
    closeFd(fd);
}

TEST_F(WTProxyTest, Socks5FailuresAreFailedAttempts)
{
    // One case is a script of the proxy's answers, played in order until an empty one; at that
    // point the client is expected to have hung up.
    struct Case {
        const char* name;
        const char* credentials;
        std::string methodReply;
        std::string authReply;    // empty: no exchange expected
        std::string connectReply; // empty: the client gives up before its request
    };
    // The second case picks a method that the client never offered. The last one reports success
    // but with address type 9, whose length is undefined, so the end of the reply cannot be found.
    const Case cases[] = {
        { "no acceptable method", "", bytes({ 5, 255 }), "", "" },
        { "wants a password we lack", "", bytes({ 5, 2 }), "", "" },
        { "wrong version", "", bytes({ 4, 0 }), "", "" },
        { "password refused", "alice:wrong@", bytes({ 5, 2 }), bytes({ 1, 1 }), "" },
        { "connection refused", "", bytes({ 5, 0 }), "", bytes({ 5, 5, 0, 1, 0, 0, 0, 0, 0, 0 }) },
        { "not allowed", "", bytes({ 5, 0 }), "", bytes({ 5, 2, 0, 1, 0, 0, 0, 0, 0, 0 }) },
        { "bad address type", "", bytes({ 5, 0 }), "", bytes({ 5, 0, 0, 9, 0, 0, 0, 0, 0, 0 }) },
    };
    for (const Case& c : cases) {
        freshProxy();
        Events local;
        useProxy("all_proxy", proxyAt("socks5", c.credentials));
        ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", 4321));
        ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, local.callback(), 0));
        int fd = proxy->accept();
        ASSERT_GE(fd, 0);
        // The greeting is { 5, 2, 2, 0 } with credentials and { 5, 1, 0 } without.
        readExact(fd, *c.credentials ? 4 : 3);
        writeAll(fd, c.methodReply);
        if (!c.authReply.empty()) {
            // Version and name length, "alice", password length, "wrong": 13 bytes. Other
            // credentials in the table would need another count.
            readExact(fd, 2 + 5 + 1 + 5);
            writeAll(fd, c.authReply);
        }
        if (!c.connectReply.empty()) {
            readExact(fd, 10);
            writeAll(fd, c.connectReply);
        }
        // Whatever the stage of the failure, the outcome is the same: the client closes, dials
        // again and tells nobody.
        expectDialledAgain(fd, local, c.name);
        endCase(fd);
    }
}

} // namespace
