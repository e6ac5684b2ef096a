/*
 * Runs the client against a simulator started as a child process: once as a separate headless
 * executable judged by its log, once inside the test process, where engine state can be read
 * directly. Both tests start the simulator first, since the client has to be told the dispatch
 * port it reports. The in-process test puts that address in the environment before building the
 * host and the app, then turns the main run loop until each awaited state is reached. The app has
 * to be gone before the registry is released.
 */
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/UserPower.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::SimProcess;
using testing_support::waitFor;

const char* const kDemo = "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111";

} // namespace

// The developer option looks a stock up as the keypad does: the registry opens its chart over the
// recently browsed list.
TEST(EndToEnd, LookupPutsTheStocksChartOnTop)
{
    testing_support::TempDir folder;
    SimProcess sim(QEL_SIM_PATH, folder, { "--login-notice", "" });
    const int dispatch = sim.port("dispatch");
    // Without a port the client would be started on a useless address, so the test stops here and
    // shows the simulator's errors.
    ASSERT_GT(dispatch, 0) << sim.errors();
    const std::string output = folder.file("qel.out");
    ChildProcess qel({ QEL_PATH, "--headless", "--documents", folder.file("documents"), "--dispatch",
                       "127.0.0.1:" + std::to_string(dispatch), "--lookup", "SH600103" },
                     output, { "QEL_LOG=1", kDemo });
    ASSERT_TRUE(qel.started());
    // The chart's line is the last of the three, so once it is there one reading of the file
    // settles the order.
    ASSERT_TRUE(waitFor([&] { return contains(readFile(output), "qel: screen 12 MinuteViewController"); }))
        << readFile(output);
    const std::string log = readFile(output);
    const size_t home = log.find("qel: screen 0 QelMainScreenController");
    const size_t history = log.find("qel: screen 3 HistoryController");
    const size_t chart = log.find("qel: screen 12 MinuteViewController");
    // A line that was not found gives npos, the largest size_t: a missing home line fails this
    // check, a missing history line the next one.
    EXPECT_LT(home, history);
    EXPECT_LT(history, chart) << "root, recently browsed list, chart";
    EXPECT_EQ(qel.stop(), 0) << readFile(output);
    EXPECT_EQ(sim.stop(), 0);
}

// The program in this process against qel-sim: start-up to the home screen, the stored
// subscriber's silent login on becoming active, then a second client logging the same subscriber
// in: the logged-in-elsewhere screen and its alert, whose button ends the program.
TEST(EndToEnd, SecondLoginOfTheSubscriberBringsTheLoggedInElsewhereAlert)
{
    base::log::setSystemEnabled(false);
    testing_support::TempDir folder;
    SimProcess sim(QEL_SIM_PATH, folder, { "--login-notice", "" });
    const int dispatch = sim.port("dispatch");
    // The second client goes straight to the market port and needs no dispatch.
    const int market = sim.port("market");
    ASSERT_GT(dispatch, 0) << sim.errors();
    setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(dispatch)).c_str(), 1);

    // Real time, because the answers come from another process over sockets and a hand-moved clock
    // would not wait for them.
    ui::HeadlessHost host(ui::HeadlessHost::Time::Real);
    host.setInstantAnimations(true);
    DataEngine& engine = DataEngine::Instance();
    MobileAccountList account;
    account.mobile = "13800138000";
    TradeDataEngine::Instance().MobileAccountArray = { account };
    int ends = 0;
    {
        Qel_IphoneAppDelegate app(host.window());
        app.endProgram = [&ends] { ++ends; };
        host.launch(&app);
        base::RunLoop& loop = base::RunLoop::main();
        QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
        ASSERT_TRUE(loop.runUntil([&] { return !app.welcomeV && host.topViewController() == registry.view_array[screens::kHome]; }, 30))
            << "home screen reached";

        // Filled in after start-up, so that the activation below is what finds them.
        std::strcpy(engine.reg_username, "vip");
        std::strcpy(engine.reg_userpws, "vip888");
        std::strcpy(engine.reg_mobilephone, "13800138000");
        host.resignActive();
        host.becomeActive();
        // The pointer is tested first: no rights may have arrived yet.
        ASSERT_TRUE(loop.runUntil([&] { return engine.userpower && engine.userpower->login_result == 0; },
                                  testing_support::kPatienceSeconds))
            << "the silent login was accepted";

        // Another phone logs the same subscriber in.
        const int other = testing_support::connectLoopback(uint16_t(market));
        ASSERT_GE(other, 0);
        Bytes login;
        put32(login, 0);
        putString(login, "13900139000");
        putString(login, "vip");
        putString(login, "vip888");
        const Bytes packet = answer(0x7B, 2936, login);
        ASSERT_EQ(::write(other, packet.data(), packet.size()), ssize_t(packet.size()));

        ASSERT_TRUE(loop.runUntil([&] { return !host.alerts().empty(); }, testing_support::kPatienceSeconds));
        host.finishAnimations();
        const auto alert = host.alerts().front();
        EXPECT_EQ(alert.title, "系统提示");
        EXPECT_TRUE(contains(alert.message, "很抱歉,该帐号已从其他位置登录")) << alert.message;
        EXPECT_EQ(host.topViewController(), registry.view_array[screens::kAccountError]);
        ::close(other);

        host.pressAlertButton("确定");
        EXPECT_EQ(ends, 1) << "the button ends the program";
        EXPECT_EQ(getServerCount(), 0) << "no market connection can start again";
    }
    QelViewControllerMgr::releaseInstance();
    EXPECT_EQ(sim.stop(), 0);
}
