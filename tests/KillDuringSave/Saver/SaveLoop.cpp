// qel-save-loop: saves the watch list, the settings and the saved accounts over and over, each
// round's content marked with its number, until it is killed. It goes on from the round it
// finds saved, so that a round that was read back can never come back older.
//
// qel-save-loop --change KIND: makes one change of that kind after another as the screens make
// it (watchlist, history, settings, columns, accounts), each marked with its round, and lets the
// main loop turn once after each, as after the user's tap; it never saves by itself.
//
// "saved N" is said once every write the round began is over: a change waits for its writes a
// while only (a slow disk or a busy machine holds one longer, and it goes on meanwhile), and
// nothing orders one file's write after another's, so before that line a kill may find any file
// of the round still at the round before it; after it, none.
//
// Each run of the loop is a child forked from this process when it gets SIGUSR1; this process
// has done nothing but start, so a child begins where a fresh start of the program would, and a
// kill costs no program start. Lines: "run PID" as a run begins, "saved N" after each of its
// rounds, "ended PID STATUS" once it is gone, STATUS as waitpid gave it.

#include "Core/RunLoop.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MobileAccountList.h"
#include "Market/DataProvider/SaveWriter.h"
#include "Util/Util.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

void line(const char* format, long long value)
{
    std::printf(format, value);
    std::fflush(stdout);
}

// Every write queued so far has reached its file (or failed): none queued, none under way.
void writesOver()
{
    while (!SaveWriter::writingPaths().empty() || !SaveWriter::waitingPaths().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

[[noreturn]] void saveLoop()
{
    line("run %lld\n", ::getpid());
    DataEngine engine;
    int64_t round = fnd::plist::readFile(Util::getFilePath("user.plist")).getInt("saveRound");
    for (;;) {
        ++round;
        const std::string mark = std::to_string(round);
        engine.selfselstocklist.clear();
        // Long enough that a write takes a while.
        for (int i = 0; i < 300; ++i)
            engine.selfselstocklist.push_back("SH" + std::to_string(600000 + i) + "-" + mark);
        MobileAccountList account;
        account.mobile = "138" + mark;
        account.password = "pw" + mark;
        account.qsname = "云岫证券";
        engine.tradeUserData->MobileAccountArray.assign(3, account);
        engine.setUserInfoValue("saveRound", fnd::plist::Value(int64_t(round)));
        engine.saveUserData();
        writesOver();
        // The test kills only after a whole round is known to be saved, then at a random moment
        // of the saves that follow.
        line("saved %lld\n", round);
    }
}

// One change of the kind, marked with its round, through the call its screen makes.
void change(DataEngine& engine, std::string_view kind, int64_t round)
{
    const std::string mark = std::to_string(round);
    if (kind == "watchlist") {
        // The oldest code goes, so the list never fills: each code added leads it.
        if (engine.selfselstocklist.size() > 20)
            engine.delSelfSelStock(engine.selfselstocklist.back().c_str());
        engine.addSelfSelStock(("W" + mark).c_str());
    } else if (kind == "history") {
        engine.addHistoryStock(("H" + mark).c_str());
    } else if (kind == "settings") {
        engine.changeTimertime(engine.updatetimer1.get(), int(round));
    } else if (kind == "columns") {
        fnd::plist::Value columns = DataEngine::defaultFieldSettings();
        columns.set("saveRound", fnd::plist::Value(round));
        engine.saveFieldSettings(columns);
    } else if (kind == "accounts") {
        if (engine.tradeUserData->MobileAccountArray.empty())
            engine.tradeUserData->MobileAccountArray.emplace_back();
        engine.tradeUserData->MobileAccountArray.front().mobile = "138" + mark;
        engine.userDataChanged(DataEngine::kTradeFilesPart);
    }
}

// Rounds of one run: each run's rounds lie past every earlier run's, and within the refresh
// intervals a setting may hold.
constexpr int64_t kRoundsPerRun = 2000;

[[noreturn]] void changeLoop(std::string_view kind, int runIndex)
{
    line("run %lld\n", ::getpid());
    DataEngine engine;
    engine.InitTimer();
    for (int64_t round = runIndex * kRoundsPerRun + 1;; ++round) {
        if (round < (runIndex + 1) * kRoundsPerRun) {
            change(engine, kind, round);
            base::RunLoop::main().runFor(0.002);
            writesOver();
            line("saved %lld\n", round);
        } else {
            base::RunLoop::main().runFor(0.01);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view kind = argc == 3 && std::string_view(argv[1]) == "--change" ? argv[2] : "";
    sigset_t next;
    sigemptyset(&next);
    sigaddset(&next, SIGUSR1);
    sigprocmask(SIG_BLOCK, &next, nullptr);
    const pid_t parent = ::getpid();
    line("ready %lld\n", parent);
    for (int runIndex = 1;; ++runIndex) {
        int signal = 0;
        if (sigwait(&next, &signal) != 0)
            return 1;
        const pid_t child = ::fork();
        if (child < 0)
            return 1;
        if (child == 0) {
            // A run never outlives this process, whatever ends it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
            sigprocmask(SIG_UNBLOCK, &next, nullptr);
            if (!kind.empty())
                changeLoop(kind, runIndex);
            saveLoop();
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        std::printf("ended %lld %d\n", static_cast<long long>(child), status);
        std::fflush(stdout);
    }
}
