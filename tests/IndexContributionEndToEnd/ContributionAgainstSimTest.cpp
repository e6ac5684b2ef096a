#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/IndexGXListView.h"
#include "Market/ViewController/IndexGXListViewController.h"
#include "Market/ViewController/KeypadController.h"
#include "Market/View/SearBtn.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "Market/ViewController/PanKouViewController.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/ScrollView.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/KeypadLookup.h"
#include "tests/Support/ListGestures.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TopRowShown.h"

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


namespace {

// SZ399001's index screen against qel-sim, as looked up at start.
class ContributionOnScreen : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run.started()) << run.sim.errors();
        ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
        ASSERT_NE(index, nullptr);
        ASSERT_TRUE(until([&] { return top() == index && !engine.isbusy; }));
    }

    ui::ViewController* top() { return run.app->NavController()->topViewController(); }
    bool until(const std::function<bool()>& done)
    {
        return loop.runUntil([&] {
            run.host.finishAnimations();
            return done();
        }, testing_support::kPatienceSeconds);
    }
    // The index again from the keypad of the bar's "查询".
    bool lookUpAgain() { return testing_support::lookUpOnKeypad(run.host, *run.app->NavController(), "399001"); }
    // The index screen's grid menu, its item at `place` if it is titled so.
    bool tapMenuItem(size_t place, const std::string& title)
    {
        index->menuButtonClick(nullptr);
        run.host.finishAnimations();
        index->customMenuV->layoutIfNeeded();
        run.host.record();
        const std::vector<ui::Button*>& items = index->customMenuV->buttons();
        if (items.size() <= place || items[place]->title() != title)
            return false;
        run.host.tap(items[place]);
        return true;
    }

    testing_support::HeadlessLookup run { QEL_SIM_PATH, "SZ399001" };
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    MinuteDPViewController* index = dynamic_cast<MinuteDPViewController*>(registry.view_array[screens::kIndex]);
};

} // namespace

// The index screen's 贡献 drawn up a few rows: chosen again after 盘口, or the index opened afresh
// from the keypad after the user left it so, the list asked anew shows from its first row.
TEST_F(ContributionOnScreen, ContributionsAskedAnewStartAtTheirFirstRow)
{
    IndexGXListView& list = *index->indexGXV;
    const auto answered = [&] { return !engine.isbusy && index->isViewShow(&list) && list.m_rows.size() > 5; };
    const auto drawUp = [&] {
        testing_support::dragListUp(run.host, list, 2.5 * list.getRowHeight());
        return list.m_LScrollV->contentOffset().y;
    };

    run.host.tap(index->minInfoBar->BTN1);
    ASSERT_TRUE(until(answered)) << run.sim.errors();
    ASSERT_GT(drawUp(), 0);
    const std::string moved = testing_support::topRowShown(list);
    EXPECT_FALSE(moved.empty());
    EXPECT_NE(moved, list.m_rows[0].m_items[0].m_title);

    // 盘口, then 贡献 again.
    run.host.tap(index->minInfoBar->BTN1);
    run.host.tap(index->minInfoBar->BTN1);
    ASSERT_TRUE(until(answered)) << run.sim.errors();
    run.host.step();
    EXPECT_EQ(list.m_LScrollV->contentOffset().y, 0) << "chosen again";
    EXPECT_EQ(testing_support::topRowShown(list), list.m_rows[0].m_items[0].m_title);

    // Left drawn up, then the index opened afresh from the keypad of the bar's "查询".
    ASSERT_GT(drawUp(), 0);
    ASSERT_TRUE(lookUpAgain());
    ASSERT_TRUE(until([&] { return top() == index && engine.stk_code == "SZ399001" && !engine.isbusy; })) << run.sim.errors();
    if (!index->isViewShow(&list))
        run.host.tap(index->minInfoBar->BTN1);
    ASSERT_TRUE(until(answered)) << run.sim.errors();
    run.host.step();
    EXPECT_EQ(list.m_LScrollV->contentOffset().y, 0) << "opened afresh";
    EXPECT_EQ(testing_support::topRowShown(list), list.m_rows[0].m_items[0].m_title);
}

