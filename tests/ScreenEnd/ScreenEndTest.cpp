#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/Support/ShellFixture.h"

#include "ProgramEnd.h"
#include "Foundation/Paths.h"
#include "Market/DataProvider/UserPower.h"
#include "ShellActions.h"
#include "Trade/DataProvider/TradeSession.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempDir.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Whatever the user has on screen, the program's own end (the termination step, the ordered end,
// then the delegate with its stack and the screen registries) leaves no sanitizer report, ends
// with status 0 and saves the user data once. The end happens once per process: each opening is
// played in a child of its own that starts the program afresh (the real delegate and registries
// over the engines' stand-in sockets), opens the screens and ends it, as a user's run would.

namespace {

enum class Side { Market, Trade };

struct Step {
    Side side;
    int id;
    std::optional<int> value {};
};

// The screens opened over the home screen, in order; the last one ends on top.
using Opening = std::vector<Step>;

// The value a user's way to a typed market screen hands over.
std::optional<int> typedValue(int id)
{
    switch (id) {
    case screens::kRank: return 101;
    case screens::kBrokerList: return 1;
    case screens::kSettings: case screens::kKeypad: case screens::kKline: case screens::kStockPool:
    case screens::kFieldsSetting: case screens::kLandscapeKline: case screens::kSoftwareInfo:
        return 0;
    default: return std::nullopt;
    }
}

// The watch list is written when the user data is saved.
constexpr const char* kSavedFile = "ZQ8selfselfile.stk";

// The program's started shell in the child, as a user with a saved mobile account finds it.
class Program : public ShellTest {
public:
    void TestBody() override {}

    // Started up to the home screen, by a subscriber holding every right; empty when it got there.
    std::string start()
    {
        startUpWithSavedAccount();
        auto power = std::make_unique<UserPower>();
        power->login_power = ~uint64_t(0);
        power->powerlist.resize(64);
        engine.userpower = std::move(power);
        return top() == market(screens::kHome) ? std::string() : "start-up did not end on the home screen";
    }

    // Empty when the opening ends with its screen on top; else what went wrong.
    std::string open(const Opening& opening)
    {
        bool trading = false;
        for (const Step& step : opening) {
            ui::ViewController* expected = nullptr;
            if (step.side == Side::Market) {
                QelViewControllerMgr::Instance().switchCurView(step.id, step.value);
                expected = market(step.id >= QelViewControllerMgr::kFirstListMenu ? 2 : step.id);
            } else {
                if (!trading) {
                    // The toolbar's "委托" with a session open: the trade menu.
                    std::strcpy(g_head, "token");
                    shell::enterTrade();
                    host.finishAnimations();
                    trading = true;
                }
                if (step.id != wtscreens::kTradeMenu)
                    WTViewControllerMgr::Instance().switchCurView(step.id);
                expected = trade(step.id);
            }
            host.finishAnimations();
            if (top() != expected)
                return "screen " + std::to_string(step.id) + " is not on top";
        }
        return {};
    }

    // The program's end; empty when it ended with status 0 and saved the user data once.
    std::string end(const std::string& documents)
    {
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch < 0 || inotify_add_watch(watch, documents.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
            return "cannot watch the documents folder";
        const int status = ProgramEnd::endShell(0, std::move(app));
        int saves = 0;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                if (event->len && std::strcmp(event->name, kSavedFile) == 0)
                    ++saves;
                at += sizeof(inotify_event) + event->len;
            }
        }
        ::close(watch);
        if (status != 0)
            return "end status " + std::to_string(status);
        if (saves != 1)
            return "the user data was saved " + std::to_string(saves) + " times";
        return {};
    }
};

std::string describe(const Opening& opening)
{
    std::string text = "home";
    for (const Step& step : opening)
        text += std::string(step.side == Side::Market ? " > market " : " > trade ") + std::to_string(step.id);
    return text;
}

// In a child: the program started, the opening, then the end; 0 when all went as they should.
int startOpenAndEnd(const Opening& opening, const std::string& home, const std::string& documents)
{
    setenv("QEL_HOME", home.c_str(), 1);
    auto* program = new Program;  // left to the child's _exit: its end has taken the shell
    std::string fault = program->start();
    if (fault.empty()) {
        fnd::Paths::setDocumentsFolder(documents);
        fault = program->open(opening);
    }
    if (fault.empty())
        fault = program->end(fnd::Paths::documentsFolder());
    std::fprintf(stderr, "%s\n", fault.empty() ? "clean" : fault.c_str());
    return fault.empty() ? 0 : 1;
}

