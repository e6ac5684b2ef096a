/*
 * Sends a request and a reply between the trade socket layer and a loopback listener with
 * tinyproxy, danted or microsocks in between, or checks that a refused login is reported. A test
 * starts its proxy first, then points one proxy environment variable at it and starts the layer,
 * and then either exchanges data or waits for the failure notice. These steps share one proxy
 * port, one listening trade server and one event collector, and the layer is ended before the
 * proxy.
 */
#include "tests/TradeTransport/LoopbackPeer.h"

#include "Trade/DataProvider/WTNetAsk.h"
#include "tests/Support/ProxyProcess.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace trade_test;

namespace {

// The trade connection reaches a loopback trade server through a real proxy program.
class RealProxyTest : public LayerTest {
protected:
    void TearDown() override
    {
        // The layer goes first, so that the end of the proxy cannot reach it as a lost connection
        // and set off new attempts.
        LayerTest::TearDown();
        proxy.stop();
    }

    void startTinyproxy(bool basicAuth)
    {
        // The call's result is empty when the program is missing; started tells separately whether
        // an installed one came up.
        testing_support::TinyproxyConfig config { folder.path(), proxyPort, "", "" };
        if (basicAuth) {
            // Must agree with the credentials that the tests write into the proxy URL.
            config.user = "trader";
            config.password = "s3cret";
        }
        bool started = false;
        if (testing_support::startTinyproxy(proxy, config, started).empty())
            GTEST_SKIP() << "tinyproxy is not installed";
        ASSERT_TRUE(started);
    }

    void startDante()
    {
        std::string program = testing_support::findProgram("danted");
        if (program.empty())
            GTEST_SKIP() << "danted is not installed";
        std::ofstream config(folder.file("danted.conf"));
        config << "logoutput: stderr\n"
               << "internal: 127.0.0.1 port = " << proxyPort << "\n"
               << "external: 127.0.0.1\nclientmethod: none\nsocksmethod: none\n"
               << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
               << "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 protocol: tcp }\n";
        // Closing flushes the text to the file; danted reads it as it starts and could otherwise
        // see it cut short.
        config.close();
        ASSERT_TRUE(proxy.start({ program, "-f", folder.file("danted.conf"), "-N", "1", "-p", folder.file("danted.pid") },
                                proxyPort, folder.file("danted.out")));
    }

    // SOCKS5 with RFC 1929 user name and password.
    void startMicrosocks(const std::string& user, const std::string& password)
    {
        std::string program = testing_support::findProgram("microsocks");
        if (program.empty())
            GTEST_SKIP() << "microsocks is not installed";
        ASSERT_TRUE(proxy.start({ program, "-i", "127.0.0.1", "-p", std::to_string(proxyPort), "-u", user, "-P", password },
                                proxyPort, folder.file("microsocks.out")));
    }

    void startTrade(const std::string& proxyUrl, const char* variable)
    {
        // The variable has to be set before the layer starts, because the layer takes its proxy
        // from there. The server added below is the listener itself, not the proxy.
        setenv(variable, proxyUrl.c_str(), 1);
        ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", server.port()));
        ASSERT_EQ(1, WT_InitialInstance(nullptr, 0, events.callback(), 0));
    }

    void expectTunnel()
    {
        int fd = server.accept();
        ASSERT_GE(fd, 0);
        ASSERT_EQ(1, WT_SendNetAsk("request", 7));
        EXPECT_EQ("request", readExact(fd, 7));
        ASSERT_TRUE(writeAll(fd, "reply"));
        ASSERT_TRUE(events.waitData(5));
        EXPECT_EQ("reply", events.data());
        EXPECT_TRUE(events.codes().empty());
        // Stopped before the socket is closed, so the layer does not see the close as a lost
        // connection.
        stopLayer();
        closeFd(fd);
    }

    // credentials carries its own trailing @, so an omitted argument leaves a plain scheme, host
    // and port.
    std::string local(const std::string& scheme, const std::string& credentials = "")
    {
        return scheme + "://" + credentials + "127.0.0.1:" + std::to_string(proxyPort);
    }

    // Declared before proxy and so destroyed after it: the configuration and output files outlive
    // the process that uses them.
    testing_support::TempDir folder;
    int proxyPort { unusedPort() };
    testing_support::ProxyProcess proxy;
    Listener server;
    Events events;
};

TEST_F(RealProxyTest, TinyproxyOpen)
{
    startTinyproxy(false);
    startTrade(local("http"), "http_proxy");
    expectTunnel();
}

TEST_F(RealProxyTest, TinyproxyWithBasicAuthentication)
{
    startTinyproxy(true);
    startTrade(local("http", "trader:s3cret@"), "http_proxy");
    expectTunnel();
}

TEST_F(RealProxyTest, TinyproxyRefusesAWrongPassword)
{
    startTinyproxy(true);
    startTrade(local("http", "trader:wrong@"), "http_proxy");
    // Each refusal is a failed attempt, told once when the attempts are spent.
    EXPECT_TRUE(events.waitCode(WT_NET_NOTIFY_DONOTCON));
    EXPECT_EQ(std::vector<int> { WT_NET_NOTIFY_DONOTCON }, events.codes());
    // Nothing reaches the trade server, so the layer does not fall back to a direct connection
    // when the proxy refuses it.
    EXPECT_EQ(-1, server.accept(100));
}

TEST_F(RealProxyTest, DanteSocks5)
{
    startDante();
    startTrade(local("socks5"), "all_proxy");
    expectTunnel();
}

TEST_F(RealProxyTest, DanteSocks4)
{
    startDante();
    startTrade(local("socks4"), "all_proxy");
    expectTunnel();
}

// dante speaks no SOCKS4A; the scripted proxy of WTProxyTest checks that form.

TEST_F(RealProxyTest, MicrosocksSocks5WithUserNameAndPassword)
{
    startMicrosocks("trader", "s3cret");
    startTrade(local("socks5", "trader:s3cret@"), "all_proxy");
    expectTunnel();
}

TEST_F(RealProxyTest, MicrosocksRefusesAWrongPassword)
{
    startMicrosocks("trader", "s3cret");
    startTrade(local("socks5", "trader:wrong@"), "all_proxy");
    // Each refusal is a failed attempt, told once when the attempts are spent.
    EXPECT_TRUE(events.waitCode(WT_NET_NOTIFY_DONOTCON));
    EXPECT_EQ(std::vector<int> { WT_NET_NOTIFY_DONOTCON }, events.codes());
    EXPECT_EQ(-1, server.accept(100));
}

TEST_F(RealProxyTest, MicrosocksRefusesAClientWithoutCredentials)
{
    startMicrosocks("trader", "s3cret");
    startTrade(local("socks5"), "all_proxy");
    // Each refusal is a failed attempt, told once when the attempts are spent.
    EXPECT_TRUE(events.waitCode(WT_NET_NOTIFY_DONOTCON));
    EXPECT_EQ(std::vector<int> { WT_NET_NOTIFY_DONOTCON }, events.codes());
    EXPECT_EQ(-1, server.accept(100));
}

} // namespace
