#include "tests/SocketProxy/AlertsShown.h"
#include "tests/SocketProxy/NetRecorder.h"

#include "Core/RunLoop.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/NetworkAlert.h"
#include "Socket/NetProxy.h"
#include "Socket/Socket.h"
#include "tests/Support/FailingProxies.h"
#include "tests/Support/KlineServerThread.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/Patience.h"
#include "tests/Support/ProxyProcess.h"
#include "tests/Support/ScriptedServer.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace {

using namespace proxy_test;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The engine on the main loop reaches qel-sim's market server (on a thread of the test) through
// a tinyproxy on loopback that the system's proxy setting (http_proxy) names.
class ProxyEndToEnd : public ::testing::Test, protected testing_support::KlineServerThread {
protected:
    void SetUp() override
    {
        clearProxyEnvironment();
        setProxySettingsQuery({});
        NetRecorder::instance().reset();
        ASSERT_TRUE(start());
        ClearServerInfo();
        ASSERT_EQ(AddServerInfo("127.0.0.1", port()), 1);
    }
    void TearDown() override
    {
        EXPECT_TRUE(testing_support::endNetThread());
        DataEngine::setReceivingEngine(nullptr);
        stop();
        ClearServerInfo();
        base::RunLoop::main().reset();
        proxy.stop();
        clearProxyEnvironment();
    }

    // False without tinyproxy (the test is skipped) or when it did not come up (a failure).
    bool startProxy(const std::string& user = "", const std::string& password = "")
    {
        bool started = false;
        if (testing_support::startTinyproxy(proxy, { folder.path(), proxyPort, user, password }, started).empty())
            return false;
        EXPECT_TRUE(started) << fileText(folder.file("tinyproxy.out"));
        return started;
    }
    void setSystemProxy(const std::string& credentials = "")
    {
        setenv("http_proxy", ("http://" + credentials + "127.0.0.1:" + std::to_string(proxyPort)).c_str(), 1);
    }

    // Day bars asked for by the engine, answered by the market server through the tunnel.
    void expectKlinesThroughTheProxy()
    {
        DataEngine engine;
        engine.bInitStatus = false;
        DataEngine::setReceivingEngine(&engine);
        const std::string code = market.security(stock).code;
        engine.requestKline(code.c_str(), 7, 0, 100);
        EXPECT_EQ(getProxyType(), NET_PROXY_HTTP11);
        EXPECT_EQ(getProxyPort(), proxyPort);
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return engine.stk_kline.size() >= 100; },
                                                testing_support::kPatienceSeconds));
        EXPECT_EQ(engine.stk_kline.back().date, market.tradingDay());
        EXPECT_EQ(engine.stk_kline.back().close, market.quote(stock).last);
        EXPECT_EQ(engine.health().nNetWorkStatus, 0);
        // The proxy, not the client, opened the connection to the market server.
        const std::string log = fileText(folder.file("tinyproxy.log"));
        EXPECT_NE(log.find("127.0.0.1:" + std::to_string(port())), std::string::npos) << log;
        EXPECT_TRUE(testing_support::endNetThread());
        DataEngine::setReceivingEngine(nullptr);
    }

    testing_support::TempDir folder;
    int proxyPort { testing_support::closedLoopbackPort() };
    testing_support::ProxyProcess proxy;
};

TEST_F(ProxyEndToEnd, OpenTinyproxy)
{
    if (!startProxy())
        GTEST_SKIP() << "no tinyproxy";
    setSystemProxy();
    expectKlinesThroughTheProxy();
}

TEST_F(ProxyEndToEnd, TinyproxyWithBasicAuthorisationAndNothingSecretLogged)
{
    if (!startProxy("trader", "s3cret"))
        GTEST_SKIP() << "no tinyproxy";
    setSystemProxy("trader:s3cret@");
    testing::internal::CaptureStderr();
    expectKlinesThroughTheProxy();
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find("s3cret"), std::string::npos);
    EXPECT_EQ(logged.find("dHJhZGVyOnMzY3JldA"), std::string::npos);
    EXPECT_NE(logged.find("proxy 127.0.0.1"), std::string::npos) << "the proxy in use is logged";
}

TEST_F(ProxyEndToEnd, TinyproxyRefusesAWrongPassword)
{
    if (!startProxy("trader", "s3cret"))
        GTEST_SKIP() << "no tinyproxy";
    setSystemProxy("trader:wrong@");
    NetRecorder& events = NetRecorder::instance();
    ASSERT_EQ(InitialInstance(nullptr, 0, &NetRecorder::callback, 0), 1);
    // Each refusal is a failed attempt; the thread ends once they are spent, telling it once.
    EXPECT_TRUE(events.waitCode(NET_NOTIFY_DONOTCON));
    EXPECT_EQ(events.codesSeen(), std::vector<uint32_t> { NET_NOTIFY_DONOTCON });
    EXPECT_TRUE(events.bytesSeen().empty());
}

