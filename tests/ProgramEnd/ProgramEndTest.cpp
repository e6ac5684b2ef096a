#include "Foundation/PropertyList.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// qel stopped by SIGTERM or SIGINT at many moments of its connections, against peers that
// misbehave: it must exit 0, with no sanitizer report and its saved files whole.

namespace {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitFor;

// What a peer does with every connection it accepts.
enum class Plays {
    ServerList,  // answers the dispatch request with a fixed server list, then stays quiet
    Drip,        // an answer header with a long length, then its payload one byte at a time
    Flood,       // random bytes as fast as the socket takes them
    Silent,      // reads and never answers
};

// A loopback server playing one misbehaving peer; each connection has a thread of its own.
class HostilePeer {
public:
    explicit HostilePeer(Plays plays, Bytes serverList = {}) : m_plays(plays), m_serverList(std::move(serverList))
    {
        uint16_t port = 0;
        m_listener = testing_support::listenLoopback(port, 16);
        m_port = port;
        m_acceptThread = std::thread([this] { acceptLoop(); });
    }
    ~HostilePeer()
    {
        m_stop = true;
        m_acceptThread.join();
        for (int fd : m_connections)
            ::shutdown(fd, SHUT_RDWR);
        for (auto& thread : m_threads)
            thread.join();
        ::close(m_listener);
        for (int fd : m_connections)
            ::close(fd);
    }

    int port() const { return m_port; }
    int accepted() const { return m_accepted.load(); }
    size_t sent() const { return m_sent.load(); }

private:
    void acceptLoop()
    {
        while (!m_stop) {
            pollfd p { m_listener, POLLIN, 0 };
            if (::poll(&p, 1, 50) <= 0)
                continue;
            int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            m_connections.push_back(fd);
            ++m_accepted;
            m_threads.emplace_back([this, fd] { play(fd); });
        }
    }

    bool sendAll(int fd, const uint8_t* data, size_t size)
    {
        while (size > 0 && !m_stop) {
            ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
            m_sent += size_t(n);
        }
        return !m_stop;
    }

    // The first request's header, so that an answer can carry its tag; false when none came.
    bool readRequestHeader(int fd, uint8_t header[7])
    {
        size_t got = 0;
        while (got < 7 && !m_stop) {
            pollfd p { fd, POLLIN, 0 };
            if (::poll(&p, 1, 50) <= 0)
                continue;
            ssize_t n = ::recv(fd, header + got, 7 - got, 0);
            if (n <= 0)
                return false;
            got += size_t(n);
        }
        return got == 7;
    }

    void discardInput(int fd)
    {
        uint8_t sink[4096];
        while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
    }

    void play(int fd)
    {
        std::mt19937 random(unsigned(fd) * 7919u);
        uint8_t header[7] {};
        switch (m_plays) {
        case Plays::ServerList:
            if (readRequestHeader(fd, header)) {
                Bytes packet = answer(header[0], header[1] | (header[2] << 8), m_serverList);
                sendAll(fd, packet.data(), packet.size());
            }
            break;
        case Plays::Drip: {
            readRequestHeader(fd, header);
            Bytes lying = answer(header[0], header[1] | (header[2] << 8), {});
            lying[5] = 0xFF;
            lying[6] = 0x7F;
            sendAll(fd, lying.data(), lying.size());
            while (!m_stop) {
                uint8_t byte = uint8_t(random());
                if (!sendAll(fd, &byte, 1))
                    break;
                discardInput(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            break;
        }
        case Plays::Flood: {
            std::vector<uint8_t> chunk(4096);
            while (!m_stop) {
                for (auto& byte : chunk)
                    byte = uint8_t(random());
                discardInput(fd);
                if (!sendAll(fd, chunk.data(), chunk.size()))
                    break;
            }
            break;
        }
        case Plays::Silent:
            break;
        }
        while (!m_stop) {
            pollfd p { fd, POLLIN, 0 };
            if (::poll(&p, 1, 50) > 0) {
                uint8_t sink[4096];
                if (::recv(fd, sink, sizeof sink, 0) <= 0)
                    break;
            }
        }
    }

    Plays m_plays;
    Bytes m_serverList;
    int m_listener { -1 };
    int m_port { 0 };
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_accepted { 0 };
    std::atomic<size_t> m_sent { 0 };
    std::thread m_acceptThread;
    // The accept thread's until it has been joined.
    std::vector<int> m_connections;
    std::vector<std::thread> m_threads;
};

Bytes serverListNaming(int marketPort, int tradePort)
{
    Bytes payload;
    put16(payload, 1);
    putString(payload, "127.0.0.1:" + std::to_string(marketPort));
    put16(payload, 1);
    putString(payload, "127.0.0.1:" + std::to_string(tradePort));
    putString(payload, "");
    putString(payload, "1.0.0");
    putString(payload, "");
    put8(payload, 0);
    put8(payload, 0);
    return payload;
}

// Every saved property list reads back, and user.plist is among them.
::testing::AssertionResult documentsWhole(const std::string& folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir)
        return ::testing::AssertionFailure() << "no documents folder";
    bool userInfo = false;
    while (dirent* entry = ::readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name.size() < 6 || name.substr(name.size() - 6) != ".plist")
            continue;
        userInfo = userInfo || name == "user.plist";
        if (fnd::plist::readFile(folder + "/" + name).isNone())
            return ::testing::AssertionFailure() << name << " does not read back";
    }
    if (!userInfo)
        return ::testing::AssertionFailure() << "no user.plist";
    return ::testing::AssertionSuccess();
}

// One qel run against the dispatch port, with a documents folder and an output of its own.
struct QelRun {
    TempDir folder;
    std::unique_ptr<ChildProcess> qel;

