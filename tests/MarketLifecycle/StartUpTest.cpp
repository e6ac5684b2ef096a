#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program with its standard error in a file; killed when the test is done with it.
class Process {
public:
    Process(const std::vector<std::string>& arguments, const std::string& errorFile,
            const std::vector<std::string>& extraEnvironment = {})
    {
        std::vector<std::string> all = arguments;
        std::vector<char*> argv;
        for (auto& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = extraEnvironment;
        for (char** e = environ; *e; ++e)
            variables.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 2, 1);  // what it prints goes with its log
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool started() const { return m_pid > 0; }
    // Asks for a clean stop and waits for it; the exit code, or -1.
    int stop()
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t m_pid { -1 };
};

// Polls, for programs just started under sanitizers: up to twenty seconds.
bool waitFor(const std::function<bool()>& done)
{
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string portOf(const std::string& ports, const std::string& name)
{
    std::istringstream lines(ports);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    return {};
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(StartUp, HeadlessClientReachesTheMarketServerNamedByTheDispatchAnswer)
{
    testing_support::TempDir folder;
    const std::string portFile = folder.file("ports");
    const std::string simErrors = folder.file("sim.stderr");
    const std::string qelErrors = folder.file("qel.stderr");
    Process sim({ QEL_SIM_PATH, "--dispatch-port", "0", "--market-port", "0", "--trade-port", "0", "--port-file",
                  portFile, "--login-notice", "系统维护通知" },
                simErrors);
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(waitFor([&] { return !portOf(readFile(portFile), "trade").empty(); })) << readFile(simErrors);
    const std::string ports = readFile(portFile);
    const std::string dispatch = portOf(ports, "dispatch");
    const std::string market = portOf(ports, "market");
    const std::string trade = portOf(ports, "trade");

    Process qel({ QEL_PATH, "--headless", "--documents", folder.file("documents"), "--dispatch",
                  "127.0.0.1:" + dispatch },
                qelErrors, { "QEL_LOG=1" });
    ASSERT_TRUE(qel.started());
    const std::string reached = "qel: market server 127.0.0.1:" + market + " from the server list (1 trade servers)";
    EXPECT_TRUE(waitFor([&] { return contains(readFile(qelErrors), reached); })) << readFile(qelErrors);
    EXPECT_TRUE(waitFor([&] { return contains(readFile(simErrors), "qel-sim: market connection from"); }))
        << readFile(simErrors);

    const std::string simLog = readFile(simErrors);
    EXPECT_TRUE(contains(simLog, "qel-sim: dispatch: server list for 213")) << simLog;
    EXPECT_TRUE(contains(simLog, "R 1.0.0 on iphone (logged in 0)")) << simLog;
    EXPECT_TRUE(contains(readFile(qelErrors), "port:" + market)) << "the socket layer connects to the market port";
    (void)trade;

    // The headless tour asks the market server in turn and prints each answer.
    EXPECT_TRUE(waitFor([&] { return contains(readFile(qelErrors), "tour: done"); })) << readFile(qelErrors);
    const std::string printed = readFile(qelErrors);
    for (const char* line : { "index: 上证指数 ", "quote: SH600103 last ", "intraday: ", "day bars: 60, last ",
                              "ranking: " })
        EXPECT_TRUE(contains(printed, line)) << line;

    EXPECT_EQ(qel.stop(), 0) << readFile(qelErrors);
    EXPECT_EQ(sim.stop(), 0) << readFile(simErrors);
}