// Screen 22 drawn up a few rows, left by a row's stock (its list is not cleared), then opened
// again from the index screen's grid menu: it shows from its first row though it lists the same
// index.
TEST_F(ContributionOnScreen, TheContributionScreenOpenedAgainStartsAtItsFirstRow)
{
    auto* screen = dynamic_cast<IndexGXListViewController*>(registry.view_array[screens::kIndexContribution]);
    ASSERT_NE(screen, nullptr);
    const auto openFromMenu = [&] {
        return tapMenuItem(1, "指数贡献")
            && until([&] { return top() == screen && !engine.isbusy && screen->listView->m_rows.size() > 5; });
    };
    ASSERT_TRUE(openFromMenu()) << run.sim.errors();
    IndexGXListView& list = *screen->listView;
    run.host.step();
    testing_support::dragListUp(run.host, list, 2.5 * list.getRowHeight());
    ASSERT_GT(list.m_LScrollV->contentOffset().y, 0);

    // A row in sight opens its stock.
    const double row = ScrollTableListViewBase::kTitleRowHeight + 3.5 * list.getRowHeight();
    run.host.tap(list.convertPointTo({ 30, row }, nullptr));
    ASSERT_TRUE(until([&] { return top() == registry.view_array[screens::kStock] && !engine.isbusy; }))
        << run.sim.errors();

    // The index again from the keypad, its grid menu's 指数贡献.
    ASSERT_TRUE(lookUpAgain());
    ASSERT_TRUE(until([&] { return top() == index && engine.stk_code == "SZ399001" && !engine.isbusy; }))
        << run.sim.errors();
    ASSERT_TRUE(openFromMenu()) << run.sim.errors();
    run.host.step();
    EXPECT_EQ(list.m_LScrollV->contentOffset().y, 0) << "opened again";
    EXPECT_EQ(testing_support::topRowShown(list), list.m_rows[0].m_items[0].m_title);
}

// The index screen's 贡献 drawn up a few rows, left for the watch list by the 盘口 screen's 自选
// (the index screen gone from under it with its list still chosen), then the index looked up
// again: pushed afresh with the list on view, it shows from its first row.
TEST_F(ContributionOnScreen, TheIndexScreenPushedAfreshOnItsContributionsStartsAtTheirFirstRow)
{
    IndexGXListView& list = *index->indexGXV;
    const auto answered = [&] {
        return top() == index && !engine.isbusy && index->isViewShow(&list) && list.m_rows.size() > 5;
    };
    run.host.tap(index->minInfoBar->BTN1);
    ASSERT_TRUE(until(answered)) << run.sim.errors();
    run.host.step();
    testing_support::dragListUp(run.host, list, 2.5 * list.getRowHeight());
    ASSERT_GT(list.m_LScrollV->contentOffset().y, 0);

    // The grid menu's 大盘报价, then its 自选.
    ASSERT_TRUE(tapMenuItem(0, "大盘报价"));
    auto* quotes = dynamic_cast<PanKouViewController*>(registry.view_array[screens::kPanKou]);
    ASSERT_TRUE(quotes && until([&] { return top() == quotes && !engine.isbusy; })) << run.sim.errors();
    run.host.tap(quotes->selfSelBtn);
    ASSERT_TRUE(until([&] { return top() == registry.view_array[screens::kWatchList] && !engine.isbusy; }))
        << run.sim.errors();

    ASSERT_TRUE(lookUpAgain());
    ASSERT_TRUE(until(answered)) << "the list on view: " << index->isViewShow(&list) << "\n" << run.sim.errors();
    run.host.step();
    EXPECT_EQ(list.m_LScrollV->contentOffset().y, 0) << "pushed afresh";
    EXPECT_EQ(testing_support::topRowShown(list), list.m_rows[0].m_items[0].m_title);
}
