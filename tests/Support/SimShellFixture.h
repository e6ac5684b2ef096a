#pragma once

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The program in this process on the real clock against a qel-sim of its own over loopback, with
// a saved mobile number so that start-up ends on the home screen. The test program defines
// QEL_SIM_PATH.
class SimShellTest : public testing::Test {
protected:
    SimShellTest() : SimShellTest(std::vector<std::string> {}) {}
    // With further qel-sim options.
    explicit SimShellTest(std::vector<std::string> simOptions) : sim(QEL_SIM_PATH, folder, withoutNotice(std::move(simOptions)))
    {
        base::log::setSystemEnabled(false);
        setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(sim.port("dispatch"))).c_str(), 1);
        host.setInstantAnimations(true);
        MobileAccountList account;
        account.mobile = "13800138000";
        TradeDataEngine::Instance().MobileAccountArray = { account };
    }
    ~SimShellTest() override
    {
        app.reset();
        QelViewControllerMgr::releaseInstance();
        sim.stop();
    }

    // Launched, start-up over and the home screen on top.
    bool startShell()
    {
        app = std::make_unique<Qel_IphoneAppDelegate>(host.window());
        host.launch(app.get());
        return until([&] { return !app->welcomeV && host.topViewController() == registry().view_array[0]; }, 30);
    }
    bool until(const std::function<bool()>& done, double seconds = 15)
    {
        return base::RunLoop::main().runUntil([&] { host.finishAnimations(); return done(); }, seconds);
    }
    static QelViewControllerMgr& registry() { return QelViewControllerMgr::Instance(); }
    static DataEngine& engine() { return DataEngine::Instance(); }

    static std::vector<std::string> withoutNotice(std::vector<std::string> options)
    {
        options.insert(options.begin(), { "--login-notice", "" });
        return options;
    }

    TempDir folder;
    SimProcess sim;
    ui::HeadlessHost host { ui::HeadlessHost::Time::Real };
    std::unique_ptr<Qel_IphoneAppDelegate> app;
};

} // namespace testing_support