// A proxy that is down, refuses the tunnel or hangs up, met at start-up, where the engine starts
// a new socket thread after each failure: the proxy is dialled at a direct dial's pace (one dial
// per attempt, the pause after each), the process idles between dials, nothing is printed per
// dial and the alert names the proxy only when it could not be reached.
TEST_F(ProxyEndToEnd, FailingProxyIsDialledAtTheDirectPace)
{
    using testing_support::FailingProxy;
    static_assert(NET_NOTIFY_PROXYFAIL == 3 && NET_NOTIFY_DONOTCON == 1);
    constexpr int kPauseMs = 40;
    constexpr int kDials = 25;
    // Every dial of the proxy asks its name first: the count of dials, whatever the proxy does.
    static std::atomic<int> dials;
    setNetResolver([](const std::string& host) {
        if (host == "proxy.test")
            ++dials;
        return std::vector<uint32_t> { htonl(INADDR_LOOPBACK) };
    });
    for (const auto& c : testing_support::kFailingProxies) {
        SCOPED_TRACE(c.name);
        testing_support::ScriptedServer stub;
        if (c.proxy == FailingProxy::Refuses502)
            stub.setResponder([](const uint8_t* data, size_t size, std::vector<uint8_t>& reply) -> size_t {
                const std::string seen(data, data + size);
                const size_t end = seen.find("\r\n\r\n");
                if (end == std::string::npos)
                    return 0;
                const std::string refusal = testing_support::kBadGateway;
                reply.insert(reply.end(), refusal.begin(), refusal.end());
                return end + 4;
            });
        stub.setCloseOnAccept(c.proxy == FailingProxy::HangsUp);
        const int port = c.proxy == FailingProxy::Down ? testing_support::closedLoopbackPort() : stub.port();
        setProxySettingsQuery([port] { return httpProxy("proxy.test", port); });
        NetPacing pacing;
        pacing.retryPauseMs = kPauseMs;
        setNetPacing(pacing);
        dials = 0;

        DataEngine engine;
        engine.bInitStatus = false;
        engine.bInit = true;
        DataEngine::setReceivingEngine(&engine);
        const std::string code = market.security(stock).code;
        engine.repeatStartupStep = [&] { engine.requestKline(code.c_str(), 7, 0, 100); };
        testing::internal::CaptureStderr();
        const double cpuBefore = cpuSeconds();
        const auto began = std::chrono::steady_clock::now();
        engine.requestKline(code.c_str(), 7, 0, 100);
        const bool dialled = base::RunLoop::main().runUntil([] { return dials.load() >= kDials; },
                                                            testing_support::kPatienceSeconds);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const double cpu = cpuSeconds() - cpuBefore;
        EXPECT_TRUE(testing_support::endNetThread());
        const std::string printed = testing::internal::GetCapturedStderr();
        engine.repeatStartupStep = nullptr;
        DataEngine::setReceivingEngine(nullptr);

        ASSERT_TRUE(dialled);
        EXPECT_GE(elapsed, (kDials - 1) * kPauseMs / 1000.0) << "a pause after each dial";
        EXPECT_LT(cpu, elapsed / 2) << "idle between dials";
        EXPECT_EQ(engine.health().nNetWorkStatus, c.code);
        EXPECT_EQ(printed.find("Connect Server use proxy"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("(error code"), std::string::npos) << printed;
        // The lines of each socket thread, one per ten dials.
        EXPECT_LT(printed.size(), size_t(800 * (kDials / 10 + 2))) << printed;
    }
    setNetResolver({});
    setNetPacing(NetPacing {});
}

// A proxy that takes every connection and never answers, met at start-up: each socket thread
// gives up on it when its one handshake has run out and tells it as a server that does not
// answer; the first such failure is counted, the second brings the alert. At the shipped pace
// that is two handshake spans after the first dial, well within half a minute.
TEST_F(ProxyEndToEnd, HungProxyBringsTheAlertAfterTwoHandshakes)
{
    testing_support::ScriptedServer hung;
    setProxySettingsQuery([port = hung.port()] { return httpProxy("127.0.0.1", port); });
    NetPacing pacing;
    pacing.handshakeTimeoutMs = 300;
    setNetPacing(pacing);

    DataEngine engine;
    engine.bInitStatus = false;
    engine.bInit = true;
    auto owned = std::make_unique<AlertsShown>();
    AlertsShown& alert = *owned;
    engine.setNetworkAlert(std::move(owned));
    DataEngine::setReceivingEngine(&engine);
    const std::string code = market.security(stock).code;
    engine.repeatStartupStep = [&] { engine.requestKline(code.c_str(), 7, 0, 100); };
    // Counted as the alert shows: the engine dials again at once after it.
    int dials = 0;
    std::chrono::steady_clock::duration elapsed {};
    const auto began = std::chrono::steady_clock::now();
    alert.shown = [&] {
        dials = hung.acceptCount();
        elapsed = std::chrono::steady_clock::now() - began;
    };
    engine.requestKline(code.c_str(), 7, 0, 100);
    const bool alerted = base::RunLoop::main().runUntil([&] { return alert.visible; }, testing_support::kPatienceSeconds);
    engine.repeatStartupStep = nullptr;
    EXPECT_TRUE(testing_support::endNetThread());
    DataEngine::setReceivingEngine(nullptr);
    setNetPacing(NetPacing {});

    ASSERT_TRUE(alerted);
    EXPECT_EQ(alert.messages, std::vector<std::string> { "似乎无法连接到服务器，正在尝试切换服务器，请检查网络是否畅通" });
    EXPECT_EQ(dials, 2) << "one handshake for each failure";
    EXPECT_GE(elapsed, std::chrono::milliseconds(2 * pacing.handshakeTimeoutMs)) << "each handshake ran its span out";
    EXPECT_EQ(engine.health().nNetWorkStatus, int(NET_NOTIFY_DONOTCON));
    // Only the handshakes were shortened: the rest of the road (the pause before the next dial, the
    // engine's next thread) ran at the shipped pace, and with shipped handshakes in their place
    // the alert still comes within half a minute of the first dial.
    const auto shipped = elapsed + dials * std::chrono::milliseconds(NetPacing {}.handshakeTimeoutMs - pacing.handshakeTimeoutMs);
    EXPECT_LT(shipped, std::chrono::seconds(30)) << "the alert of a hung proxy at the shipped pace";
}

} // namespace
