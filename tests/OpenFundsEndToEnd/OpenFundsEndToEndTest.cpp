/*
 * Walks the fund corner with the program running in this process and its data coming from a
 * simulator over loopback. Replies arrive in their own time, so the tests wait in until() for a
 * state before checking what depends on it. One test pages the open-fund list round its ends and
 * crosses to the money funds; the other opens a fund from the second page and follows it to its
 * chart and holdings.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/OpenFundMemoryView.h"
#include "Market/View/OpenFundMinuteView.h"
#include "Market/View/OpenFundStockView.h"
#include "Market/View/OpenFundTableView.h"
#include "Market/ViewController/MarketMenuController.h"
#include "Market/ViewController/OpenFundListController.h"
#include "Market/ViewController/OpenFundMinuteViewController.h"
#include "Market/ViewController/OpenFundTableController.h"
#include "tests/Support/SimShellFixture.h"

#include <string>

// The program in this process against qel-sim over loopback: the fund corner as the user walks it.
class SimOpenFunds : public testing_support::SimShellTest {
protected:
    bool start() { return startShell(); }
    ui::ViewController* top() { return host.topViewController(); }
};

TEST_F(SimOpenFunds, FundsPageAndSwitchBetweenTheTwoLists)
{
    ASSERT_TRUE(start()) << sim.errors();
    registry().switchCurView(screens::kOpenFund);
    host.finishAnimations();
    tapMenuRow(screens::kOpenFund, 0);
    ASSERT_EQ(top(), registry().view_array[screens::kFundStock]);
    auto& screen = dynamic_cast<OpenFundStockViewController&>(*top());
    OpenFundStockView& list = *screen.listRowView();
    ASSERT_TRUE(until([&] { return list.m_rows.size() == 20; })) << "the first page";
    EXPECT_EQ(screen.titleC->titleStr(), "开放基金 1 / 3");

    list.pageDown();
    // The first page had 20 rows too, so the row count alone could not tell that the second has
    // arrived.
    ASSERT_TRUE(until([&] { return list.m_pos == 20 && list.m_rows.size() == 20; })) << "the second page";
    EXPECT_EQ(screen.titleC->titleStr(), "开放基金 2 / 3");
    list.pageUp();
    ASSERT_TRUE(until([&] { return list.m_pos == 0; }));
    list.pageUp();
    ASSERT_TRUE(until([&] { return list.m_pos == 40; })) << "back past the first page to the last";
    // Three pages of 20 mean 41 to 60 funds; with 45, for instance, the last page holds 45 - 40 =
    // 5.
    EXPECT_EQ(list.m_rows.size(), size_t(engine().stockfundlistcount - 40));

    screen.btnAction(OpenFundListController::kToMoneyButton);
    host.finishAnimations();
    ASSERT_EQ(top(), registry().view_array[screens::kFundMemory]);
    auto& money = dynamic_cast<OpenFundMemoryViewController&>(*top());
    ASSERT_TRUE(until([&] { return money.listRowView()->m_rows.size() == 20; }));
    EXPECT_EQ(money.titleC->titleStr(), "货币基金 1 / 2");
}

TEST_F(SimOpenFunds, AFundOnTheNextPageShowsItsWholeHistoryAndItsHoldings)
{
    ASSERT_TRUE(start()) << sim.errors();
    registry().switchCurView(screens::kOpenFund);
    host.finishAnimations();
    tapMenuRow(screens::kOpenFund, 0);
    auto& list = *dynamic_cast<OpenFundStockViewController&>(*top()).listRowView();
    ASSERT_TRUE(until([&] { return list.m_rows.size() == 20; }));
    list.pageDown();
    ASSERT_TRUE(until([&] { return list.m_pos == 20 && !list.m_rows.empty(); }));

    // A copy, since a reference into m_rows would dangle if the list were rebuilt while the chart
    // screen waits for its data.
    const ITEM_ROW fund = list.m_rows[3];
    tapListRow(list, 3);
    host.finishAnimations();
    ASSERT_EQ(top(), registry().view_array[screens::kFundChart]);
    auto& screen = dynamic_cast<OpenFundMinuteViewController&>(*top());
    ASSERT_TRUE(until([&] {
        return engine().openfund_static && engine().openfund_static->code == fund.code
            && engine().openfundtrendlist.size() == 250;
    })) << "the fund's information and a year of net values";
    // The index counts within the page, so it is 3 and not 23, the fund's place in the whole list.
    EXPECT_EQ(engine().stockfunc_curIndex, 3);
    // The title ends in the code without its two-letter prefix: for OF000123 the last six
    // characters are 000123.
    EXPECT_EQ(screen.titleC->titleStr().substr(screen.titleC->titleStr().size() - 6), fund.code.substr(2));
    ASSERT_TRUE(until([&] { return screen.minuteView->prciemaxvalue > screen.minuteView->priceminvalue; }))
        << "the chart scaled";

    screen.didSelectItem(*screen.mToolbar, *screen.mToolbar->items()[2]);
    OpenFundTableView& holdings = *screen.holderstockviewC->tableView();
    // An assertion rather than an expectation, because m_rows[0] is read below and needs at least
    // one row.
    ASSERT_TRUE(until([&] { return !holdings.m_rows.empty(); })) << "持股";
    EXPECT_EQ(screen.curPage, 2);
    EXPECT_EQ(holdings.m_rows[0].code.substr(0, 2) == "SH" || holdings.m_rows[0].code.substr(0, 2) == "SZ", true);
}
