/*
 * Runs the whole program against the simulator and types codes on the real keypad, so the lookups
 * are answered over a connection instead of by a stub. The fixture starts both and waits until the
 * program is ready; each test then types and runs the main loop until the expected screen or alert
 * appears, for at most 30 seconds.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/SearBtn.h"
#include "Market/ViewController/KeypadController.h"
#include "UI/NavigationController.h"
#include "UI/TextField.h"
#include "tests/Support/HeadlessLookup.h"

#include <gtest/gtest.h>

// The program against qel-sim, started as a user starts it; the keypad opened from the root.
class KeypadAgainstSim : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run.started()) << run.sim.errors();
        DataEngine& engine = DataEngine::Instance();
        // Ready means that the index list has arrived and the home screen is on top; either alone
        // may come sooner.
        auto started = [&] {
            return !engine.indexlist.empty() && run.app->NavController()->topViewController() == registry().view_array[screens::kHome];
        };
        ASSERT_TRUE(base::RunLoop::main().runUntil(started, 30)) << run.sim.errors();
        dismissAlerts();
    }

    QelViewControllerMgr& registry() { return QelViewControllerMgr::Instance(); }
    KeypadController& keypad() { return *dynamic_cast<KeypadController*>(registry().view_array[screens::kKeypad]); }
    ui::ViewController* top() { return run.app->NavController()->topViewController(); }

    void dismissAlerts()
    {
        // Gives alerts that follow the start half a second to appear, so they do not cover the
        // keypad later.
        base::RunLoop::main().runFor(0.5);
        while (!run.host.alerts().empty())
            ASSERT_TRUE(run.host.pressAlertButton(0));
    }

    // Takes digits only, with the digit set up: '6' - '0' is the index of key 6.
    void typeOnKeypad(const std::string& digits)
    {
        registry().switchCurView(screens::kKeypad, 0);
        run.host.finishAnimations();
        ASSERT_EQ(top(), &keypad());
        for (char d : digits) {
            SearBtn* key = keypad().keyWithIndex(d - '0');
            ASSERT_NE(key, nullptr);
            run.host.tap(key);
        }
    }

    testing_support::HeadlessLookup run { QEL_SIM_PATH, "" };
};

TEST_F(KeypadAgainstSim, SixTypedDigitsOpenTheStocksChart)
{
    typeOnKeypad("600103");
    DataEngine& engine = DataEngine::Instance();
    // The code is checked too, as the stock screen alone does not say whose chart it is.
    auto chartShown = [&] { return top() == registry().view_array[screens::kStock] && engine.stk_code == "SH600103"; };
    ASSERT_TRUE(base::RunLoop::main().runUntil(chartShown, 30)) << run.sim.errors();
    EXPECT_EQ(run.app->NavController()->viewControllers().at(1), registry().view_array[screens::kHistory]) << "above the history";
    EXPECT_FALSE(registry().isneedautoswitch);
}

TEST_F(KeypadAgainstSim, AnUnknownCodeBringsNoSuchCode)
{
    typeOnKeypad("999999");
    auto alerted = [&] { return !run.host.alerts().empty(); };
    ASSERT_TRUE(base::RunLoop::main().runUntil(alerted, 30)) << run.sim.errors();
    EXPECT_EQ(run.host.alerts()[0].title, "注意");
    EXPECT_EQ(run.host.alerts()[0].message, "无此代码!");
    EXPECT_EQ(top(), &keypad());
    // The unknown code is cleared along with the alert, and the keypad stays open for another try.
    EXPECT_EQ(keypad().displayTF->text(), "");
}
