#include "tests/TradeTransport/LoopbackPeer.h"

#include "Trade/DataProvider/WTNetAsk.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace trade_test;

namespace {

std::string findProgram(const char* name)
{
    for (const char* folder : { "/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin", "/bin", "/sbin" }) {
        std::string path = std::string(folder) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

// A proxy server run for one test in its own process group, its output in the test's folder.
class ProxyProcess {
public:
    ~ProxyProcess() { stop(); }

    bool start(const std::vector<std::string>& args, int port, const std::string& output)
    {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        int result = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (result != 0) {
            m_pid = -1;
            return false;
        }
        return waitFor([&] { return canConnect(port); }, 5000);
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(-m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            ::usleep(10000);
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            ::kill(-m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

private:
    pid_t m_pid { -1 };
};

void clearProxyEnvironment()
{
    for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);
}

// The trade connection reaches a loopback trade server through a real proxy program.
class RealProxyTest : public testing::Test {
protected:
    void SetUp() override
    {
        clearProxyEnvironment();
        stopLayer();
        WT_ClearServerInfo();
        WT_setTiming(fastTiming());
    }
    void TearDown() override
    {
        stopLayer();
        WT_ClearServerInfo();
        WT_setTiming(WT_Timing {});
        clearProxyEnvironment();
        proxy.stop();
    }

    void startTinyproxy(bool basicAuth)
    {
        std::string program = findProgram("tinyproxy");
        if (program.empty())
            GTEST_SKIP() << "tinyproxy is not installed";
        std::ofstream config(folder.file("tinyproxy.conf"));
        config << "Port " << proxyPort << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
               << "Allow 127.0.0.1\nLogLevel Info\nLogFile \"" << folder.file("tinyproxy.log") << "\"\n"
               << "PidFile \"" << folder.file("tinyproxy.pid") << "\"\n";
        if (basicAuth)
            config << "BasicAuth trader s3cret\n";
        config.close();
        ASSERT_TRUE(proxy.start({ program, "-d", "-c", folder.file("tinyproxy.conf") }, proxyPort,
                                folder.file("tinyproxy.out")));
    }

    void startDante()
    {
        std::string program = findProgram("danted");
        if (program.empty())
            GTEST_SKIP() << "danted is not installed";
        std::ofstream config(folder.file("danted.conf"));
        config << "logoutput: stderr\n"
               << "internal: 127.0.0.1 port = " << proxyPort << "\n"
               << "external: 127.0.0.1\nclientmethod: none\nsocksmethod: none\n"
               << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
               << "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 protocol: tcp }\n";
        config.close();
        ASSERT_TRUE(proxy.start({ program, "-f", folder.file("danted.conf"), "-N", "1", "-p", folder.file("danted.pid") },
                                proxyPort, folder.file("danted.out")));
    }

    void startTrade(const std::string& proxyUrl, const char* variable)
    {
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
        stopLayer();
        closeFd(fd);
    }

    std::string local(const std::string& scheme, const std::string& credentials = "")
    {
        return scheme + "://" + credentials + "127.0.0.1:" + std::to_string(proxyPort);
    }

    testing_support::TempDir folder;
    int proxyPort { unusedPort() };
    ProxyProcess proxy;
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
    EXPECT_TRUE(events.waitCode(WT_NET_NOTIFY_CONLOST));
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

} // namespace
