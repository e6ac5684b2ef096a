#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "HeadlessTour.h"
#include "HeadlessTrade.h"
#include "ProgramEnd.h"
#include "Hosts/HeadlessHost.h"
#include "Hosts/SdlHost.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "ServerListStartup.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

struct Options {
    bool headless { false };
    std::string documents;
    std::string dispatch;
    std::string screen;  // ID[:VALUE]
};

// "ID" or "ID:VALUE", both whole numbers.
bool parseScreen(const std::string& text, int& screen, std::optional<int>& value)
{
    auto number = [](const std::string& part, int& out) {
        char* end = nullptr;
        errno = 0;
        long n = std::strtol(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0' || errno != 0 || n < INT_MIN || n > INT_MAX)
            return false;
        out = int(n);
        return true;
    };
    const size_t colon = text.find(':');
    if (!number(text.substr(0, colon), screen))
        return false;
    if (colon == std::string::npos)
        return true;
    int v = 0;
    if (!number(text.substr(colon + 1), v))
        return false;
    value = v;
    return true;
}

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
        else if (arg == "--screen" && i + 1 < argc)
            options.screen = argv[++i];
        else {
            std::fprintf(stderr, "usage: qel [--headless] [--documents DIR] [--dispatch HOST:PORT] [--screen ID[:VALUE]]\n");
            return false;
        }
    }
    return true;
}

// The screens, in the window or headless: the first screen, then the asked one on top of it.
template <class Host>
int runScreens(Host& host, int screen, std::optional<int> value)
{
    int status = 0;
    {
        Qel_IphoneAppDelegate app(host.window());
        app.onFirstScreenShown = [screen, value] { QelViewControllerMgr::Instance().switchCurView(screen, value); };
        // The connections end before the screens that observe their engines go.
        status = ProgramEnd::finish(host.run(&app), &DataEngine::Instance());
    }
    QelViewControllerMgr::releaseInstance();
    return status;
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
    ProgramEnd::catchStopSignals();

    int screen = 0;
    std::optional<int> screenValue;
    if (!options.screen.empty() && !parseScreen(options.screen, screen, screenValue)) {
        std::fprintf(stderr, "qel: --screen takes ID or ID:VALUE (whole numbers)\n");
        return 2;
    }

    base::log::system("qel: starting%s", options.headless ? " headless" : "");
    ServerListStartup startup(DataEngine::Instance());
    if (!options.screen.empty()) {
        startup.start();
        if (options.headless) {
            ui::HeadlessHost host(ui::HeadlessHost::Time::Real);
            return runScreens(host, screen, screenValue);
        }
        ui::SdlHost host;
        if (!host.open())
            return ProgramEnd::finish(1, &DataEngine::Instance());
        return runScreens(host, screen, screenValue);
    }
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
    return ProgramEnd::finish(0, &DataEngine::Instance());
}
