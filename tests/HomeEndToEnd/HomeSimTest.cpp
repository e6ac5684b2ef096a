/*
 * Runs the whole program against a simulator process over loopback, through start-up, a tap on the
 * indices icon and the version page. The app learns the dispatch address from the environment, and
 * the screens are then reached through the registry's view array. Since answers come from another
 * process, the test waits on conditions with a time limit instead of stepping a clock.
 */
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/StockListView.h"
#include "Market/ViewController/QelMainScreenController.h"
#include "Market/ViewController/SoftwareInfomation.h"
#include "Market/ViewController/StockListViewController.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/Button.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

// The program in this process against qel-sim over loopback: from start-up to the home screen,
// then the indices icon as a user taps it.
TEST(HomeSim, IndicesIconOpensTheIndexListWithItsAnswer)
{
    base::log::setSystemEnabled(false);
    testing_support::TempDir folder;
    testing_support::SimProcess sim(QEL_SIM_PATH, folder, { "--login-notice", "" });
    const int dispatch = sim.port("dispatch");
    ASSERT_GT(dispatch, 0) << sim.errors();
    // Set before the delegate is built and launched, so that start-up connects to the simulator.
    setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(dispatch)).c_str(), 1);

    ui::HeadlessHost host(ui::HeadlessHost::Time::Real);
    host.setInstantAnimations(true);
    MobileAccountList account;
    account.mobile = "13800138000";
    TradeDataEngine::Instance().MobileAccountArray = { account };
    auto app = std::make_unique<Qel_IphoneAppDelegate>(host.window());
    host.launch(app.get());
    // Animations are finished on each check, so a running transition cannot hold up the condition.
    // The result is false if the time runs out.
    auto until = [&](const std::function<bool()>& done, double seconds) {
        return base::RunLoop::main().runUntil([&] { host.finishAnimations(); return done(); }, seconds);
    };
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    // Start-up is over only when the welcome view is gone and home is on top.
    ASSERT_TRUE(until([&] { return !app->welcomeV && host.topViewController() == registry.view_array[screens::kHome]; }, 30))
        << sim.errors();

    auto& home = dynamic_cast<QelMainScreenController&>(*registry.view_array[screens::kHome]);
    ui::Button* indices = nullptr;
    for (ui::View* view : home.pagesView()->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(view); button && button->tag() == 1003)
            indices = button;
    ASSERT_NE(indices, nullptr);
    host.tap(indices);
    host.finishAnimations();

    auto* screen = dynamic_cast<StockListViewController*>(host.topViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->menuType, 1003);
    StockListView& list = *screen->list();
    // Waiting for rows as well as for list 101 makes sure the answer has arrived, not merely that
    // the list was chosen.
    ASSERT_TRUE(until([&] { return list.m_row == 101 && !list.m_rows.empty(); }, testing_support::kPatienceSeconds));
    EXPECT_EQ(host.topViewController(), registry.view_array[screens::kRank]);

    // The version page names the market server the program is connected to.
    registry.switchCurView(screens::kSoftwareInfo);
    host.finishAnimations();
    auto& version = dynamic_cast<SoftwareInfomation&>(*host.topViewController());
    ASSERT_FALSE(version.rows().empty());
    // This is the market port, looked up separately from the dispatch port the program was given.
    EXPECT_EQ(version.rows()[0], "服务器地址:\t 127.0.0.1:" + std::to_string(sim.port("market")));

    // The app goes first, then the registry holding its screens, and the simulator last, so it is
    // still running while they shut down.
    app.reset();
    QelViewControllerMgr::releaseInstance();
    EXPECT_EQ(sim.stop(), 0);
}
