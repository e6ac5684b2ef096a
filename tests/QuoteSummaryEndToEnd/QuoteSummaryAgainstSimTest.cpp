/*
 * Drives the quote summary's trade paging against a simulator process, with the real engine, run
 * loop and screen. The test opens a stock, requests its newest 20 trades, and then imitates drags
 * past the ends of the list. After each drag it runs the loop until the engine holds the expected
 * page, since answers arrive asynchronously.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/SecurityMinData.h"
#include "Market/ViewController/PanKouViewController.h"
#include "UI/NavigationController.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

// A stock looked up against qel-sim, then its quote summary: the newest 20 trades, two pages
// back to older trades and one forward again, each page the 20 next to the one held.
TEST(QuoteSummaryAgainstSim, PagesBackTwiceAndForwardOnce)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH600103");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();

    // As the chart's menu does: ask for the newest trades, then open the screen.
    engine.clearRequestQueue(1);
    engine.requestIncrementalMinTrade(engine.stk_code.c_str(), -1, -20);
    QelViewControllerMgr::Instance().switchCurView(PanKouViewController::kScreenId);
    auto* screen = dynamic_cast<PanKouViewController*>(QelViewControllerMgr::Instance().view_array[screens::kPanKou]);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(run.app->NavController()->topViewController(), screen);
    auto pageAt = [&](int32_t pos) {
        return loop.runUntil([&] {
            // The list pointer is tested first because it may still be null. Position, row count
            // and the screen's flip state must agree in the same check, so the next drag starts
            // from a completed page.
            return engine.securitymindatalistex && engine.securitymindatalistex->pos == pos &&
                   engine.mintradelistex.size() == 20 && screen->m_FlipPageType == 4;
        }, testing_support::kPatienceSeconds);
    };
    ASSERT_TRUE(loop.runUntil([&] { return engine.securitymindatalistex && engine.mintradelistex.size() == 20; },
                              testing_support::kPatienceSeconds));
    const int32_t newest = engine.securitymindatalistex->pos;
    // Two pages back end at newest - 40, which must not fall below zero.
    ASSERT_GE(newest, 40) << "the served day has too few trades to page back twice";
    const int32_t newestTime = engine.mintradelistex.front().dtime;

    ui::ScrollView& list = *screen->scrollview;
    auto lift = [&](double y) {
        // The offset is set before the delegate call that stands in for lifting the finger; false
        // means no deceleration follows.
        list.setContentOffset({ 0, y });
        screen->scrollViewDidEndDragging(list, false);
    };
    // One point beyond two row heights past the bottom. With content 600, a list of 400 and rows
    // of 30, this is 261, where the normal end is 200.
    const double pastBottom = list.contentSize().height + 2.0 * screen->m_rowHeight - list.bounds().height() + 1;
    const double pastTop = -2.0 * screen->m_rowHeight - 1;
    struct Step {
        double y;
        int32_t pos;
    };
    const Step steps[] { { pastBottom, newest - 20 }, { pastBottom, newest - 40 }, { pastTop, newest - 20 } };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pos);
        lift(step.y);
        EXPECT_TRUE(pageAt(step.pos)) << (engine.securitymindatalistex ? engine.securitymindatalistex->pos : -1);
        EXPECT_EQ(list.contentOffset().y, 0);
    }
    EXPECT_FALSE(screen->isRefresh) << "paged back: refreshes leave the trades alone";
    // The last page held is newest - 20, so its first trade may share the newest one's time but
    // not be later.
    EXPECT_LE(engine.mintradelistex.front().dtime, newestTime);
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "quote-summary-sim.png", 2));
}
