/*
 * Drives one stock's attention page from lookup to drawn image. A headless run looks the stock up
 * against the simulator, the page gets its code, is refreshed and shown, and the main run loop
 * turns until the engine's two trend lists and the plate view's array have the expected sizes. A
 * tap on the period control must then bring the longer lists by itself. The checks on text, order
 * and image each follow such a wait.
 */
#include "Market/DataProvider/AttentionTrendListItem.h"
#include "Market/View/AttenPlateMinView.h"
#include "Market/View/AttentionStockInfoView.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/SegmentedControl.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <cstdio>

// A bank looked up against qel-sim, then its attention page as the chart's menu opens it: the
// served five days of the stock and of its sector, then five weeks after the switch.
TEST(AttentionAgainstSim, FiveDaysThenFiveWeeks)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH600217");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    auto* page = dynamic_cast<StockAttentionViewController*>(registry.view_array[StockAttentionViewController::kScreenId]);
    ASSERT_NE(page, nullptr);

    engine.clearRequestQueue(1);
    page->setStockCode("SH600217");
    page->processRefresh();
    registry.switchCurView(StockAttentionViewController::kScreenId);
    // The plate view's array is one shorter than the lists: 6 points go with 5 entries, 26 with
    // 25. All three sizes are awaited together, so no check runs with one list in and another
    // still out.
    auto holds = [&](size_t points) {
        return loop.runUntil([&] {
            return engine.stockAttentionTrendList.size() == points && engine.plantAttentionTrendList.size() == points &&
                   page->plateMinView->zfArray.size() == points - 1;
        }, testing_support::kPatienceSeconds);
    };
    ASSERT_TRUE(holds(6));
    EXPECT_EQ(run.app->NavController()->topViewController(), page);
    EXPECT_EQ(engine.attentionPlantName, "银行板块");
    // The wait above watches data, not labels, so the host takes a step before their text is read.
    run.host.step();
    EXPECT_EQ(page->stockInfoView->labelCode->text(), "600217");
    EXPECT_EQ(page->plateMinView->leftLabel->text(), "银行板块");
    for (size_t i = 1; i < engine.stockAttentionTrendList.size(); ++i)
        EXPECT_GT(engine.stockAttentionTrendList[i].date, engine.stockAttentionTrendList[i - 1].date);

    ui::SegmentedControl* period = page->segCtrl;
    // The segment's centre is in the control's own coordinates and has to be converted before the
    // host can tap there.
    run.host.tap(period->convertPointTo(period->rectForSegment(1).center(), nullptr));
    ASSERT_TRUE(holds(26));
    EXPECT_EQ(page->requestNum, 26);
    const std::string png = testing::TempDir() + "attention-49-sim.png";
    EXPECT_TRUE(run.host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
}
