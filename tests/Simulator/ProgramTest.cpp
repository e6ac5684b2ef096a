/*
 * Runs the qel-sim binary as a child process and checks what it shows from outside: the port file,
 * standard error, the sockets it serves and its exit code. The child is watched by polling those
 * files, so each test waits for a condition with a time limit and does not assume a moment. In
 * those tests the temporary folder is declared before the process, so the process is killed before
 * the folder object goes. The many option values are checked without a child, by calling
 * sim::parseOptions directly and capturing what it writes to standard error.
 */
#include "Simulator/Options.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TradingMoment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn so the child gets the test's whole environment, which is how a QEL_NOW set
// for the tests reaches qel-sim.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long a qel-sim that must end at once is given: its start alone, on busy cores.
const std::chrono::milliseconds kStartPatience { int64_t(testing_support::kStartSeconds * 1000) };

// Gives an empty string for a file that does not exist yet as well as for an empty one, so the
// polling conditions can call it before the child has created anything.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The qel-sim binary with its standard error in a file; killed if a test leaves it running.
class SimProcess {
public:
    SimProcess(const std::vector<std::string>& arguments, const std::string& errorFile)
    {
        // These strings own the bytes that argv points at, so they have to live until posix_spawn
        // returns. The first is both the path that is run and the child's argv[0].
        std::vector<std::string> all { QEL_SIM_PATH };
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // Pointers are taken only once the list is complete: a later insertion could move the
        // strings and leave the earlier pointers dangling.
        for (auto& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Opens the file as descriptor 2 in the child only; the test keeps its own standard error.
        // O_TRUNC lets several runs share one file name, each starting from an empty file.
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // posix_spawn returns its error and leaves the pid unspecified on failure, so the pid is
        // put back to -1, the value that means no child to signal or reap.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // SIGKILL cannot be caught, so the blocking wait after it ends, and it also reaps the child.
    // Once waitForExit has collected the child the pid is -1 and nothing is sent, since the system
    // may have given that number to another process.
    ~SimProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool started() const { return m_pid > 0; }
    // Needs a child that has started and has not yet been collected by waitForExit: kill with a
    // pid of -1 addresses every process the caller may signal.
    void signal(int number) { ::kill(m_pid, number); }

    // The exit code, or -1 when it has not exited normally within the time.
    int waitForExit(std::chrono::milliseconds limit)
    {
        auto deadline = Clock::now() + limit;
        while (m_pid > 0) {
            int status = 0;
            // WNOHANG makes this a poll, so the limit holds even when the child never ends.
            pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                // The child is reaped now, so its number must not be used again, neither by the
                // destructor nor by a second call.
                m_pid = -1;
                // Death by a signal counts as -1, so a program that SIGTERM simply kills is not
                // mistaken for one that handled it and returned 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            // On running out of time the pid is kept, which leaves the child for the destructor to
            // kill.
            if (Clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

private:
    pid_t m_pid { -1 };
};

// Polls, for a program just started under sanitizers on a busy machine: up to half a minute.
bool waitFor(const std::function<bool()>& done)
{
    auto deadline = Clock::now() + std::chrono::seconds(30);
    // The condition is tested before the clock, so it is tried at least once and one that already
    // holds returns without sleeping.
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Returns a connected blocking socket that the caller must close, or -1 with nothing left open.
int connectTo(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Splits each line at its first '=': "market=4000" gives 4000 under "market". A line without '='
// is skipped, a repeated name keeps its last value, and a value that is no number reads as 0,
// which the check that a port is above 0 then catches.
std::map<std::string, int> parsePorts(const std::string& text)
{
    std::map<std::string, int> ports;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t equals = line.find('=');
        if (equals != std::string::npos)
            ports[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    return ports;
}

// The parameter is the number of the signal that ends the program, so the whole run is repeated
// for each signal.
class SimulatorProgram : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(SimulatorProgram, PublishesItsPortsServesThemAndStopsCleanlyOnTheSignal)
{
    testing_support::TempDir folder;
    std::string portFile = folder.file("ports");
    std::string errors = folder.file("stderr");
    SimProcess sim({ "--dispatch-port", "0", "--market-port", "0", "--trade-port", "0",
                     "--port-file", portFile, "--seed", "7" }, errors);
    ASSERT_TRUE(sim.started());
    // The file is read once more right after it is first seen non-empty, so the test counts on it
    // appearing whole: one filled line by line could be caught with fewer than its seven entries.
    ASSERT_TRUE(waitFor([&] { return !readFile(portFile).empty(); })) << readFile(errors);

    std::string text = readFile(portFile);
    std::map<std::string, int> ports = parsePorts(text);
    // The four ports, then the moment the market stands at.
    ASSERT_EQ(ports.size(), 7u) << text;
    // The map merges repeated names, so counting line ends as well shows that there are exactly
    // seven lines and that the last one is ended too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    EXPECT_EQ(ports["day"], testing_support::kTradingDate) << "today, as the tests' QEL_NOW pins it: " << text;
    EXPECT_EQ(ports["minute"], 100) << text;
    EXPECT_EQ(ports["seconds-per-minute"], 5) << text;
    // "web" was given no port on the command line, yet it must be published and served like the
    // other three.
    for (const char* name : { "dispatch", "market", "trade", "web" }) {
        SCOPED_TRACE(name);
        int port = ports[name];
        ASSERT_GT(port, 0);
        int fd = connectTo(port);
        ASSERT_GE(fd, 0);
        // Two control bytes and seven letters make the nine bytes. MSG_NOSIGNAL turns a connection
        // the program has already closed into a failed assertion, where SIGPIPE would end the
        // whole test run.
        ASSERT_EQ(::send(fd, "\x01\x02garbage", 9, MSG_NOSIGNAL), 9);
        // The text stops at the colon because the client's own port is picked by the kernel and
        // differs from run to run.
        std::string expected = std::string("qel-sim: ") + name + " connection from 127.0.0.1:";
        EXPECT_TRUE(waitFor([&] { return readFile(errors).find(expected) != std::string::npos; }))
            << readFile(errors);
        ::close(fd);
    }

    // What is checked is that it stops, and how; not how fast a sanitized program does on a busy
    // machine.
    sim.signal(GetParam());
    EXPECT_EQ(sim.waitForExit(std::chrono::seconds(30)), 0) << readFile(errors);
    EXPECT_EQ(readFile(portFile), text) << "stopping leaves the port file alone";
}

// The last argument names each instance after its signal, so a failure reads SIGTERM or SIGINT and
// not an index.
INSTANTIATE_TEST_SUITE_P(Signals, SimulatorProgram, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

namespace {

// Each refused: a port past 65535, a negative or unreadable number, a flag past 1, a value
// missing, an option not known.
const std::vector<std::vector<std::string>> kBadArguments {
    { "--market-port", "70000" },
    { "--trade-port", "-1" },
    { "--web-port", "65536" },
    { "--dispatch-port", "12x" },
    { "--seed", "seven" },
    { "--static-quotes", "2" },
    { "--port-file" },
    { "--trading-day", "2026-02-29" },
    { "--trading-day", "20261211" },
    { "--trading-day", "2026-12-11x" },
    { "--session-minute", "0" },
    { "--session-minute", "302" },
    { "--seconds-per-minute", "-1" },
    { "--seconds-per-minute", "3601" },
    { "--trade-lose-reply", "10999" },
    { "--trade-lose-reply", "14000" },
    { "--market-lose-reply", "0" },
    { "--market-lose-reply", "65536" },
    { "--market-lose-reply", "2925" },
    { "--market-lose-reply", "2950/page" },
    { "--market-lose-reply", "2944/older" },
    { "--market-lose-reply", "2944/" },
    { "--market-lose-reply", "2944:0" },
    { "--market-lose-reply", "2944:" },
    { "--market-lose-reply", "2944:1:x" },
    { "--market-lose-reply", "2944:1:2:3" },
    { "--refuse-subscriber", "" },
    { "--refuse-subscriber", ":2" },
    { "--refuse-subscriber", "vip:0" },
    { "--refuse-subscriber", "vip:6" },
    { "--refuse-subscriber", "vip:" },
    { "--pool-shrink-at", "0" },
    { "--pool-shrink-at", "302" },
    { "--pool-shrink-at", "101:" },
    { "--pool-shrink-at", "101:1001" },
    { "--day-turn-at", "0" },
    { "--day-turn-at", "302" },
    { "--day-turn-at", "241x" },
    { "--day-turn-at", "99" }, // before the starting minute, 100 by default
    { "--session-minute", "242", "--day-turn-at", "241" },
    { "--day-turn-at", "241", "--session-minute", "242" },
    { "--verbose" },
};

// The outcome of one parse: whether it was accepted, what it wrote to standard error, and the
// options, which start from their defaults, so an option not given shows its default here.
struct ParsedLine {
    bool parsed { false };
    std::string errors;
    sim::Options options;
};

// The command line as main reads it, without starting the program.
ParsedLine parseLine(std::vector<std::string> arguments)
{
    // parseOptions takes a main-style argument list, so the program's name fills place 0 and is
    // counted in the size passed on. The vector is a copy, which is why it can be extended and its
    // strings handed out as writable pointers.
    arguments.insert(arguments.begin(), "qel-sim");
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    // Ends the list as main's argv ends, and is left out of the count.
    argv.push_back(nullptr);
    ParsedLine line;
    ::testing::internal::CaptureStderr();
    line.parsed = sim::parseOptions(int(arguments.size()), argv.data(), line.options);
    line.errors = ::testing::internal::GetCapturedStderr();
    return line;
}

} // namespace

TEST(SimulatorProgramOptions, BadArgumentsAreRefusedWithTheUsageLine)
{
    // The last minute pairs in the table give the same two options in both orders, so the day turn
    // has to be compared with the starting minute whichever of them is read first.
    for (const auto& arguments : kBadArguments) {
        SCOPED_TRACE(arguments[0]);
        const ParsedLine line = parseLine(arguments);
        EXPECT_FALSE(line.parsed);
        // The usage line has to be the very first thing written; a message ahead of it would fail
        // here.
        EXPECT_TRUE(line.errors.starts_with("usage: qel-sim")) << line.errors;
    }
}

// The last values short of the bad ones.
TEST(SimulatorProgramOptions, ValuesAtTheEdgesAreTaken)
{
    // Most values sit one step inside a refused one: port 65535 against 65536, minute 301 against
    // 302. The seed is the largest 64-bit number, and 2028 is a leap year, so its 29 February
    // exists where that of 2026 is refused.
    const ParsedLine line = parseLine({ "--market-port", "65535", "--trade-port", "0", "--web-port", "65535",
                                        "--dispatch-port", "12", "--seed", "18446744073709551615",
                                        "--static-quotes", "1", "--port-file", "ports", "--trading-day", "2028-02-29",
                                        "--session-minute", "301" });
    EXPECT_TRUE(line.parsed) << line.errors;
    EXPECT_EQ(line.errors, "");
    EXPECT_EQ(line.options.marketPort, 65535);
    EXPECT_EQ(line.options.tradePort, 0);
    EXPECT_EQ(line.options.webPort, 65535);
    EXPECT_EQ(line.options.dispatchPort, 12);
    EXPECT_EQ(line.options.seed, UINT64_MAX);
    EXPECT_EQ(line.options.secondsPerMinute, 0) << "static quotes: the clock frozen";
    EXPECT_EQ(line.options.portFile, "ports");
    // The date is kept as one decimal number: 2028 * 10000 + 2 * 100 + 29 = 20280229.
    EXPECT_EQ(line.options.tradingDay, 20280229);
    EXPECT_EQ(line.options.sessionMinute, 301) << "16:00, the last market's close";
    EXPECT_EQ(parseLine({ "--session-minute", "1", "--seconds-per-minute", "3600" }).options.secondsPerMinute, 3600);
    // 11000 and 13999 are the ends of the range taken; the table of bad arguments holds 10999 and
    // 14000.
    EXPECT_EQ(parseLine({ "--trade-lose-reply", "11000" }).options.loseReplyTo, 11000);
    EXPECT_EQ(parseLine({ "--trade-lose-reply", "13999" }).options.loseReplyTo, 13999);
    // A bare number leaves the rest to defaults: any kind of ask, one reply lost, none skipped
    // first.
    const sim::Options::MarketLoss plain = parseLine({ "--market-lose-reply", "2950" }).options.marketLoss;
    EXPECT_EQ(plain.datatype, 2950);
    EXPECT_EQ(plain.ask, sim::KlineAsk::Any);
    EXPECT_EQ(plain.count, 1);
    EXPECT_EQ(plain.skip, 0);
    // The full form is number/ask:count:skip, so "2944/newest:2:1" reads as count 2 and skip 1.
    // Count and skip may be left out from the right, but an empty or zero count is refused.
    const sim::Options::MarketLoss refresh = parseLine({ "--market-lose-reply", "2944/newest:2:1" }).options.marketLoss;
    EXPECT_EQ(refresh.datatype, 2944);
    EXPECT_EQ(refresh.ask, sim::KlineAsk::Newest);
    EXPECT_EQ(refresh.count, 2);
    EXPECT_EQ(refresh.skip, 1);
    EXPECT_EQ(parseLine({ "--market-lose-reply", "2944/page" }).options.marketLoss.ask, sim::KlineAsk::Page);
    EXPECT_EQ(parseLine({ "--market-lose-reply", "65535:100000:100000" }).options.marketLoss.skip, 100000);
    const sim::SubscriberRefusal lapsed = parseLine({ "--refuse-subscriber", "vip" }).options.refusal;
    EXPECT_EQ(lapsed.name, "vip");
    EXPECT_EQ(lapsed.result, 3) << "by default: 用户没有该权限";
    // Results 1 to 5 are taken after the colon; 0 and 6 are in the table of bad arguments.
    EXPECT_EQ(parseLine({ "--refuse-subscriber", "vip:1" }).options.refusal.result, 1);
    EXPECT_EQ(parseLine({ "--refuse-subscriber", "vip:5" }).options.refusal.result, 5);
    EXPECT_EQ(parseLine({}).options.refusal.name, "") << "none refused";
    const sim::Options shrinks = parseLine({ "--pool-shrink-at", "101" }).options;
    EXPECT_EQ(shrinks.poolShrinkAt, 101);
    EXPECT_EQ(shrinks.poolShrinkSize, 6) << "by default";
    // A size of 0 is a value in its own right and must not fall back to the default of 6.
    const sim::Options empties = parseLine({ "--pool-shrink-at", "301:0" }).options;
    EXPECT_EQ(empties.poolShrinkAt, 301);
    EXPECT_EQ(empties.poolShrinkSize, 0);
    EXPECT_EQ(parseLine({}).options.dayTurnAt, 0) << "the clock stays on its day";
    EXPECT_EQ(parseLine({ "--day-turn-at", "100" }).options.dayTurnAt, 100) << "at the default starting minute";
    // A day turn in the starting minute itself is taken; only an earlier one is refused.
    EXPECT_EQ(parseLine({ "--session-minute", "1", "--day-turn-at", "1" }).options.dayTurnAt, 1);
    EXPECT_EQ(parseLine({ "--day-turn-at", "301" }).options.dayTurnAt, 301) << "16:00, the last market's close";
    EXPECT_EQ(parseLine({ "--session-minute", "301", "--day-turn-at", "301" }).options.dayTurnAt, 301);
}

// The program itself, on a bad value and on an option it does not know.
TEST(SimulatorProgramOptions, BadArgumentsExitWithUsage)
{
    testing_support::TempDir folder;
    // Two rows are enough here, since the whole table is checked without a process; these show
    // that main turns a refused line into the usage text and exit code 2.
    for (const auto& arguments : { kBadArguments.front(), kBadArguments.back() }) {
        SCOPED_TRACE(arguments[0]);
        SimProcess sim(arguments, folder.file("stderr"));
        ASSERT_TRUE(sim.started());
        // Code 2 stands for a bad command line, apart from the 1 that a port in use gives.
        EXPECT_EQ(sim.waitForExit(kStartPatience), 2);
        EXPECT_NE(readFile(folder.file("stderr")).find("usage: qel-sim"), std::string::npos);
    }
}

namespace {

// A port of loopback held by a listening socket of the test's own, until it lets it go.
struct HeldPort {
    // Opened before the constructor's body runs, and owned by this object until release().
    int fd { ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) };
    int port { 0 };
    HeldPort()
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The address asks for port 0, so the kernel picks a free one, and getsockname writes that
        // choice back into it. If a step fails, port stays 0, which the tests check before going
        // on.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~HeldPort() { release(); }
    // Can be called early and again from the destructor: the descriptor becomes -1 after the first
    // close, so a number since reused is not closed.
    void release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

} // namespace

TEST(SimulatorProgramOptions, BusyPortFailsWithoutWritingThePortFile)
{
    HeldPort busy;
    ASSERT_NE(busy.port, 0);
    testing_support::TempDir folder;
    // With a port patience of 0 the busy port is an error at once, which is why the short start
    // limit is enough for the exit.
    SimProcess sim({ "--dispatch-port", "0", "--trade-port", std::to_string(busy.port), "--port-patience", "0",
                     "--port-file", folder.file("ports") }, folder.file("stderr"));
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.waitForExit(kStartPatience), 1);
    EXPECT_NE(readFile(folder.file("stderr")).find("cannot listen"), std::string::npos);
    // No port file may appear after a failed start, because whoever waits for the file takes it as
    // the sign that the ports are being served.
    EXPECT_EQ(::access(folder.file("ports").c_str(), F_OK), -1);
}

// Restarted on its own ports, qel-sim waits for one still held a moment, and serves on it.
TEST(SimulatorProgramOptions, APortHeldAMomentIsWaitedFor)
{
    HeldPort held;
    ASSERT_NE(held.port, 0);
    testing_support::TempDir folder;
    SimProcess sim({ "--dispatch-port", "0", "--market-port", std::to_string(held.port), "--port-file",
                     folder.file("ports") }, folder.file("stderr"));
    ASSERT_TRUE(sim.started());
    // The port is let go only after the program has reported it in use; released sooner, it might
    // be free at the first try and the waiting would go untested.
    ASSERT_TRUE(waitFor([&] { return readFile(folder.file("stderr")).find("in use, waiting") != std::string::npos; }))
        << readFile(folder.file("stderr"));
    // The dispatch port could be open by now, but the file must hold back until every port is.
    EXPECT_EQ(::access(folder.file("ports").c_str(), F_OK), -1);
    held.release();
    ASSERT_TRUE(waitFor([&] { return !readFile(folder.file("ports")).empty(); })) << readFile(folder.file("stderr"));
    // The line end is part of the search, since "market=4000" alone would also be found in
    // "market=40001".
    EXPECT_NE(readFile(folder.file("ports")).find("market=" + std::to_string(held.port) + "\n"), std::string::npos)
        << readFile(folder.file("ports"));
}
