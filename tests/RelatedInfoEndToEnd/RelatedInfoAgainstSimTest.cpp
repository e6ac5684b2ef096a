#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/PreNextBtn.h"
#include "Market/ViewController/StockRelInfoViewController.h"
#include "UI/NavigationController.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

// A stock looked up against qel-sim, then its related information: the newest item first, and
// "下一条" / "上一条" walk the items the server keeps.
TEST(RelatedInfoAgainstSim, StepsThroughTheServedItems)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH600103");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();

    // As the chart's menu does: ask for the newest item, then open the page.
    engine.clearRequestQueue(1);
    engine.requestStockRelInfo("SH600103", 0, 0);
    QelViewControllerMgr::Instance().switchCurView(screens::kRelatedInfo);
    auto* page = dynamic_cast<StockRelInfoViewController*>(QelViewControllerMgr::Instance().view_array[screens::kRelatedInfo]);
    ASSERT_NE(page, nullptr);
    auto shows = [&](int item, const char* words) {
        return loop.runUntil([&] {
            return page->curinfoid == item && engine.stk_sid == item &&
                   engine.stk_scontent.find(words) != std::string::npos;
        }, testing_support::kPatienceSeconds);
    };
    ASSERT_TRUE(shows(3, "最新公告")) << engine.stk_scontent;
    EXPECT_EQ(page->maxid, 3);
    EXPECT_EQ(run.app->NavController()->topViewController(), page);

    struct Step {
        bool next;
        int item;
        const char* words;
    };
    const Step steps[] { { true, 1, "公司概况" }, { true, 2, "今日行情" }, { false, 1, "公司概况" } };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        run.host.tap(step.next ? page->btn->nextbtn : page->btn->prebtn);
        EXPECT_TRUE(shows(step.item, step.words)) << engine.stk_scontent;
    }
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "related-info-sim.png", 2));
}
