#pragma once

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScrollTableListViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/ViewController/MarketMenuController.h"
#include "ProgramEnd.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/TabBar.h"
#include "UI/TabBarItem.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/DemoSubscriber.h"
#include "tests/Support/DocumentsFolder.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The program in this process on the real clock against a qel-sim of its own over loopback, with
// a saved mobile number so that start-up ends on the home screen, taken down whole at the end so
// that the next case starts it afresh. The test program defines QEL_SIM_PATH.
class SimShellTest : public testing::Test {
protected:
    SimShellTest() : SimShellTest(std::vector<std::string> {}) {}
    // With further qel-sim options.
    explicit SimShellTest(std::vector<std::string> simOptions) : sim(QEL_SIM_PATH, folder, withoutNotice(std::move(simOptions)))
    {
        base::log::setSystemEnabled(false);
        // Without qel-sim's port the program would dial the built-in dispatch servers, whoever
        // listens there on this machine.
        const int dispatch = sim.port("dispatch");
        if (dispatch <= 0)
            ADD_FAILURE() << "qel-sim gave no dispatch port within " << kStartSeconds << " s\n" << sim.errors();
        setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(dispatch > 0 ? dispatch : 1)).c_str(), 1);
        host.setInstantAnimations(true);
        MobileAccountList account;
        account.mobile = "13800138000";
        TradeDataEngine::Instance().MobileAccountArray = { account };
    }
    ~SimShellTest() override
    {
        ProgramEnd::releaseShell(std::move(app));
        sim.stop();
    }

    // Launched, `prepare` having set the delegate up first; start-up goes on in the loop.
    void launch(const std::function<void(Qel_IphoneAppDelegate&)>& prepare = {})
    {
        app = std::make_unique<Qel_IphoneAppDelegate>(host.window());
        if (prepare)
            prepare(*app);
        host.launch(app.get());
    }
    // Launched, start-up over and the home screen on top.
    bool startShell(const std::function<void(Qel_IphoneAppDelegate&)>& prepare = {})
    {
        launch(prepare);
        return until([&] { return !app->welcomeV && host.topViewController() == registry().view_array[screens::kHome]; },
                     kStartSeconds);
    }
    // The program's screens gone and qel-sim stopped: its exit code (0 for a clean stop).
    int stopShell()
    {
        ProgramEnd::releaseShell(std::move(app));
        return sim.stop();
    }
    // The demo subscriber logged in as the program logs in when it becomes active again, the
    // alerts on the way put away.
    bool logInSubscriber()
    {
        startDemoSubscriberLogin(engine(), host);
        return until([&] { dismissAlerts(); return demoSubscriberLoggedIn(engine()); }, 30);
    }
    void dismissAlerts()
    {
        while (!host.alerts().empty())
            host.pressAlertButton(0);
    }
    bool until(const std::function<bool()>& done, double seconds = 15)
    {
        return base::RunLoop::main().runUntil([&] { host.finishAnimations(); return done(); }, seconds);
    }
    // A row of a list or of a market menu chosen as a tap does it.
    static void tapListRow(ScrollTableListViewBase& list, int row)
    {
        list.tableViewRowTouchBeginAtIndexPath(*list.m_LTableV, { 0, row });
        list.tableViewRowTouchEndAtIndexPath(*list.m_LTableV, { 0, row });
    }
    void tapMenuRow(int screen, int row)
    {
        auto& menu = dynamic_cast<MarketMenuController&>(*registry().view_array[size_t(screen)]);
        // A menu built from an answer (the product categories) has its rows once the answer came.
        until([&] { return menu.rows().size() > size_t(row); }, kPatienceSeconds);
        menu.didSelectRowAtIndexPath(*menu.tableView(), { 0, row });
        host.finishAnimations();
    }
    // An item of a screen's tab bar, tapped where it shows.
    void tapTab(ViewBaseController& screen, int tag)
    {
        for (ui::TabBarItem* item : screen.mToolbar->items())
            if (item->tag() == tag) {
                const gfx::Rect r = screen.mToolbar->frameForItem(item);
                host.tap(screen.mToolbar->convertPointTo({ r.midX(), r.midY() }, nullptr));
                host.finishAnimations();
            }
    }
    static QelViewControllerMgr& registry() { return QelViewControllerMgr::Instance(); }
    static DataEngine& engine() { return DataEngine::Instance(); }

    static std::vector<std::string> withoutNotice(std::vector<std::string> options)
    {
        options.insert(options.begin(), { "--login-notice", "" });
        return options;
    }

    // The program's saved files, fresh for each case as for a fresh process.
    DocumentsFolder documents;
    TempDir folder;
    SimProcess sim;
    ui::HeadlessHost host { ui::HeadlessHost::Time::Real };
    std::unique_ptr<Qel_IphoneAppDelegate> app;
};

} // namespace testing_support
