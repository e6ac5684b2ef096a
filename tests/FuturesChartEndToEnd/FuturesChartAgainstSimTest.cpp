/*
 * Takes one contract through the real request path: a headless lookup starts the simulator and
 * fills the shared engine's static and dynamic records, then a chart added by hand to the host's
 * window receives the minutes the engine asks for. The lookup has to finish before the chart is
 * added, and each wait runs the main loop until its condition holds or its time is up.
 */
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/FuturesMinuteView.h"
#include "UI/Window.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A futures contract looked up against qel-sim: its minute values reach the futures chart, which
// completes them in place and scales round the previous settlement.
TEST(FuturesChartAgainstSim, FuturesChartDrawsTheServedMinutes)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "IF2612");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    ASSERT_TRUE(loop.runUntil([&] {
        return engine.securitystaticlist && engine.securitystaticlist->code == "IF2612" && engine.securitydynamiclist;
    }, 30)) << run.sim.errors();
    while (!run.host.alerts().empty())
        ASSERT_TRUE(run.host.pressAlertButton(0));

    FuturesMinuteView* chart = run.host.window().addSubview(
        std::make_unique<FuturesMinuteView>(gfx::Rect { 0, 100, 221, 258 }, nullptr));
    engine.clearRequestQueue(1);
    engine.requestSecurityMinValue("IF2612", 0);
    ASSERT_TRUE(loop.runUntil([&] { return engine.securityminvallist && chart->volmaxvalue > 1; },
                              testing_support::kPatienceSeconds))
        << run.sim.errors();
    const auto& minutes = engine.securityminvallist->minvallist;
    ASSERT_GE(minutes.size(), 100u) << "qel-sim's session starts 100 minutes in";
    int64_t volume = 0;
    for (const SecurityMinValItem& m : minutes) {
        EXPECT_GT(m.newprice, 0);
        volume += m.xs;
    }
    // xs is one minute's volume, while volume runs up over the day: totals of 10, 25 and 45 go
    // with xs of 10, 15 and 20, which add up to 45.
    EXPECT_EQ(volume, minutes.back().volume) << "each minute's own volume adds up to the day's";
    const int reference = FuturesMinuteView::referencePrice();
    EXPECT_GT(reference, 0);
    // Symmetric round the settlement, but for the half point an odd span loses.
    EXPECT_LE(std::abs((chart->pricemaxvalue - reference) - (reference - chart->priceminvalue)), 1);
    // The symmetry check would also pass with maximum, minimum and reference all equal; this one
    // demands a real span.
    EXPECT_LT(chart->priceminvalue, reference);
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "futures-chart-sim.png", 2));
}