// Every opening ended in a child of its own, a few at a time; a failure names the opening and
// shows that child's output (the sanitizer's report included).
void expectCleanEnds(const std::vector<Opening>& openings)
{
    constexpr size_t kAtOnce = 4;
    testing_support::TempDir folder;
    auto file = [&folder](const char* name, size_t i) { return folder.file(name + std::to_string(i)); };
    std::vector<int> statuses(openings.size(), -1);
    for (size_t first = 0; first < openings.size(); first += kAtOnce) {
        std::vector<std::pair<pid_t, size_t>> children;
        for (size_t i = first; i < std::min(openings.size(), first + kAtOnce); ++i)
            children.emplace_back(testing_support::inChild(file("output", i), [&, i] {
                return startOpenAndEnd(openings[i], file("home", i), file("documents", i));
            }), i);
        for (auto [pid, i] : children) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
                statuses[i] = status;
        }
    }
    for (size_t i = 0; i < openings.size(); ++i) {
        const std::string output = testing_support::readFile(file("output", i));
        EXPECT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0) << describe(openings[i]) << "\n" << output;
        EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << describe(openings[i]) << "\n" << output;
        EXPECT_EQ(output.find("runtime error"), std::string::npos) << describe(openings[i]) << "\n" << output;
    }
}

std::vector<Opening> marketScreens(int from, int to)
{
    std::vector<Opening> openings;
    for (int id = from; id <= to; ++id)
        openings.push_back(id == screens::kHome ? Opening {} : Opening { { Side::Market, id, typedValue(id) } });
    return openings;
}

std::vector<Opening> tradeScreens(int from, int to)
{
    std::vector<Opening> openings;
    for (int id = from; id <= to; ++id)
        openings.push_back({ { Side::Trade, id } });
    return openings;
}

struct Sweep {
    const char* name;
    std::vector<Opening> openings;
};

void PrintTo(const Sweep& sweep, std::ostream* out)
{
    *out << sweep.name;
}

class ScreenEnd : public ::testing::TestWithParam<Sweep> {};

} // namespace

TEST_P(ScreenEnd, WithTheseScreensOpenTheProgramEndsCleanly)
{
    expectCleanEnds(GetParam().openings);
}

// Every market id (the list menus 1001 to 1006 too) and every trade id on top of the stack, in
// groups of a size that one case ends in a reasonable time; then deeper stacks.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenEnd,
    ::testing::Values(
        Sweep { "market_0_to_20", marketScreens(0, 20) },
        Sweep { "market_21_to_41", marketScreens(21, 41) },
        Sweep { "market_42_to_61", marketScreens(42, QelViewControllerMgr::kScreenCount - 1) },
        Sweep { "list_menus", marketScreens(QelViewControllerMgr::kFirstListMenu, QelViewControllerMgr::kLastListMenu) },
        Sweep { "trade_0_to_19", tradeScreens(0, 19) },
        Sweep { "trade_20_to_39", tradeScreens(20, 39) },
        Sweep { "trade_40_to_59", tradeScreens(40, 59) },
        Sweep { "trade_60_to_79", tradeScreens(60, WTViewControllerMgr::kScreenCount - 1) },
        Sweep { "stacked",
                {
                    { { Side::Market, screens::kRank, 101 }, { Side::Market, screens::kStock } },  // a chart over a list
                    { { Side::Market, screens::kWatchList }, { Side::Market, screens::kStock }, { Side::Market, screens::kKline, 0 } },  // watch list, two charts
                    { { Side::Market, screens::kSettings, 0 }, { Side::Market, screens::kBindOK } },  // settings, bound phone
                    { { Side::Market, screens::kBrowser }, { Side::Market, screens::kBind }, { Side::Market, screens::kVerifyCode } },  // browser, binding, code
                    { { Side::Market, screens::kStock }, { Side::Trade, wtscreens::kEntrustBuy } },  // a buy form over a chart
                    { { Side::Trade, wtscreens::kTradeMenu }, { Side::Trade, wtscreens::kCapitalTable }, { Side::Trade, wtscreens::kEntrustSell } },  // menu, assets, sell form
                    { { Side::Market, screens::kSubscriberLogin }, { Side::Trade, wtscreens::kFundMenu }, { Side::Trade, wtscreens::kFundEntrustSG } },  // login, fund menu, purchase
                } }),
    [](const auto& info) { return std::string(info.param.name); });
