#include "Market/View/Level2MinView.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "UI/Window.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Level2PaneTaps.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

// A Level-2 subscriber's stock looked up against qel-sim: its Level-2 page asks for the minutes,
// the capital figures and the DDX as the stock screen does, and taps in the pane bring the
// order-count differences and the buy/sell volumes, each answered by the server.
TEST(Level2ChartAgainstSim, Level2PaneTapsBringEachServedSeries)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH600103", { "--level2-session", "77" });
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    engine.cur_sessionid = 77;

    Level2MinViewController page;
    ui::View* pageView = run.host.window().addSubview(page.takeView());
    pageView->setFrame({ 0, 56, 320, 424 });
    Level2MinView& chart = *page.l2minuteView;
    chart.clearViewData();
    chart.reset();
    engine.clearRequestQueue(1);
    engine.requestMinute("SH600103");
    engine.requestCapitalInfo("SH600103");
    engine.requestLevel2MinDDX("SH600103");
    ASSERT_TRUE(loop.runUntil([&] { return !chart.isbusy && !engine.minddx_ddx.empty() && engine.capitalinfoitem; },
                              testing_support::kPatienceSeconds))
        << run.sim.errors();
    EXPECT_EQ(engine.minddx_count, int(engine.stk_minute->mins.size()));

    ASSERT_NO_FATAL_FAILURE(testing_support::tapThroughServedSeries(run, chart, [&] {
        EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "level2-chart-sim.png", 2));
    }));
}
