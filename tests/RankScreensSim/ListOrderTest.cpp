/*
 * Fills the engine's history and watch list once with the same 22 codes, then opens one list after
 * another and, after each, checks that both still show those codes in their own order. Screens are
 * polled for, since rows come as answers from qel-sim, while page 2 of either list must be there
 * as soon as pageDown returns. The engine and the screen registry are shared by the whole run, so
 * anything a visit leaves behind meets the checks that follow it.
 */
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/SearBtn.h"
#include "Market/View/StockListView.h"
#include "Market/View/StockPoolListView.h"
#include "Market/View/StockPoolPanelView.h"
#include "Market/ViewController/HistoryController.h"
#include "Market/ViewController/KeypadController.h"
#include "Market/ViewController/SelfSelListViewController.h"
#include "Market/ViewController/StockPoolViewController.h"
#include "UI/BarButtonItem.h"
#include "UI/Toolbar.h"
#include "tests/Support/SimShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <typeinfo>
#include <string>
#include <vector>

// The program against qel-sim, the demo subscriber logged in: every list the user visits sorts
// and pages only its own rows; the history and the watch list keep the order of their codes.
class SimListOrder : public testing_support::SimShellTest {
protected:
    // 22 codes: the last two fall on page 2.
    const std::vector<std::string> kCodes { "SH600103", "SH600217", "SH600309", "SH600426", "SH600518", "SH600611",
                                            "SH600702", "SH600835", "SH601012", "SH601177", "SH601318", "SH601688",
                                            "SH601899", "SH603259", "SH603501", "SH688012", "SH688111", "SH688599",
                                            "SZ000017", "SZ000158", "SH000001", "SZ399001" };

    // The login is tried only once the shell has started; the caller's ASSERT_TRUE ends the case
    // when either fails.
    bool start() { return startShell() && logInSubscriber(); }
    ui::ViewController* top() { return host.topViewController(); }
    // The screen on top once it is a Screen; the case fails when it does not come.
    template <class Screen>
    Screen& onTop()
    {
        // The polled lambda stores each cast here, so the value that ended the wait is the one
        // returned. A null top casts to null and the wait simply goes on. Failure is thrown
        // because a fatal gtest assertion cannot be used in a function that returns a reference.
        Screen* screen = nullptr;
        if (!until([&] { return (screen = dynamic_cast<Screen*>(top())) != nullptr; }))
            throw std::runtime_error(std::string("not on top: ") + typeid(Screen).name() + " but "
                                     + (top() ? typeid(*top()).name() : "none") + ", alerts "
                                     + std::to_string(host.alerts().size()));
        return *screen;
    }
    static std::vector<std::string> codesOf(const ScrollTableListViewBase& list)
    {
        std::vector<std::string> out;
        for (const ITEM_ROW& row : list.m_rows)
            out.push_back(row.code);
        return out;
    }
    std::vector<std::string> codesFrom(size_t first, size_t count) const
    {
        // Both ends are clamped to the 22 codes: codesFrom(20, 20) runs from 20 to min(40, 22),
        // which leaves two codes, and a start past the end gives an empty vector.
        const auto from = kCodes.begin() + long(std::min(first, kCodes.size()));
        return { from, kCodes.begin() + long(std::min(first + count, kCodes.size())) };
    }
    // A list screen's rows in, with its sort marked.
    bool listShows(int row)
    {
        // Another kind of screen on top gives false, not a failure, so this can be polled while
        // screens change. m_row is compared too, since rows alone would not tell which list they
        // belong to.
        auto* screen = dynamic_cast<MarketListViewController*>(top());
        return screen && screen->list() && screen->list()->m_row == row && !screen->list()->m_rows.empty();
    }
    MarketListViewController& rankingScreen()
    {
        registry().switchCurView(screens::kRankMenu, 0);
        host.finishAnimations();
        // The switch asks for kRankMenu, but the screen that must come up is the one registered
        // under kRank.
        if (!until([&] { return top() == registry().view_array[screens::kRank]; }))
            throw std::runtime_error("the ranking screen is not on top");
        return onTop<MarketListViewController>();
    }
    void tabOnRanking(int tab)
    {
        tapTab(rankingScreen(), tab);
    }
    // An item of the screen's market bar, opened by the menu button, swiped to and tapped.
    void tapBarItem(MarketListViewController& screen, size_t index)
    {
        screen.menuButtonClick(nullptr);
        host.finishAnimations();
        ScrollViewToolBar* bar = screen.scrollBar();
        ASSERT_NE(bar, nullptr);
        const double page = bar->getScrollBarFrame().width();
        // Rounds the item's left edge down to a whole page of the bar, so the item is in view
        // before the tap. With items 80 wide and a page of 320, item 6 starts at 480; 480 / 320
        // truncates to 1, and the offset is 320.
        bar->setScrollBarContentsOffset({ double(int(double(index) * bar->getItemWidthInBar() / page)) * page, 0 }, false);
        host.tap(bar->items()[index]);
        host.finishAnimations();
        screen.removeMenuView();
        host.finishAnimations();
    }
    // The stage or DDE screen showing the history or the watch list in its own order: sorted by
    // its own column, not the codes' order.
    bool showsSortedByItself(int row)
    {
        if (!until([&] { return listShows(row) && top()->title() != ""; }))
            return false;
        StockListView& list = *onTop<MarketListViewController>().list();
        // The rows may still be in the codes' order at first, so this gives the sorted ones time
        // to arrive. The emptiness test matters because an empty list also differs from kCodes.
        // The result is dropped: after a timeout the EXPECT below reports it.
        until([&] { return !list.m_rows.empty() && codesOf(list) != kCodes; });
        EXPECT_NE(codesOf(list), kCodes) << "sorted by the list's own column " << list.m_typeid;
        return true;
    }
    // The numbers are key indexes for keyWithIndex, not digits to print, so an index such as 20
    // stands for one key.
    void typeOnKeypad(std::initializer_list<int> keys)
    {
        registry().switchCurView(screens::kKeypad, 0);
        host.finishAnimations();
        auto& keypad = onTop<KeypadController>();
        for (int key : keys)
            host.tap(keypad.keyWithIndex(key));
        host.finishAnimations();
    }

