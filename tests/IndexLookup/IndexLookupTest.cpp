/*
 * Follows one headless lookup against qel-sim from the chart to the notices and a final picture.
 * Answers arrive while the run loop turns and end up in the shared DataEngine, so each stage waits
 * on a condition before it reads the engine or the views.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScrollTextView.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/Window.h"
#include "tests/Support/HeadlessLookup.h"

#include <gtest/gtest.h>

// What `qel --headless --lookup SH000001` does: screen 13 shows the index's chart with the day's
// minutes so far. A notice ticker in the window then picks up qel-sim's notice document.
TEST(IndexLookup, LookedUpIndexOpensItsScreenWithTheMinutesAndTheNoticesRun)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH000001");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ui::HeadlessHost& host = run.host;
    // The window takes ownership; the raw pointer serves the checks and is good as long as the
    // view stays in the window.
    ScrollTextView* ticker =
        host.window().addSubview(std::make_unique<ScrollTextView>(gfx::Rect { 0, 450, 320, 30 }, nullptr));
    DataEngine& engine = DataEngine::Instance();
    MinuteDPViewController* indexScreen = nullptr;
    // Looks up the top controller anew on each poll, because the index screen may not be there
    // yet, and leaves the last find in indexScreen for the checks after the wait.
    auto chartShown = [&] {
        indexScreen = dynamic_cast<MinuteDPViewController*>(run.app->NavController()->topViewController());
        return indexScreen && indexScreen->minuteView && engine.stk_minute && engine.securitystaticlist &&
               indexScreen->minuteView->volmaxvalue > 0;
    };
    ASSERT_TRUE(base::RunLoop::main().runUntil(chartShown, 30)) << run.sim.errors();
    EXPECT_EQ(indexScreen, QelViewControllerMgr::Instance().view_array[screens::kIndex]);
    EXPECT_EQ(engine.stk_code, "SH000001");
    EXPECT_EQ(engine.stk_type, 0);
    const StkMinute& minute = *engine.stk_minute;
    ASSERT_GE(minute.mins.size(), 100u) << "qel-sim's session starts 100 minutes in";
    for (size_t i = 1; i < minute.mins.size(); ++i)
        EXPECT_GT(minute.mins[i].price, 0) << i;
    const MinuteView& chart = *indexScreen->minuteView;
    // The reference price must lie strictly between the chart's bounds.
    EXPECT_LT(chart.priceminvalue, minute.closeprice);
    EXPECT_GT(chart.prciemaxvalue, minute.closeprice);

    // Three notices, the later two without type and speed: the first one's mode rules.
    engine.requestScrollWml();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !ticker->notices().empty(); }, 30)) << run.sim.errors();
    ASSERT_EQ(ticker->notices().size(), 3u);
    EXPECT_EQ(ticker->nType, 1);
    EXPECT_EQ(ticker->nSwitchSpeed, 11);
    EXPECT_EQ(ticker->scrollLabel->text(), ticker->notices()[0].text);
    EXPECT_EQ(ticker->scrollLabel->textColor(), gfx::Color::rgb(0xFFCC00));
    EXPECT_TRUE(ticker->notices()[1].type.empty());

    // Clears alerts before the picture is taken; a press that fails ends the test instead of
    // looping forever.
    while (!host.alerts().empty())
        ASSERT_TRUE(host.pressAlertButton(0));
    EXPECT_TRUE(host.renderPNG(testing::TempDir() + "index-lookup.png", 2));
}
