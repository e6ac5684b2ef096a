#include "Foundation/PropertyList.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <memory>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// qel stopped by SIGTERM or SIGINT at many moments of its connections, against peers that
// misbehave: it must exit 0 within a few seconds, with no sanitizer report and its saved files
// whole.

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

// One qel run: started against the dispatch port, stopped by SIGTERM once ready() holds and
// `delay` more has passed.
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

// Within `seconds` of the signal.
void expectCleanEnd(QelRun& run, const char* moment, int delayMs, int signal, int seconds = 20)
{
    SCOPED_TRACE(std::string(moment) + " +" + std::to_string(delayMs) + " ms, signal " + std::to_string(signal));
    // A stuck end waits for the socket thread's 40 s idle deadline; a clean one takes well under
    // a second, and the bound leaves room for a busy machine running sanitized programs.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(run.qel->stop(seconds, signal), 0) << run.output();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(seconds));
    const std::string output = run.output();
    EXPECT_FALSE(contains(output, "Sanitizer")) << output;
    EXPECT_FALSE(contains(output, "runtime error")) << output;
    EXPECT_TRUE(documentsWhole(run.folder.file("documents")));
}

// The stop comes at these offsets after the moment is reached; runs go in parallel.
const int kDelaysMs[] = { 0, 20, 60, 150, 300, 500 };

// Both stop signals, taking turns.
int stopSignal(size_t run)
{
    return run % 2 ? SIGINT : SIGTERM;
}

struct MarketCase {
    const char* name;
    std::function<std::unique_ptr<HostilePeer>()> peer;  // null: a refused port
};

class MarketEnd : public ::testing::TestWithParam<MarketCase> {};

} // namespace

TEST_P(MarketEnd, StopSignalAtAnyMomentEndsCleanly)
{
    const MarketCase& c = GetParam();
    struct Slot {
        std::unique_ptr<HostilePeer> peer;
        QelRun run;
    };
    std::vector<std::unique_ptr<Slot>> slots;
    for (size_t i = 0; i < std::size(kDelaysMs); ++i) {
        auto slot = std::make_unique<Slot>();
        slot->peer = c.peer ? c.peer() : nullptr;
        slot->run.start(slot->peer ? slot->peer->port() : testing_support::closedLoopbackPort());
        ASSERT_TRUE(slot->run.qel->started());
        slots.push_back(std::move(slot));
    }
    std::vector<std::thread> stoppers;
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = *slots[i];
        // The moment: the connection is being dialled, or the peer has it.
        auto reached = [&slot] {
            return slot.peer ? slot.peer->accepted() > 0 : contains(slot.run.output(), "Thread begin");
        };
        ASSERT_TRUE(waitFor(reached)) << slot.run.output();
        stoppers.emplace_back([&slot, &c, delay = kDelaysMs[i], signal = stopSignal(i)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            expectCleanEnd(slot.run, c.name, delay, signal);
        });
    }
    for (auto& stopper : stoppers)
        stopper.join();
}

INSTANTIATE_TEST_SUITE_P(
    Peers, MarketEnd,
    ::testing::Values(MarketCase { "connecting", nullptr },
                      MarketCase { "drip", [] { return std::make_unique<HostilePeer>(Plays::Drip); } },
                      MarketCase { "flood", [] { return std::make_unique<HostilePeer>(Plays::Flood); } },
                      MarketCase { "idle", [] { return std::make_unique<HostilePeer>(Plays::Silent); } }),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

class TradeEnd : public ::testing::TestWithParam<Plays> {};

} // namespace

// The dispatch answer sends the market side to qel-sim, so start-up ends and "--trade" enters
// trading with the demo account (its key exchange), and the trade side to a misbehaving peer.
TEST_P(TradeEnd, StopSignalWhileTheTradeConnectionIsUpEndsCleanly)
{
    TempDir simFolder;
    testing_support::SimProcess sim(QEL_SIM_PATH, simFolder);
    ASSERT_TRUE(sim.started());
    const int marketPort = sim.port("market");
    ASSERT_GT(marketPort, 0) << sim.errors();

    struct Slot {
        std::unique_ptr<HostilePeer> trade;
        std::unique_ptr<HostilePeer> dispatch;
        QelRun run;
    };
    std::vector<std::unique_ptr<Slot>> slots;
    for (size_t i = 0; i < std::size(kDelaysMs); ++i) {
        auto slot = std::make_unique<Slot>();
        slot->trade = std::make_unique<HostilePeer>(GetParam());
        slot->dispatch = std::make_unique<HostilePeer>(Plays::ServerList, serverListNaming(marketPort, slot->trade->port()));
        slot->run.start(slot->dispatch->port(), { "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111" },
                        { "--trade" });
        ASSERT_TRUE(slot->run.qel->started());
        slots.push_back(std::move(slot));
    }
    std::vector<std::thread> stoppers;
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = *slots[i];
        ASSERT_TRUE(waitFor([&slot] { return slot.trade->accepted() > 0; })) << slot.run.output();
        stoppers.emplace_back([&slot, delay = kDelaysMs[i], signal = stopSignal(i)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            expectCleanEnd(slot.run, "trade connected", delay, signal);
        });
    }
    for (auto& stopper : stoppers)
        stopper.join();
    EXPECT_EQ(sim.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Peers, TradeEnd, ::testing::Values(Plays::Drip, Plays::Flood, Plays::Silent),
                         [](const auto& info) {
                             switch (info.param) {
                             case Plays::Drip:
                                 return "drip";
                             case Plays::Flood:
                                 return "flood";
                             default:
                                 return "idle";
                             }
                         });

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
    const size_t atOnce = std::size(kDelaysMs);
    for (size_t first = 0; first < std::size(screens); first += atOnce) {
        std::vector<std::unique_ptr<QelRun>> runs;
        for (size_t i = first; i < std::min(std::size(screens), first + atOnce); ++i) {
            runs.push_back(std::make_unique<QelRun>());
            runs.back()->start(dispatch, { "QEL_LOG=1", "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111" },
                               { "--screen", screens[i].option });
            ASSERT_TRUE(runs.back()->qel->started());
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            QelRun& run = *runs[i];
            const Screen& screen = screens[first + i];
            ASSERT_TRUE(waitFor([&] { return contains(run.output(), screen.shown); })) << screen.option << "\n" << run.output();
            // What is checked here is the order of the end, not its speed on a busy machine.
            expectCleanEnd(run, screen.option, 0, SIGTERM, 60);
        }
    }
    EXPECT_EQ(sim.stop(), 0);
}
