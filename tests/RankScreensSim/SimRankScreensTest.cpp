/*
 * Walks the ranking, DDE and watch list screens through the registry, tabs and toolbar, checking
 * the screen on top, the list's rows and the engine's data. A step sends its request or touch,
 * lets animations finish, then polls until the answer is in, because qel-sim replies later. The
 * engine outlives each screen, so a case that asks twice for the same data must clear the first
 * answer.
 */
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/View/StockListView.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/StockListLV2ViewController.h"
#include "Market/ViewController/SelfSelListViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "UI/Toolbar.h"
#include "UI/BarButtonItem.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/Button.h"
#include "UI/TabBar.h"
#include "tests/Support/SimShellFixture.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// The program in this process against qel-sim over loopback: the ranking and DDE screens as the
// user reaches them.
class SimRankScreens : public testing_support::SimShellTest {
protected:
    bool start() { return startShell(); }
    void tap(ui::View* view)
    {
        host.tap(view);
        host.finishAnimations();
    }
    // m_pos is the index of the page's first row, 0 on page 1 and 20 on page 2, so a page turn is
    // told apart from the old rows still showing.
    bool listShows(StockListView& list, int row, int pos)
    {
        return list.m_row == row && list.m_pos == pos && !list.m_rows.empty();
    }
};

TEST_F(SimRankScreens, RankingPagesSubMarketsAndOpensARowsChart)
{
    ASSERT_TRUE(start()) << sim.errors();
    registry().switchCurView(screens::kRankMenu, 0);
    host.finishAnimations();
    // A cast to a reference throws when another screen is on top, which ends the case here.
    auto& screen = dynamic_cast<StockListViewController&>(*host.topViewController());
    StockListView& list = *screen.list();

    tapTab(screen, MarketListViewController::kTabRank);
    ASSERT_TRUE(until([&] { return listShows(list, 0, 0); })) << "排行";
    EXPECT_EQ(list.m_rows.size(), 20u);
    // The tab must keep the same screen object, as the references to it and its list are used to
    // the end of the case.
    EXPECT_EQ(host.topViewController(), &screen);
    const int total = list.m_stockcount;
    ASSERT_GT(total, 20);

    list.pageDown();
    ASSERT_TRUE(until([&] { return listShows(list, 0, 20); })) << "next page";
    // With a total of 33, page 2 holds min(20, 13) = 13 rows, and the title's page count is (33 +
    // 19) / 20 = 2, a division rounded up.
    EXPECT_EQ(list.m_rows.size(), size_t(std::min(20, total - 20)));
    EXPECT_EQ(screen.titleC->titleStr(), "涨跌排行 2 / " + std::to_string((total + 19) / 20));

    ScrollViewToolBar* bar = screen.scrollBar();
    // Moves the bar two widths along without animation, so item 8 is in place when it is tapped.
    bar->setScrollBarContentsOffset({ 2 * bar->getScrollBarFrame().width(), 0 }, false);
    tap(bar->items()[8]);
    // The position must be back at 0 although the list stood at 20: a new sub-market starts from
    // its first page.
    ASSERT_TRUE(until([&] { return listShows(list, 25, 0); })) << "创业板块";
    for (const ITEM_ROW& row : list.m_rows)
        EXPECT_EQ(row.code.substr(0, 4), "SZ30") << row.code;

    // Copied before the touches, so the comparison at the end does not depend on what the list
    // holds by then.
    const std::string code = list.m_rows[0].code;
    list.tableViewRowTouchBeginAtIndexPath(*list.m_LTableV, { 0, 0 });
    list.tableViewRowTouchEndAtIndexPath(*list.m_LTableV, { 0, 0 });
    host.finishAnimations();
    EXPECT_EQ(host.topViewController(), registry().view_array[screens::kStock]);
    ASSERT_TRUE(until([&] { return engine().securitystaticlist && engine().stk_dynamic; })) << "the row's quote";
    EXPECT_EQ(engine().securitystaticlist->getCodeString(), code);
}

