#include "tests/SocketProxy/NetRecorder.h"

#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/NetProxy.h"
#include "Socket/Socket.h"
#include "tests/Support/KlineServerThread.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/Patience.h"
#include "tests/Support/ProxyProcess.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace proxy_test;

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
        EXPECT_EQ(engine.nNetWorkStatus, 0);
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
    EXPECT_TRUE(events.waitCode(NET_NOTIFY_CONLOST));
    EXPECT_TRUE(events.bytesSeen().empty());
}

} // namespace