    void start(int dispatchPort, const std::vector<std::string>& environment = {},
               const std::vector<std::string>& options = {})
    {
        std::vector<std::string> arguments { QEL_PATH, "--headless", "--documents", folder.file("documents"),
                                             "--dispatch", "127.0.0.1:" + std::to_string(dispatchPort) };
        arguments.insert(arguments.end(), options.begin(), options.end());
        qel = std::make_unique<ChildProcess>(arguments, folder.file("qel.output"), environment);
    }
    std::string output() const { return readFile(folder.file("qel.output")); }
};

// The program judges its own end: one that makes no progress for a span is stuck, and ends with
// that said (status 1 before the save); a slow one that goes on is waited for, up to its last
// span at 30 s. The test reads that verdict, never the machine's speed: its bound only catches
// a watch that failed to end the program at all, past the exit that follows the end.
constexpr double kEndSeconds = testing_support::kExitSeconds;

void expectCleanEnd(QelRun& run, int signal)
{
    SCOPED_TRACE("signal " + std::to_string(signal));
    const int status = run.qel->stop(kEndSeconds, signal);
    EXPECT_EQ(status, 0) << (status != -1           ? "ended with that status"
                             : run.qel->started() ? "still running: the end's own watch did not end it"
                                                  : "ended by a signal")
                         << "\n" << run.output();
    const std::string output = run.output();
    EXPECT_FALSE(contains(output, "is stuck")) << output;
    EXPECT_FALSE(contains(output, "took longer")) << output;
    EXPECT_FALSE(contains(output, "Sanitizer")) << output;
    EXPECT_FALSE(contains(output, "runtime error")) << output;
    EXPECT_TRUE(documentsWhole(run.folder.file("documents")));
}

// A program just started under the sanitizers reaches its moment well within this on a loaded
// machine (30 s seen with sixty of them starting at once).
constexpr double kMomentSeconds = 120;

// The stop comes at these offsets after the moment is reached.
const int kDelaysMs[] = { 0, 20, 60, 150, 300, 500 };

// Both stop signals, taking turns over the delays.
int stopSignal(size_t delay)
{
    return delay % 2 ? SIGINT : SIGTERM;
}

std::string rowName(const char* moment, size_t delay)
{
    return std::string(moment) + " +" + std::to_string(kDelaysMs[delay]) + " ms";
}

// Each row is a program of its own; as many run at once as the test has processors (see
// CMakeLists.txt), each row going from its start to its end on a thread of its own.
constexpr size_t kRowsAtOnce = 6;

void runRows(size_t rows, const std::function<void(size_t)>& row)
{
    std::atomic<size_t> next { 0 };
    std::vector<std::thread> workers;
    for (size_t w = 0; w < std::min(rows, kRowsAtOnce); ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < rows;)
                row(i);
        });
    for (auto& worker : workers)
        worker.join();
}

struct MarketPeer {
    const char* name;
    std::function<std::unique_ptr<HostilePeer>()> make;  // null: a refused port
};

const MarketPeer kMarketPeers[] = {
    { "connecting", nullptr },
    { "drip", [] { return std::make_unique<HostilePeer>(Plays::Drip); } },
    { "flood", [] { return std::make_unique<HostilePeer>(Plays::Flood); } },
    { "idle", [] { return std::make_unique<HostilePeer>(Plays::Silent); } },
};