TEST_F(SimRankScreens, DdeScreenNeedsTheRightAndItsFigures)
{
    ASSERT_TRUE(start()) << sim.errors();
    // Returns without waiting for the answer, since the two calls below expect different screens.
    auto ddeShown = [&] {
        engine().requestStockList(0, 2177, 10, 0, 0, 20);
        registry().switchCurView(screens::kLevel2List);
        host.finishAnimations();
    };

    // Without a subscriber: the introduction page in the screen's place, the figures zero.
    ddeShown();
    // Watches the engine's rows, not a list view's, because the DDE screen is not expected to
    // stay.
    ASSERT_TRUE(until([&] { return !engine().stocklistlist.empty() && engine().list_wRow == 0; }));
    host.finishAnimations();
    // One turn of the main run loop lets work queued by the answer run; the animations it may
    // start are finished next.
    base::RunLoop::main().runOnce();
    host.finishAnimations();
    EXPECT_EQ(host.topViewController(), registry().view_array[screens::kBrowser]);
    EXPECT_FALSE(registry().isExistView(screens::kLevel2List));
    EXPECT_EQ(dynamic_cast<BroPageController&>(*registry().view_array[screens::kBrowser]).titleC->titleStr(), "收费功能");
    for (const StockList& row : engine().stocklistlist)
        EXPECT_EQ(row.ddx, 0) << row.code;
    registry().popToRootView();
    host.finishAnimations();

    // The demo subscriber holds the right.
    ASSERT_TRUE(logInSubscriber());
    // Rows from the first request would otherwise satisfy the wait below at once, and their
    // figures are all zero.
    engine().stocklistlist.clear();
    ddeShown();
    ASSERT_TRUE(until([&] { return !engine().stocklistlist.empty(); }));
    host.finishAnimations();
    base::RunLoop::main().runOnce();
    EXPECT_EQ(host.topViewController(), registry().view_array[screens::kLevel2List]);
    auto& dde = dynamic_cast<StockListLV2ViewController&>(*registry().view_array[screens::kLevel2List]);
    EXPECT_FALSE(dde.list()->m_rows.empty());
    // One non-zero figure is enough, as a single security's may be zero.
    EXPECT_TRUE(std::any_of(engine().stocklistlist.begin(), engine().stocklistlist.end(),
                            [](const StockList& row) { return row.ddx != 0; }));
}

TEST_F(SimRankScreens, TheToolbarsWatchListShowsQuotesAndARowOpensItsChart)
{
    ASSERT_TRUE(start()) << sim.errors();
    // Four codes fill less than one page, and the title checked below then carries no page count.
    engine().selfselstocklist = { "SH600103", "SZ000858", "SH000001", "SZ300750" };
    auto& home = dynamic_cast<ViewBaseController&>(*registry().view_array[screens::kHome]);
    ASSERT_NE(home.toolbar2, nullptr);
    home.toolbar2->items()[1]->trigger();  // "自选"
    host.finishAnimations();
    auto& watch = dynamic_cast<SelfSelListViewController&>(*registry().view_array[screens::kWatchList]);
    EXPECT_EQ(host.topViewController(), &watch);
    ASSERT_TRUE(until([&] { return watch.list()->m_rows.size() == 4; })) << "quotes of the four codes";
    for (const ITEM_ROW& row : watch.list()->m_rows)
        EXPECT_NE(row.m_items[1].m_title, "--") << row.code;
    EXPECT_EQ(watch.titleC->titleStr(), "我的自选");

    // A copy, not a reference: the touches below may change the list's rows while this one is
    // still compared.
    const ITEM_ROW row = watch.list()->m_rows[0];
    watch.list()->tableViewRowTouchBeginAtIndexPath(*watch.list()->m_LTableV, { 0, 0 });
    watch.list()->tableViewRowTouchEndAtIndexPath(*watch.list()->m_LTableV, { 0, 0 });
    host.finishAnimations();
    // The row's type picks the chart screen: entry 13 for type 0, entry 12 for the rest.
    EXPECT_EQ(host.topViewController(), registry().view_array[row.stk_type == 0 ? 13 : 12]);
    EXPECT_EQ(engine().stk_code, row.code);
    EXPECT_EQ(engine().stk_curType, 4);
    // The pointer is tested first because the quote may not be in yet; comparing the code keeps
    // another security's quote from ending the wait.
    ASSERT_TRUE(until([&] { return engine().securitystaticlist && engine().securitystaticlist->getCodeString() == row.code; }));
}
