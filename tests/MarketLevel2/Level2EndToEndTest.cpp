#include "Level2Fixture.h"

#include "Core/RunLoop.h"
#include "Simulator/MarketData.h"
#include "Socket/Socket.h"
#include "tests/Support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The qel-sim program with a subscriber session holding every right, on ephemeral ports.
class Level2Sim {
public:
    Level2Sim(const testing_support::TempDir& folder, uint64_t session)
        : m_ports(folder.file("ports")), m_errors(folder.file("stderr"))
    {
        std::vector<std::string> args { QEL_SIM_PATH, "--dispatch-port", "0", "--market-port", "0", "--trade-port", "0",
                                        "--port-file", m_ports, "--seed", "1", "--level2-session", std::to_string(session) };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Level2Sim()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    int marketPort() const
    {
        for (int i = 0; i < 1000 && m_pid > 0; ++i) {
            const std::string text = readFile(m_ports);
            const size_t at = text.find("market=");
            if (at != std::string::npos && text.find('\n', at) != std::string::npos)
                return std::atoi(text.c_str() + at + 7);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    std::string errors() const { return readFile(m_errors); }

private:
    std::string m_ports, m_errors;
    pid_t m_pid { -1 };
};

// The engine, through the socket thread and the intake, behind its session prefix: the Level-2
// answers stand at the same minute as the intraday chart.
TEST(Level2EndToEnd, SessionWithTheRightFollowsAStock)
{
    testing_support::TempDir folder;
    Level2Sim simulator(folder, 77);
    const int port = simulator.marketPort();
    ASSERT_GT(port, 0) << simulator.errors();
    const char* code = "SH600103";
    auto& loop = base::RunLoop::main();
    ClearServerInfo();
    ASSERT_EQ(AddServerInfo("127.0.0.1", uint16_t(port)), 1);
    {
        DataEngine engine;
        engine.bInitStatus = false;
        engine.cur_sessionid = 77;
        DataEngine::setReceivingEngine(&engine);
        Level2Listener level2;
        QuoteListener quotes;
        engine.observer.attachObserver(&level2);
        engine.observer.attachObserver(&quotes);
        auto heard = [](const std::vector<std::string>& list, const char* name) {
            return std::find(list.begin(), list.end(), name) != list.end();
        };
        engine.securitystaticlist = std::make_unique<SecurityStatic>();
        engine.securitystaticlist->code = code;
        engine.beginGroupPack();
        engine.requestBuySell(code);
        engine.requestLevel2BuySellInfo(code);
        engine.requestMinute(code);
        engine.requestLevel2MinDDX(code);
        engine.requestLevel2BuySellVol(code);
        engine.endGroupPack();
        ASSERT_TRUE(loop.runUntil([&] {
            return heard(quotes.heard, "minute0") && heard(level2.heard, "l2book") && heard(level2.heard, "minddx")
                && heard(level2.heard, "minvol");
        }, 10)) << simulator.errors();

        ASSERT_TRUE(engine.l2exbuysellinfo);
        ASSERT_EQ(engine.l2exbuysellinfo->L2Exbuyselllist.size(), 20u);
        EXPECT_EQ(engine.l2exbuysellinfo->count, 10);
        EXPECT_GT(engine.l2exbuysellinfo->L2Exbuyselllist[0].price, engine.l2exbuysellinfo->L2Exbuyselllist[5].price);
        ASSERT_TRUE(engine.stk_minute);
        // One clock for quotes and Level-2 data (a minute may tick between the two answers).
        const int minutes = int(engine.stk_minute->mins.size());
        EXPECT_GE(engine.minddx_count, minutes);
        EXPECT_LE(engine.minddx_count, minutes + 1);
        EXPECT_EQ(int(engine.level2minbuysellvollist.size()), engine.minddx_count);

        engine.observer.deatchObserver(&level2);
        engine.observer.deatchObserver(&quotes);
        EndInstance();
        for (int i = 0; i < 500 && (getThreadStatus() != 0 || getServerPort() != 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        loop.runFor(0.05);
        DataEngine::setReceivingEngine(nullptr);
    }
    ClearServerInfo();
    loop.reset();
}

} // namespace
