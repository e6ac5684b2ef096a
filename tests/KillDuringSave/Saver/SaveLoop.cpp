// qel-save-loop: saves the watch list, the settings and the saved accounts over and over, each
// round's content marked with its number, until it is killed. It goes on from the round it
// finds saved, so that a round that was read back can never come back older.
//
// Each run of the loop is a child forked from this process when it gets SIGUSR1; this process
// has done nothing but start, so a child begins where a fresh start of the program would, and a
// kill costs no program start. Lines: "run PID" as a run begins, "saved N" after each of its
// rounds, "ended PID STATUS" once it is gone, STATUS as waitpid gave it.

#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MobileAccountList.h"
#include "Util/Util.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void line(const char* format, long long value)
{
    std::printf(format, value);
    std::fflush(stdout);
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
        // The test kills only after a whole round is known to be saved, then at a random moment
        // of the saves that follow.
        line("saved %lld\n", round);
    }
}

} // namespace

int main()
{
    sigset_t next;
    sigemptyset(&next);
    sigaddset(&next, SIGUSR1);
    sigprocmask(SIG_BLOCK, &next, nullptr);
    const pid_t parent = ::getpid();
    line("ready %lld\n", parent);
    for (;;) {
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
            saveLoop();
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        std::printf("ended %lld %d\n", static_cast<long long>(child), status);
        std::fflush(stdout);
    }
}
