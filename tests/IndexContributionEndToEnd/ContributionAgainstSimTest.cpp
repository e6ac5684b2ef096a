#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/IndexGXListView.h"
#include "Market/ViewController/IndexGXListViewController.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

// The index's constituents against qel-sim: the index screen's own list for an ordinary session;
// screen 22 as served to a Level-2 subscriber, and a row that opens its stock's intraday screen
// with that stock's data.
TEST(ContributionAgainstSim, ContributionScreenShowsTheServedConstituentsAndARowOpensItsStock)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH000001", { "--level2-session", "77" });
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();

    // First as an ordinary session (no Level-2 rights): the index screen's "贡献" fills its list.
    engine.cur_sessionid = 0;
    auto* index = dynamic_cast<MinuteDPViewController*>(QelViewControllerMgr::Instance().view_array[screens::kIndex]);
    ASSERT_NE(index, nullptr);
    ASSERT_TRUE(loop.runUntil([&] { return run.app->NavController()->topViewController() == index && !engine.isbusy; },
                              testing_support::kPatienceSeconds));
    run.host.tap(index->minInfoBar->BTN1);
    ASSERT_TRUE(index->isViewShow(index->indexGXV));
    ASSERT_TRUE(loop.runUntil([&] { return !index->indexGXV->m_rows.empty(); },
                              testing_support::kPatienceSeconds)) << run.sim.errors();
    for (const ITEM_ROW& row : index->indexGXV->m_rows)
        EXPECT_EQ(row.code.substr(0, 2), "SH");
    run.host.step();
    EXPECT_NE(run.host.record().findText(index->indexGXV->m_rows[0].m_items[0].m_title), nullptr);
    EXPECT_TRUE(index->indexGXV->labelNoData->isHidden());
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "index-contribution-ordinary.png", 2));
    run.host.tap(index->minInfoBar->BTN1);

    engine.cur_sessionid = 77;

    // As the index screen's menu does: ask for the first page, then open the screen.
    engine.clearRequestQueue(1);
    engine.requestIndexGX("SH000001", 1, 0, 20);
    QelViewControllerMgr::Instance().switchCurView(screens::kIndexContribution);
    auto* screen = dynamic_cast<IndexGXListViewController*>(QelViewControllerMgr::Instance().view_array[screens::kIndexContribution]);
    ASSERT_NE(screen, nullptr);
    IndexGXListView& list = *screen->listView;
    ASSERT_TRUE(loop.runUntil([&] { return !engine.indexgxlist.empty() && !list.m_rows.empty(); },
                              testing_support::kPatienceSeconds))
        << run.sim.errors();
    EXPECT_EQ(run.app->NavController()->topViewController(), screen);
    EXPECT_EQ(list.m_rows.size(), engine.indexgxlist.size());
    EXPECT_LE(list.m_rows.size(), 20u);
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "index-contribution-sim.png", 2));

    const std::string code = engine.indexgxlist[0].code;
    ASSERT_TRUE(code.starts_with("SH")) << code;
    screen->onClicked(&list, &list.m_rows[0]);
    ASSERT_TRUE(loop.runUntil([&] {
        return engine.securitystaticlist && engine.securitystaticlist->code == code && engine.stk_minute &&
               run.app->NavController()->topViewController() == QelViewControllerMgr::Instance().view_array[screens::kStock];
    }, testing_support::kPatienceSeconds)) << run.sim.errors();
    EXPECT_EQ(engine.stk_code, code);
    EXPECT_EQ(engine.stk_curType, 1);
    EXPECT_NE(engine.stk_type, 0);
}

