// The program in this process against qel-sim: a stock opened from the ranking list shows on
// screen 12, its K-line page loads its bars, and next steps to the list's following row.
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/MinuteView.h"
#include "Market/View/StockListView.h"
#include "Market/ViewController/MarketListViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "QelViewControllerMgr.h"
#include "UI/Button.h"
#include "UI/ScrollView.h"
#include "UI/TabBar.h"
#include "tests/Support/SimShellFixture.h"
#include "MinuteScreenEndToEnd.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

TEST_F(MinuteScreenEndToEnd, ARankingRowOpensTheStockItsKLinePageAndNextStepsDownTheList)
{
    ASSERT_TRUE(startShell()) << sim.errors();
    DataEngine& engine = DataEngine::Instance();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    // This lambda hides the inherited until inside the test, so each wait below gets the same time
    // limit without naming it.
    const auto until = [&](const std::function<bool()>& done) {
        return SimShellTest::until(done, testing_support::kPatienceSeconds);
    };

    registry.switchCurView(screens::kRankMenu, 0);
    host.finishAnimations();
    // Casting to a reference throws std::bad_cast when another controller is on top, so the test
    // ends here instead of going on with the wrong screen.
    auto& ranking = dynamic_cast<StockListViewController&>(*host.topViewController());
    for (ui::TabBarItem* item : ranking.mToolbar->items())
        if (item->tag() == MarketListViewController::kTabRank) {
            const gfx::Rect r = ranking.mToolbar->frameForItem(item);
            // The item's rectangle is in the toolbar's own coordinates, so its centre is converted
            // before the tap, which is given a bare point here and not a view.
            host.tap(ranking.mToolbar->convertPointTo({ r.midX(), r.midY() }, nullptr));
        }
    StockListView& list = *ranking.list();
    // Two rows are the minimum: row 0 is opened, and row 1 is what next must step to.
    ASSERT_TRUE(until([&] { return list.m_row == 0 && list.m_rows.size() >= 2; })) << "the ranking rows";
    // Copies, so the later checks compare with the rows as they were before the tap, even if the
    // list is filled again.
    const ITEM_ROW first = list.m_rows[0], second = list.m_rows[1];

    list.tableViewRowTouchBeginAtIndexPath(*list.m_LTableV, { 0, 0 });
    list.tableViewRowTouchEndAtIndexPath(*list.m_LTableV, { 0, 0 });
    host.finishAnimations();
    auto* screen = dynamic_cast<MinuteViewController*>(host.topViewController());
    ASSERT_NE(screen, nullptr);
    // The pointers are tested before use, as the engine may hold neither object yet. The static
    // data is waited for too, because its code is read just below.
    ASSERT_TRUE(until([&] { return engine.stk_minute && !engine.stk_minute->mins.empty() && engine.securitystaticlist; }))
        << "the stock's minutes";
    EXPECT_EQ(engine.stk_curType, 0);
    EXPECT_EQ(engine.securitystaticlist->code, first.code);
    // substr(2) drops the first two characters, so a code like SH600001 is looked for in the title
    // as 600001.
    EXPECT_NE(screen->titleC->titleStr().find(first.code.substr(2)), std::string::npos);
    EXPECT_FALSE(screen->pageDown->isHidden()) << "placed on the minute answer";
    ASSERT_TRUE(host.renderPNG("minute_screen_end_to_end.png", 2));

    // A swipe to the K-line page loads its bars.
    // Along the bars at the top of the pages: a touch on a chart stays with its cursor.
    const gfx::Rect chart = screen->mScrollView->convertRectTo(screen->mScrollView->bounds(), nullptr);
    // A drag of 160 points to the left turns page 0 to page 1; the one further down goes 180
    // points to the right and turns it back.
    host.drag({ 300, chart.minY() + 15 }, { 140, chart.minY() + 15 }, 0.3);
    // Page and bars are awaited together, since the page may have turned before the bars are in.
    ASSERT_TRUE(until([&] { return screen->curPage == 1 && engine.stk_kline.size() == 100; })) << engine.stk_kline.size();
    EXPECT_EQ(engine.nMinViewPageNumber, 1);
    host.drag({ 60, chart.minY() + 15 }, { 240, chart.minY() + 15 }, 0.3);
    ASSERT_TRUE(until([&] { return screen->curPage == 0; }));

    // Next: the list's second row, its batch answered, its title.
    ASSERT_TRUE(until([&] { return !engine.isbusy; }));
    host.tap(screen->pageDown);
    // Index and code are read straight after the tap with no wait, so the step down the list must
    // happen in the tap itself and not with the answer.
    EXPECT_EQ(engine.stk_curIndex, 1);
    EXPECT_EQ(engine.stk_code, second.code);
    // Comparing the code matters: the first stock's data may still be held, and a wait for any
    // data at all could end on that.
    ASSERT_TRUE(until([&] {
        return engine.securitystaticlist && engine.securitystaticlist->code == second.code && engine.stk_minute
            && !engine.stk_minute->mins.empty();
    })) << "the second row's data";
    // The same controller must still be on top, so next changes the stock within the open screen
    // and pushes no second one.
    EXPECT_EQ(host.topViewController(), screen);
    EXPECT_NE(screen->titleC->titleStr().find(" " + second.code.substr(2)), std::string::npos)
        << screen->titleC->titleStr();
}
