/*
 * Runs the whole program against the simulator and follows the user's path from a market menu or
 * list down to a chart. Answers arrive asynchronously, so each step taps, lets the animations
 * finish and then waits with until for a state that just the new answer can produce. Screens come
 * from the registry and are reused, which is why the waits check a list number or code where old
 * rows could still be present.
 */
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/PlantListView.h"
#include "Market/View/ProductListView.h"
#include "Market/View/StockListView.h"
#include "Market/ViewController/MarketMenuController.h"
#include "Market/ViewController/PlantListViewController.h"
#include "Market/ViewController/ProductListViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/TabBar.h"
#include "UI/TableView.h"
#include "tests/Support/SimShellFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The program in this process against qel-sim over loopback: a sector's members, and a futures
// category down to one contract, as the user reaches them.
class SimSectorScreens : public testing_support::SimShellTest {
protected:
    bool start() { return startShell(); }
    ui::ViewController* top() { return host.topViewController(); }
};

TEST_F(SimSectorScreens, ASectorOpensWithItsMembersAndAMemberItsChart)
{
    ASSERT_TRUE(start()) << sim.errors();
    registry().switchCurView(screens::kRankMenu, 0);
    host.finishAnimations();
    // Casting to a reference throws if another screen is on top, so the test ends here instead of
    // going on with a wrong one.
    auto& ranking = dynamic_cast<StockListViewController&>(*top());
    tapTab(ranking, MarketListViewController::kTabSector);
    StockListView& sectors = *ranking.list();
    // Rows alone could still be those of the list shown before the tab was tapped; the list number
    // tells them apart.
    ASSERT_TRUE(until([&] { return sectors.m_row == 105 && !sectors.m_rows.empty(); })) << "板块";
    // A copy, since the values are compared after the tap, when the overview list may have
    // changed.
    const ITEM_ROW sector = sectors.m_rows[0];
    ASSERT_GT(sector.pid, 200);

    tapListRow(sectors, 0);
    host.finishAnimations();
    ASSERT_EQ(top(), registry().view_array[screens::kSectorList]);
    auto& screen = dynamic_cast<PlantListViewController&>(*top());
    PlantListView& members = *screen.memberList();
    // Two rows mean the sector's own and at least one member, which the tap on row 1 below needs.
    ASSERT_TRUE(until([&] { return members.m_rows.size() >= 2; })) << "the members";
    EXPECT_EQ(members.m_rows[0].code, sector.code) << "the sector's own row first";
    EXPECT_EQ(members.m_row, sector.pid);
    EXPECT_EQ(screen.title(), sector.m_items[0].m_title);

    const ITEM_ROW member = members.m_rows[1];
    tapListRow(members, 1);
    host.finishAnimations();
    EXPECT_EQ(top(), registry().view_array[screens::kStock]);
    EXPECT_EQ(engine().stk_curType, 2);
    // The static data may be absent until the answer comes, so the pointer is tested first;
    // comparing the code keeps data of another security from ending the wait.
    ASSERT_TRUE(until([&] { return engine().securitystaticlist && engine().securitystaticlist->getCodeString() == member.code; }));
}

TEST_F(SimSectorScreens, ACategoryLeadsToItsContractsAndAContractToItsChart)
{
    ASSERT_TRUE(start()) << sim.errors();
    registry().switchCurView(screens::kGlobalMarket);
    host.finishAnimations();
    tapMenuRow(screens::kGlobalMarket, 1);  // "股指/期货"
    ASSERT_EQ(top(), registry().view_array[screens::kProductMarket]);
    auto& menu = dynamic_cast<MarketMenuController&>(*top());
    ASSERT_TRUE(until([&] { return menu.rows().size() == 3; })) << "the commodity market's categories";
    EXPECT_EQ(menu.rows()[1].desc, "上海期货");

    tapMenuRow(screens::kProductMarket, 1);
    ASSERT_EQ(top(), registry().view_array[screens::kProductList]);
    auto& screen = dynamic_cast<ProductListViewController&>(*top());
    ProductListView& list = *screen.productList();
    ASSERT_TRUE(until([&] { return list.m_rows.size() == 1; })) << "黄金";
    EXPECT_EQ(list.m_rows[0].code, "AU2612");
    EXPECT_FALSE(screen.scrollBar()->isHidden());
    EXPECT_EQ(screen.titleC->titleStr(), "上海期货");

    // The second class.
    screen.scrollToolBarItemClick(screen.scrollBar()->items()[1], 0);
    // The list still holds AU2612 from the first class, so waiting for rows alone could end too
    // early.
    ASSERT_TRUE(until([&] { return !list.m_rows.empty() && list.m_rows[0].code == "CU2612"; })) << "沪铜";

    tapListRow(list, 0);
    host.finishAnimations();
    EXPECT_EQ(top(), registry().view_array[screens::kFuturesChart]);
    EXPECT_EQ(engine().productCode, "CU2612");
    // Contracts opened from this list carry type 8, where a sector's member carries 2.
    EXPECT_EQ(engine().stk_curType, 8);
    ASSERT_TRUE(until([&] { return engine().securitystaticlist && engine().securitystaticlist->getCodeString() == "CU2612"; }));
}

// Menu rows 1 to 5 lead to lists 31 to 35, and every code in them has to start with HK.
TEST_F(SimSectorScreens, HongKongListsHoldTheirShares)
{
    ASSERT_TRUE(start()) << sim.errors();
    registry().switchCurView(screens::kHKMarket);
    host.finishAnimations();
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        tapMenuRow(screens::kHKMarket, row);
        ASSERT_EQ(top(), registry().view_array[screens::kRank]);
        StockListView& list = *dynamic_cast<StockListViewController&>(*top()).list();
        // The ranking screen is the same object on each pass, so the list number has to match
        // before its rows are judged: row 2 waits for list 32.
        ASSERT_TRUE(until([&] { return list.m_row == 30 + row && !list.m_rows.empty(); }));
        for (const ITEM_ROW& r : list.m_rows)
            EXPECT_EQ(r.code.substr(0, 2), "HK") << r.code;
        // Returns to the Hong Kong menu, where the next pass taps its row.
        registry().popView(false);
        host.finishAnimations();
    }
}
