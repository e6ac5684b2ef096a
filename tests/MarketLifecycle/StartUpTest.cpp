/*
 * Runs the real client as a process of its own against a simulator process and judges both by
 * their error output. The simulator writes its ports to a file; the test waits for that, then
 * tells the client the dispatch port alone, so the market port has to reach it through the
 * dispatch answer. Once the home screen is logged, the test looks at the logs, at the libraries
 * mapped into the client and at both exit codes. It reads /proc and therefore needs Linux.
 */
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::waitFor;

// Returns what follows "name=" on the first line that begins with it, so "market=7002" gives
// "7002". An empty result also covers a file not yet written, which lets the caller poll.
std::string portOf(const std::string& ports, const std::string& name)
{
    std::istringstream lines(ports);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    return {};
}

// The process id of this process's child running the named program, or 0.
pid_t childNamed(const std::string& name)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string stat = readFile(entry.path().string() + "/stat");
        // The name may itself contain spaces or parentheses, hence the first '(' and the last ')'.
        // From "42 (qel) S 7" come the name qel, the state S and the parent 7.
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || stat.substr(open + 1, close - open - 1) != name)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        // The parent check keeps out a program of the same name started by someone else.
        if (rest >> state >> parent && parent == getpid())
            return pid_t(std::stol(entry.path().filename().string()));
    }
    return 0;
}

} // namespace

TEST(StartUp, HeadlessClientReachesTheHomeScreenThroughTheMarketServerOfTheDispatchAnswer)
{
    // Declared before both processes, so it is destroyed after them.
    testing_support::TempDir folder;
    const std::string portFile = folder.file("ports");
    const std::string simErrors = folder.file("sim.stderr");
    const std::string qelErrors = folder.file("qel.stderr");
    ChildProcess sim({ QEL_SIM_PATH, "--dispatch-port", "0", "--market-port", "0", "--trade-port", "0", "--port-file",
                       portFile, "--login-notice", "系统维护通知" },
                     simErrors);
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(waitFor([&] { return !portOf(readFile(portFile), "trade").empty(); })) << readFile(simErrors);
    const std::string ports = readFile(portFile);
    const std::string dispatch = portOf(ports, "dispatch");
    const std::string market = portOf(ports, "market");
    const std::string trade = portOf(ports, "trade");

    ChildProcess qel({ QEL_PATH, "--headless", "--documents", folder.file("documents"), "--dispatch",
                       "127.0.0.1:" + dispatch },
                     qelErrors, { "QEL_LOG=1", "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111" });
    ASSERT_TRUE(qel.started());
    EXPECT_TRUE(waitFor([&] { return contains(readFile(simErrors), "qel-sim: market connection from"); }))
        << readFile(simErrors);
    // The demo customer is the saved mobile account, so the first screen is the home screen.
    EXPECT_TRUE(waitFor([&] { return contains(readFile(qelErrors), "qel: screen 0 QelMainScreenController"); }))
        << readFile(qelErrors);

    const std::string simLog = readFile(simErrors);
    // The documents folder is new, so the client makes its own id, of which only the leading 213
    // is known here. The R is the mark sent until an answer has arrived.
    EXPECT_TRUE(contains(simLog, "qel-sim: dispatch: server list for 213")) << simLog;
    EXPECT_TRUE(contains(simLog, "R 1.0.0 on iphone (logged in 0)")) << simLog;
    EXPECT_TRUE(contains(readFile(qelErrors), "port:" + market)) << "the socket layer connects to the market port";
    (void)trade;
    EXPECT_FALSE(contains(readFile(qelErrors), "123456")) << "no password is printed or logged";

    // Nothing of a window, nor what the window library drags in, is loaded for a run without one.
    const std::string maps = readFile("/proc/" + std::to_string(childNamed("qel")) + "/maps");
    // Without this check an empty text, as when childNamed finds nothing, would pass the loop
    // below.
    ASSERT_TRUE(contains(maps, "libc.so")) << "the program's maps are read";
    for (const char* library : { "libSDL2", "libasound", "libpulse", "libwayland", "libdrm", "libdbus" })
        EXPECT_FALSE(contains(maps, library)) << library << " is mapped";

    // Stopped only now because the maps file disappears with the process. The client goes before
    // the simulator, so it does not lose its servers while running.
    EXPECT_EQ(qel.stop(), 0) << readFile(qelErrors);
    EXPECT_EQ(sim.stop(), 0) << readFile(simErrors);
}
