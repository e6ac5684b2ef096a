#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/View/Level2MinView.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "tests/Support/ButtonTitled.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Level2PaneTaps.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

using testing_support::buttonTitled;

// A Level-2 subscriber's stock looked up against qel-sim: on screen 12 the "Level2" button and the
// "资金流向" item show the Level-2 chart beside the capital-flow panel, and taps in its pane bring
// the order-count differences and the buy/sell volumes, each answered by the server.
TEST(Level2PageAgainstSim, CapitalFlowPageCyclesItsPaneWithServedSeries)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH600103", { "--level2-session", "77" });
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    engine.cur_sessionid = 77;
    auto* screen = dynamic_cast<MinuteViewController*>(QelViewControllerMgr::Instance().view_array[screens::kStock]);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(run.app->NavController()->topViewController(), screen);
    ASSERT_TRUE(loop.runUntil([&] { return !engine.isbusy; }, testing_support::kPatienceSeconds));

    run.host.tap(screen->minInfoBar->BTN2);
    run.host.finishAnimations();
    run.host.step();
    ui::Button* capital = buttonTitled(*screen->singleStkAnalyzeBar, "资金流向");
    ASSERT_NE(capital, nullptr);
    run.host.tap(capital);
    run.host.finishAnimations();
    Level2MinView& chart = *screen->l2C->l2minuteView;
    ASSERT_EQ(screen->l2C->view()->superview(), screen->mScrollView) << "the page is shown";
    ASSERT_TRUE(loop.runUntil([&] { return !chart.isbusy && !engine.minddx_ddx.empty() && engine.capitalinfoitem; },
                              testing_support::kPatienceSeconds))
        << run.sim.errors();
    run.host.step();
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "level2-page-12-sim.png", 2));

    ASSERT_NO_FATAL_FAILURE(testing_support::tapThroughServedSeries(run, chart));
    engine.cur_sessionid = 0;
}