const std::pair<const char*, Plays> kTradePeers[] = {
    { "drip", Plays::Drip },
    { "flood", Plays::Flood },
    { "idle", Plays::Silent },
};

} // namespace

// Every market peer with every delay.
TEST(MarketEnd, StopSignalAtAnyMomentEndsCleanly)
{
    const size_t delays = std::size(kDelaysMs);
    runRows(std::size(kMarketPeers) * delays, [&](size_t i) {
        const MarketPeer& kind = kMarketPeers[i / delays];
        const size_t delay = i % delays;
        SCOPED_TRACE(rowName(kind.name, delay));
        const std::unique_ptr<HostilePeer> peer = kind.make ? kind.make() : nullptr;
        QelRun run;
        run.start(peer ? peer->port() : testing_support::closedLoopbackPort());
        ASSERT_TRUE(run.qel->started());
        // The moment: the connection is being dialled, or the peer has it.
        auto reached = [&] { return peer ? peer->accepted() > 0 : contains(run.output(), "Thread begin"); };
        ASSERT_TRUE(waitFor(reached, kMomentSeconds)) << run.output();
        std::this_thread::sleep_for(std::chrono::milliseconds(kDelaysMs[delay]));
        expectCleanEnd(run, stopSignal(delay));
    });
}

// The dispatch answer sends the market side to qel-sim, so start-up ends and "--trade" enters
// trading with the demo account (its key exchange), and the trade side to a misbehaving peer;
// every trade peer with every delay.
TEST(TradeEnd, StopSignalWhileTheTradeConnectionIsUpEndsCleanly)
{
    TempDir simFolder;
    testing_support::SimProcess sim(QEL_SIM_PATH, simFolder);
    ASSERT_TRUE(sim.started());
    const int marketPort = sim.port("market");
    ASSERT_GT(marketPort, 0) << sim.errors();

    const size_t delays = std::size(kDelaysMs);
    runRows(std::size(kTradePeers) * delays, [&](size_t i) {
        const auto& [name, plays] = kTradePeers[i / delays];
        const size_t delay = i % delays;
        SCOPED_TRACE("trade connected, " + rowName(name, delay));
        HostilePeer trade(plays);
        HostilePeer dispatch(Plays::ServerList, serverListNaming(marketPort, trade.port()));
        QelRun run;
        run.start(dispatch.port(), { "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111" }, { "--trade" });
        ASSERT_TRUE(run.qel->started());
        ASSERT_TRUE(waitFor([&] { return trade.accepted() > 0; }, kMomentSeconds)) << run.output();
        std::this_thread::sleep_for(std::chrono::milliseconds(kDelaysMs[delay]));
        expectCleanEnd(run, stopSignal(delay));
    });
    EXPECT_EQ(sim.stop(), 0);
}

// qel with a screen open over the first one, as --screen opens it, stopped by SIGTERM: the
// screens that write into their own views as they go, among others.
TEST(ScreenOpenEnd, StopSignalWithAScreenOpenEndsCleanly)
{
    TempDir simFolder;
    testing_support::SimProcess sim(QEL_SIM_PATH, simFolder, { "--login-notice", "" });
    ASSERT_TRUE(sim.started());
    const int dispatch = sim.port("dispatch");
    ASSERT_GT(dispatch, 0) << sim.errors();

    struct Screen {
        const char* option;
        const char* shown;  // the log line of the screen on top
    };
    const Screen screens[] = {
        { "9", "qel: screen 9 " },       { "31", "qel: screen 31 " }, { "32", "qel: screen 32 " },
        { "33", "qel: screen 33 " },     { "45:1", "qel: screen 45 " }, { "50", "qel: screen 50 " },
        { "12", "qel: screen 12 " },     { "44", "qel: screen 44 " }, { "1003:101", "qel: screen 2 " },
    };
    runRows(std::size(screens), [&](size_t i) {
        const Screen& screen = screens[i];
        SCOPED_TRACE(std::string("screen ") + screen.option);
        QelRun run;
        run.start(dispatch, { "QEL_LOG=1", "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111" },
                  { "--screen", screen.option });
        ASSERT_TRUE(run.qel->started());
        ASSERT_TRUE(waitFor([&] { return contains(run.output(), screen.shown); }, kMomentSeconds)) << run.output();
        expectCleanEnd(run, SIGTERM);
    });
    EXPECT_EQ(sim.stop(), 0);
}
