#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "DemoAccount.h"
#include "Market/DataProvider/DataEngine.h"
#include "ProgramEnd.h"
#include "Graphics/Image.h"
#include "Hosts/HeadlessHost.h"
#include "Hosts/SdlHost.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Resources/ImageLibrary.h"
#include "ShellActions.h"
#include "StartupOptions.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <class Host>
int runShell(Host& host, const StartupOptions& options)
{
    int result = 0;
    {
        Qel_IphoneAppDelegate app(host.window());
        app.lookupCode = options.lookup;
        app.onFirstScreenShown = [&options] {
            if (options.trade)
                shell::enterTrade();
            if (options.screen)
                QelViewControllerMgr::Instance().switchCurView(*options.screen, options.screenValue);
        };
        app.endProgram = [&host] { host.stop(); };
        result = host.run(&app);
        // Every way out (window closed, signal, logged in elsewhere) passes the termination step,
        // then the ordered end; the connections end before the screens that observe them go.
        if (!ui::Application::Instance().isTerminated())
            ui::Application::Instance().terminate();
        result = ProgramEnd::finish(result, &DataEngine::Instance());
    }
    QelViewControllerMgr::releaseInstance();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    StartupOptions options;
    if (!parseStartupOptions(argc, argv, options)) {
        std::fprintf(stderr, "%s", startupUsage());
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    if (!options.documents.empty())
        setenv("QEL_HOME", options.documents.c_str(), 1);
    // Overrides the dispatch-server setting for this run.
    if (!options.dispatch.empty())
        setenv("QEL_DISPATCH", options.dispatch.c_str(), 1);
    ProgramEnd::catchStopSignals();
    gfx::Image::setProvider(res::installImages);

    if (const char* demo = std::getenv("QEL_DEMO_TRADE"))
        storeDemoAccount(demo);

    base::log::system("qel: starting%s", options.headless ? " headless" : "");
    int result = 0;
    if (options.headless) {
        ui::HeadlessHost host(ui::HeadlessHost::Time::Real);
        result = runShell(host, options);
    } else {
        ui::SdlHost host;
        if (!host.open("qel")) {
            std::fprintf(stderr, "qel: cannot open the window: %s; run qel --headless for no window\n", host.openError().c_str());
            return ProgramEnd::finish(1, &DataEngine::Instance());
        }
        result = runShell(host, options);
    }
    return result;
}