    // The history as the ranking screen's 浏览 tab opens it: its codes newest first, page 2
    // from the 21st on.
    void expectHistoryInItsOrder()
    {
        tabOnRanking(MarketListViewController::kTabBrowse);
        auto& history = onTop<HistoryController>();
        StockListView& list = *history.list();
        // All 22 rows are awaited on page 1 here, unlike the watch list with its 20. After
        // pageDown, m_rows must hold just the last two.
        ASSERT_TRUE(until([&] { return list.m_rows.size() == kCodes.size(); })) << "the history's rows";
        EXPECT_EQ(codesOf(list), kCodes);
        // The -2 stands in when there are fewer than two fields: the check then fails instead of
        // reading past the end.
        EXPECT_EQ(list.m_Fields.size() > 1 ? list.m_Fields[1].m_direct : -2, -1) << "no column marked";
        list.pageDown();
        EXPECT_EQ(codesOf(list), codesFrom(20, 20)) << "page 2 at once";
        EXPECT_EQ(history.titleC->titleStr(), "最近浏览 2 / 2");
        // The condition is never true, so the wait runs its full 0.3 while the program goes on
        // working. The comparison after it fails if an answer replaces page 2 in that time.
        until([&] { return false; }, 0.3);  // any late answer
        EXPECT_EQ(codesOf(list), codesFrom(20, 20));
    }
    // The watch list as the bottom bar's 自选 opens it: its codes in file order, 20 a page.
    void expectWatchListInItsOrder()
    {
        // Starts from the root whatever the last visit left on the stack, because the button
        // triggered below belongs to the home screen.
        registry().popToRootView();
        host.finishAnimations();
        auto& home = dynamic_cast<ViewBaseController&>(*registry().view_array[screens::kHome]);
        ASSERT_NE(home.toolbar2, nullptr);
        home.toolbar2->items()[1]->trigger();  // "自选"
        host.finishAnimations();
        auto& watch = onTop<SelfSelListViewController>();
        StockListView& list = *watch.list();
        // Waits for the exact codes and not for a row count, so 20 rows in some other order do not
        // end the wait.
        ASSERT_TRUE(until([&] { return codesOf(list) == codesFrom(0, 20); })) << "page 1 in file order";
        list.pageDown();
        EXPECT_EQ(codesOf(list), codesFrom(20, 20)) << "page 2 at once";
        EXPECT_EQ(watch.titleC->titleStr(), "我的自选 2 / 2");
        until([&] { return false; }, 0.3);
        EXPECT_EQ(codesOf(list), codesFrom(20, 20));
    }
};

TEST_F(SimListOrder, EachListKeepsItsOwnOrderAndPages)
{
    ASSERT_TRUE(start()) << sim.errors();
    engine().historystocklist = kCodes;
    engine().selfselstocklist = kCodes;
    // As the decision menu opens it.
    auto openDde = [&] {
        // The list is requested before its screen is switched to; the wait then needs both the
        // screen on top and its rows in under m_row 0.
        engine().requestStockList(0, 2177, 10, 0, 0, 20);
        registry().switchCurView(screens::kLevel2List);
        host.finishAnimations();
        return until([&] { return listShows(0); });
    };
    struct Visit {
        const char* name;
        std::function<bool()> open;
    };
    // Each open returns false when its list does not come, which stops the case before the two
    // order checks. The lambdas capture locals by reference and so must run inside this function.
    const Visit visits[] = {
        { "涨跌排行", [&] { tabOnRanking(MarketListViewController::kTabRank); return until([&] { return listShows(0); }); } },
        { "阶段", [&] { tabOnRanking(MarketListViewController::kTabStage); return until([&] { return listShows(0); }); } },
        { "阶段 · 最近浏览",
          [&] {
              tabOnRanking(MarketListViewController::kTabStage);
              // Item 6 of this bar must lead to m_row 106, the history; on the DDE screen item 8
              // must lead to 107, the watch list.
              tapBarItem(onTop<MarketListViewController>(), 6);
              return showsSortedByItself(106);
          } },
        { "板块", [&] { tabOnRanking(MarketListViewController::kTabSector); return until([&] { return listShows(105); }); } },
        { "DDE决策", openDde },
        { "DDE决策 · 自选",
          [&] {
              // Without the DDE list on top, the bar tap below would act on some other screen.
              if (!openDde())
                  return false;
              tapBarItem(onTop<MarketListViewController>(), 8);
              return showsSortedByItself(107);
          } },
        { "股票池",
          [&] {
              typeOnKeypad({ 5, 1, 20 });
              auto* pools = &onTop<StockPoolViewController>();
              // Alerts are dismissed on every poll, as one may come up at any time during the
              // wait. Rows in either the panel or the list are enough.
              return pools != nullptr && until([&] {
                         dismissAlerts();
                         return !pools->panelView->m_rows.empty() || !pools->listView->m_rows.empty();
                     });
          } },
    };
    // The order matters: the second and later visits start from the watch list screen that the
    // checks before them left on top.
    for (const Visit& visit : visits) {
        SCOPED_TRACE(visit.name);
        ASSERT_TRUE(visit.open()) << sim.errors();
        expectHistoryInItsOrder();
        expectWatchListInItsOrder();
    }
}
