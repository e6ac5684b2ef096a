#pragma once

#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"
#include "ProgramEnd.h"
#include "Qel_IphoneAppDelegate.h"
#include "Resources/ImageLibrary.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/DocumentsFolder.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// What `qel --headless --lookup CODE` does, in this process: a qel-sim of its own is the
// dispatch server, the program starts on the real clock and looks the code up. Check started()
// first; on the way out the shell is taken down whole, so that the next starts afresh.
class HeadlessLookup {
public:
    HeadlessLookup(const std::string& simPath, const std::string& code, const std::vector<std::string>& simArguments = {})
        : sim(simPath, folder, simArguments)
        , host(ui::HeadlessHost::Time::Real)
    {
        if (!sim.started() || (m_dispatch = sim.port("dispatch")) <= 0)
            return;
        setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(m_dispatch)).c_str(), 1);
        res::installImages();
        host.setInstantAnimations(true);
        app = std::make_unique<Qel_IphoneAppDelegate>(host.window());
        app->lookupCode = code;
        m_code = code;
        host.launch(app.get());
    }
    ~HeadlessLookup()
    {
        if (app)
            endNetThread();
        ProgramEnd::releaseShell(std::move(app));
        base::RunLoop::main().reset();
    }

    bool started() const { return app != nullptr; }

    // Waits until the looked-up security's static data and minutes are held, then puts every
    // notice away (a first start brings the server's announcement); false when they never come.
    bool chartLoaded(double seconds = kStartSeconds)
    {
        DataEngine& engine = DataEngine::Instance();
        const bool loaded = base::RunLoop::main().runUntil([&] {
            return engine.securitystaticlist && engine.securitystaticlist->code == m_code && engine.stk_minute;
        }, seconds);
        return loaded && putNoticesAway();
    }

    // Every notice on show put away by its first button, as a user closes what a start brings.
    bool putNoticesAway()
    {
        while (!host.alerts().empty())
            if (!host.pressAlertButton(0))
                return false;
        return true;
    }

    // qel-sim's options for this run's own ports, then more: a qel-sim started again where this
    // one listened, so that the program finds it at the same address. A port the program still
    // holds is waited for there, by qel-sim.
    std::vector<std::string> samePorts(const std::vector<std::string>& more)
    {
        std::vector<std::string> arguments { "--dispatch-port", std::to_string(sim.port("dispatch")), "--market-port",
                                             std::to_string(sim.port("market")), "--trade-port",
                                             std::to_string(sim.port("trade")), "--port-patience",
                                             std::to_string(int(kPortFreedSeconds)) };
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    // The program's saved files, fresh for each run as for a fresh process.
    DocumentsFolder documents;
    TempDir folder;
    SimProcess sim;
    ui::HeadlessHost host;
    std::unique_ptr<Qel_IphoneAppDelegate> app;

private:
    std::string m_code;
    int m_dispatch { 0 };
};

} // namespace testing_support
