// Screen 12 left open in the middle of qel-sim's trading day: its own timer ticks ask for the
// minutes after those held, and the chart grows by the minute the sim's clock is stepped on.
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/MinuteViewController.h"
#include "QelViewControllerMgr.h"
#include "Simulator/MarketData.h"
#include "Socket/Socket.h"
#include "tests/Support/KeptSends.h"
#include "tests/Support/SimShellFixture.h"
#include "MinuteScreenEndToEnd.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

TEST_F(MinuteScreenEndToEnd, TimerTicksBringTheMinutesAfterThoseHeld)
{
    // Built in the test from seed 1, the seed the sim runs with, so a code picked here is one the
    // sim also knows.
    const sim::MarketData market { 1 };
    size_t stock = 0;
    // The bound is tested first, so security() is not called with an index equal to size().
    // Running off the end means no stock was found, which the assertion reports.
    while (stock < market.size() && market.security(stock).kind != sim::SecurityKind::Stock)
        ++stock;
    ASSERT_LT(stock, market.size());
    ASSERT_TRUE(startShell()) << sim.errors();
    DataEngine& engine = DataEngine::Instance();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();

    testing_support::KeptSends sends(engine);

    // No list row is tapped in this test, so the stock is put in the engine by hand, and before
    // the switch that opens its screen.
    engine.stk_code = market.security(stock).code;
    engine.stk_type = 1;
    registry.switchCurView(screens::kStock, 0);
    host.finishAnimations();
    auto* screen = dynamic_cast<MinuteViewController*>(host.topViewController());
    ASSERT_NE(screen, nullptr);
    screen->processRefresh(true);
    // Waiting for an idle engine as well keeps a request still under way from changing the minutes
    // after they are copied.
    ASSERT_TRUE(until([&] { return !engine.isbusy && engine.stk_minute && !engine.stk_minute->mins.empty(); },
                      testing_support::kPatienceSeconds))
        << "the day so far";
    // A copy, because the engine's own minutes grow during the test and the old ones are needed
    // for comparison.
    const std::vector<StkMinuteItem> held = engine.stk_minute->mins;
    ASSERT_LT(held.size(), size_t(241)) << "the sim's day is under way";

    // The sim's clock a minute on; the screen's timer ticks every six seconds.
    sends.clear();
    ASSERT_TRUE(sim.stepMinute()) << sim.errors();
    ASSERT_TRUE(until([&] { return !engine.isbusy && engine.stk_minute && engine.stk_minute->mins.size() > held.size(); },
                      testing_support::kPatienceSeconds))
        << "no new minute";
    // The record was cleared before the clock moved, so the first start in it belongs to a request
    // made after the opening load.
    const std::vector<int32_t> starts = sends.minuteStarts();
    ASSERT_FALSE(starts.empty());
    // Minutes count from 0: with 120 held, they are 0 to 119 and the request must start at 120.
    EXPECT_EQ(starts.front(), int32_t(held.size())) << "the tick asked for the minutes after those held";
    const std::vector<StkMinuteItem>& now = engine.stk_minute->mins;
    // The minutes held before must keep their places and times, so the new one is appended and the
    // day is not rebuilt differently. Indexing is in range, as the wait ended with more minutes
    // than were held.
    for (size_t i = 0; i < held.size(); ++i)
        ASSERT_EQ(now[i].time, held[i].time) << i;
    EXPECT_GT(now.back().time, held.back().time);
    host.step();
    EXPECT_FALSE(screen->minuteView->needsDisplay()) << "drawn with the new minutes";
}
