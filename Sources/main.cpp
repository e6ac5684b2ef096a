#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "HeadlessTour.h"
#include "HeadlessTrade.h"
#include "ServerListStartup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

struct Options {
    bool headless { false };
    std::string documents;
    std::string dispatch;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless")
            options.headless = true;
        else if (arg == "--documents" && i + 1 < argc)
            options.documents = argv[++i];
        else if (arg == "--dispatch" && i + 1 < argc)
            options.dispatch = argv[++i];
        else {
            std::fprintf(stderr, "usage: qel [--headless] [--documents DIR] [--dispatch HOST:PORT]\n");
            return false;
        }
    }
    return true;
}

// SIGINT and SIGTERM are taken by one thread with sigwait and turned into a stop of the main
// loop, so no work happens inside a signal handler.
void stopOnSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        sigwait(&set, &signal);
        base::RunLoop::main().post([] { base::RunLoop::main().stop(); });
    }).detach();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options))
        return 2;
    std::signal(SIGPIPE, SIG_IGN);
    if (!options.documents.empty())
        setenv("QEL_HOME", options.documents.c_str(), 1);
    // Overrides the dispatch-server setting for this run.
    if (!options.dispatch.empty())
        setenv("QEL_DISPATCH", options.dispatch.c_str(), 1);
    stopOnSignals();

    base::log::system("qel: starting%s", options.headless ? " headless" : "");
    ServerListStartup startup(DataEngine::Instance());
    // No screens yet, window or not: the tour shows what the engines do. The trading half needs
    // a demo account (QEL_DEMO_TRADE); without one it is skipped.
    HeadlessTour tour(DataEngine::Instance(), "SH600103");
    const char* demoAccount = std::getenv("QEL_DEMO_TRADE");
    HeadlessTrade trade(TradeDataEngine::Instance(), demoAccount ? demoAccount : "");
    tour.onFinished = [&trade] {
        trade.start([] {
            std::printf("tour: done\n");
            std::fflush(stdout);
        });
    };
    startup.onStarted = [&tour] { tour.start(); };
    startup.start();
    base::RunLoop::main().run();
    base::log::system("qel: stopped");
    return 0;
}
