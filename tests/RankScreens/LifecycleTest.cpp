/*
 * Follows the list screens through appearing, being covered, being left and the program becoming
 * active again. The stage screen must keep or reset its chosen row depending on how it was left,
 * the DDE screen opens only with a valid right, and activation repeats the last list request while
 * a list screen is on the stack. Requests are counted from a StubNet::reset() placed right before
 * the step under test.
 */
#include "RankScreenFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/BroPageController.h"

class LifecycleTest : public RankScreenTest {};

TEST_F(LifecycleTest, StageScreenAppearsWithItsTitleAndAsksForNothing)
{
    open(screens::kListEx);
    StockListExViewController& screen = stage();
    EXPECT_EQ(topId(), screens::kListEx);
    EXPECT_EQ(screen.title(), "阶段统计");
    EXPECT_EQ(screen.titleC->titleStr(), "阶段统计");
    EXPECT_FALSE(screen.menuIconView->isHidden());
    EXPECT_TRUE(StubNet::sent.empty());
    // Item 4 selects row 22. A row other than the first is needed, or keeping it and going back to
    // 0 would look the same below.
    tapBarItem(screen, 4);
    EXPECT_EQ(screen.m_listRow, 22);
    // Covered and uncovered: the list keeps the row chosen on the bar.
    open(screens::kStock);
    registry().popView(false);
    settle();
    EXPECT_EQ(screen.list()->m_row, 22);
    // Left and reopened through the tab bar: back to the first item and list row 0.
    tapTab(screen, MarketListViewController::kTabStage);
    EXPECT_EQ(topId(), screens::kListEx);
    EXPECT_EQ(screen.m_listRow, 0);
    EXPECT_EQ(screen.list()->m_row, 0);
    EXPECT_EQ(screen.scrollBar()->selectedItem(), 0);
    EXPECT_EQ(screen.title(), "阶段统计") << "the screen title stays";
}

TEST_F(LifecycleTest, DdeScreenWithoutTheRightShowsTheIntroductionInItsPlace)
{
    // The fixture starts with no user power at all, so this is the case without a login answer.
    open(screens::kLevel2List);
    EXPECT_EQ(topId(), screens::kBrowser);
    EXPECT_FALSE(registry().isExistView(screens::kLevel2List));
    auto& page = dynamic_cast<BroPageController&>(*registry().view_array[screens::kBrowser]);
    EXPECT_EQ(page.titleC->titleStr(), "收费功能");
    EXPECT_TRUE(page.url().ends_with("/wap/html/1/f/dde.html")) << page.url();

    // An expired right is no right.
    grantRight(12);
    // The right's bit stays set and only the end date moves into the past, so the date alone must
    // refuse the screen.
    engine().userpower->powerlist[12].endyaer = 2001;
    engine().userpower->powerlist[12].endmonth = 1;
    engine().userpower->powerlist[12].endday = 1;
    registry().popToRootView();
    open(screens::kLevel2List);
    EXPECT_EQ(topId(), screens::kBrowser);

    // Builds a new UserPower, which also discards the expired date set above.
    grantRight(12);
    registry().popToRootView();
    open(screens::kLevel2List);
    EXPECT_EQ(topId(), screens::kLevel2List);
    EXPECT_EQ(dde().title(), "DDE决策");
    EXPECT_FALSE(dde().menuIconView->isHidden());
}

TEST_F(LifecycleTest, BecomingActiveRefreshesAListScreenOnTheStack)
{
    grantRight(12);
    struct ActiveCase {
        const char* name;
        int screen;
        bool covered;
        bool refreshes;
    };
    const std::vector<ActiveCase> cases { { "ranking on display", screens::kRank, false, true },
                                          { "ranking covered", screens::kRank, true, true },
                                          { "stage covered", screens::kListEx, true, true },
                                          { "DDE on display", screens::kLevel2List, false, true } };
    for (const ActiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.screen == screens::kRank)
            open(screens::kRankMenu, 0);
        else
            open(c.screen);
        // Sort, direction and position all differ from those of a freshly opened list, so the
        // refresh has to repeat this very request, second page included.
        engine().requestStockList(21, 509, 2, 1, 20, 20);
        feedList(21, 509, 60, wireRows(20, 20));
        if (c.covered)
            open(screens::kStock);
        host.resignActive();
        StubNet::reset();
        host.becomeActive();
        settle();
        std::vector<ListAsk> refreshes;
        // Other lists may be asked for on activation too; only requests for row 21 count as the
        // refresh.
        for (const ListAsk& a : asks())
            if (a.row == 21)
                refreshes.push_back(a);
        EXPECT_EQ(refreshes, (std::vector<ListAsk> { { 21, 509, 2, 1, 20, 20 } }));
        registry().popToRootView();
        settle();
    }
    // Off the stack: nothing.
    engine().requestStockList(21, 509, 2, 1, 20, 20);
    // The engine's last request is again for row 21, but no list screen is on the stack, so
    // activation must not repeat it.
    host.resignActive();
    StubNet::reset();
    host.becomeActive();
    settle();
    for (const ListAsk& a : asks())
        EXPECT_NE(a.row, 21);
}
