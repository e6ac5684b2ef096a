/*
 * Taps the tab bar, the buttons of the strip and the items of the scroll bar on the ranking, stage
 * and DDE screens, and compares the list requests sent, the screens on the stack and the state
 * left in the controllers. Most tests are tables of cases run through one loop: open a screen,
 * reset the network log, tap, then compare. The reset has to stand between opening and tapping,
 * because opening a screen may send requests of its own. The last test also feeds answers back, to
 * follow a list that has become shorter.
 */
#include "RankScreenFixture.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "tests/Support/ScreenIds.h"

namespace {

// One tap and what follows from it.
struct TapCase {
    const char* name;
    int tag;
    // A ListAsk holds the six values of requestStockList in the same order. The by-code lists 106
    // and 107 are asked for without the last four, which then read -1.
    std::vector<ListAsk> asks;
    std::vector<int> stack;   // screen ids from the root
    std::optional<int> menuType;  // of screen 2 afterwards
};

// This is a field mask and not screens::kRank, which is a screen id; both appear in the tables
// below, the mask in asks and the id in stacks.
constexpr int kRank = 509;  // the user's rank, watch and history masks by default
// The tab's request, then the history screen's own when it appears.
const std::vector<ListAsk> kBrowse { { 106, kRank, -1, -1, -1, -1 }, { 106, kRank, -1, -1, -1, -1 } };

} // namespace

class TapTest : public RankScreenTest {
protected:
    std::vector<int> stackIds() { return testing_support::screenIds(host.navigationStack()); }

    void expectAfter(const TapCase& c)
    {
        EXPECT_EQ(asks(), c.asks);
        EXPECT_EQ(stackIds(), c.stack);
        // Left empty where the tap leads away from the ranking screen, whose menu type then says
        // nothing about the tap.
        if (c.menuType) {
            EXPECT_EQ(ranking().menuType, *c.menuType);
        }
    }

    // Each case from a fresh start on the given screen.
    void runTabCases(int screen, std::optional<int> value, const std::vector<TapCase>& cases)
    {
        for (const TapCase& c : cases) {
            SCOPED_TRACE(c.name);
            open(screen, value);
            // These two screens are also given a list request before the tap; it goes out ahead of
            // the reset and so is not counted.
            if (screen == screens::kLevel2List || screen == screens::kListEx)
                engine().requestStockList(0, 1025, 5, 0, 0, 20);
            // Still read after the tap, when this screen may have left the stack, so the
            // controller has to outlive its place there.
            auto& from = dynamic_cast<MarketListViewController&>(*host.topViewController());
            StubNet::reset();
            tapTab(from, c.tag);
            // Found by tag, so the check does not depend on the order of the items; it stays null
            // if no item has the tag.
            ui::TabBarItem* tapped = nullptr;
            for (ui::TabBarItem* item : from.mToolbar->items())
                if (item->tag() == c.tag)
                    tapped = item;
            // Leaving the stack clears the selection at once, except on the DDE screen.
            EXPECT_EQ(from.mToolbar->selectedItem(), screen == screens::kLevel2List ? tapped : nullptr);
            expectAfter(c);
            host.step(0.2);
            EXPECT_EQ(from.mToolbar->selectedItem(), nullptr) << "cleared after 0.2 s";
            registry().popToRootView();
            settle();
        }
    }
};

TEST_F(TapTest, TabBarOfTheRankingScreen)
{
    // The second number in each case is the tab's tag. Tabs 1 and 3 both end on screen 2 and
    // differ in menu type, 1001 against 1002; 市场 opens screen 4 without asking for a list.
    runTabCases(screens::kRankMenu, 0,
                { { "排行", 1, { { 0, kRank, 1, 0, 0, 20 } }, { 0, 2 }, 1001 },
                  { "市场", 2, {}, { 0, 4 }, std::nullopt },
                  { "板块", 3, { { 105, 17, 1, 0, 0, 20 } }, { 0, 2 }, 1002 },
                  { "阶段", 4, { { 0, 1025, 5, 0, 0, 20 } }, { 0, 11 }, std::nullopt },
                  { "浏览", 5, kBrowse, { 0, 3 }, std::nullopt } });
}

TEST_F(TapTest, TabBarOfTheStageAndDdeScreens)
{
    grantRight(12);
    for (int screen : { screens::kListEx, screens::kLevel2List }) {
        SCOPED_TRACE(screen);
        // The stack stays two deep in each case: the new screen takes the place of the stage or
        // DDE screen and is not pushed on top of it.
        runTabCases(screen, std::nullopt,
                    { { "排行", 1, { { 0, kRank, 1, 0, 0, 20 } }, { 0, 2 }, 1001 },
                      { "市场", 2, {}, { 0, 4 }, std::nullopt },
                      { "板块", 3, { { 105, 17, 1, 0, 0, 20 } }, { 0, 2 }, 1002 },
                      { "阶段", 4, { { 0, 1025, 5, 0, 0, 20 } }, { 0, 11 }, std::nullopt },
                      { "浏览", 5, kBrowse, { 0, 3 }, std::nullopt } });
    }
}

// The open grid menu covers the tab bar; a tab chosen all the same puts it away.
TEST_F(TapTest, ATabPutsTheGridMenuAway)
{
    open(screens::kRankMenu, 0);
    ranking().menuButtonClick(nullptr);
    settle();
    ASSERT_EQ(ranking().customMenuV->frame().y(), 0);
    // Calls the delegate method directly, because a tap at the tab's position would meet the open
    // menu. Item 1 is 市场.
    ranking().didSelectItem(*ranking().mToolbar, *ranking().mToolbar->items()[1]);
    settle();
    EXPECT_LT(ranking().customMenuV->frame().y(), 0);
}

// The DDE screen leaves the selection to the flash timer, so the toggle shows there.
TEST_F(TapTest, ASecondTapOnTheSameTabTakesTheSelectionBack)
{
    grantRight(12);
    open(screens::kLevel2List);
    StockListLV2ViewController& screen = dde();
    ui::TabBarItem* market = screen.mToolbar->items()[1];
    tapTab(screen, 2);
    EXPECT_EQ(screen.mToolbar->selectedItem(), market);
    // The flash timer has not run out yet, so the same tab counts as a second tap and is
    // deselected; a third one selects it again, and the timer then clears it.
    screen.didSelectItem(*screen.mToolbar, *market);
    EXPECT_EQ(screen.mToolbar->selectedItem(), nullptr);
    screen.didSelectItem(*screen.mToolbar, *market);
    EXPECT_EQ(screen.mToolbar->selectedItem(), market);
    host.step(0.2);
    EXPECT_EQ(screen.mToolbar->selectedItem(), nullptr);
}

TEST_F(TapTest, ContextAndRefreshButtonsOfTheRankingScreen)
{
    struct ButtonCase {
        const char* name;
        // menu and row open the screen; tag picks the button in its strip.
        int menu, row, tag;
        std::vector<ListAsk> asks;
        std::vector<int> stack;
        std::optional<int> menuType;
    };
    // The index and bond buttons lead to the counterpart of the list shown: from 102 to 101 and
    // back, from 23 to 13 and back. The index pair changes the menu type as well (1003 and 1005),
    // while the bonds stay in 1004.
    const std::vector<ButtonCase> cases {
        { "refresh without a list held", 1002, 105, 0, { { 105, 0, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank }, 1002 },
        { "column settings", 1001, 0, 1, {}, { screens::kHome, screens::kRank, screens::kFieldsSetting }, 1001 },
        { "domestic indices", 1005, 102, 3, { { 101, 233, 0, 0, 0, 20 } }, { screens::kHome, screens::kRank }, 1003 },
        { "global indices", 1003, 101, 2, { { 102, 17, 0, 0, 0, 20 } }, { screens::kHome, screens::kRank }, 1005 },
        { "watch list", 1002, 105, 12, { { 107, kRank, -1, -1, -1, -1 } }, { screens::kHome, screens::kWatchList }, 1002 },
        { "Shanghai bonds in place", 1004, 23, 5, { { 13, 17, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank }, 1004 },
        { "Shenzhen bonds in place", 1004, 13, 6, { { 23, 17, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank }, 1004 },
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows left over from the case before would count as a list held, and the first case needs
        // there to be none.
        engine().stocklistlist.clear();
        open(c.menu, c.row);
        StubNet::reset();
        ui::Button* button = stripButton(ranking(), c.tag);
        ASSERT_NE(button, nullptr);
        tap(button);
        EXPECT_EQ(asks(), c.asks);
        std::vector<int> ids;
        // Each controller on the stack is looked up in the registry and its index there is its
        // screen id. A controller that is not registered adds nothing, so the comparison fails by
        // length.
        for (ui::ViewController* controller : host.navigationStack())
            for (int i = 0; i < QelViewControllerMgr::kScreenCount; ++i)
                if (registry().view_array[size_t(i)] == controller)
                    ids.push_back(i);
        EXPECT_EQ(ids, c.stack);
        if (c.menuType) {
            EXPECT_EQ(ranking().menuType, *c.menuType);
        }
        registry().popToRootView();
        settle();
    }
}

TEST_F(TapTest, TheBondButtonsSwitchTheListInPlace)
{
    open(screens::kBondMenu, 13);
    StubNet::reset();
    tap(stripButton(ranking(), 6));
    EXPECT_EQ(ranking().list()->m_row, 23);
    EXPECT_FALSE(stripButton(ranking(), 5)->isHidden()) << "now the Shanghai button";
    // The new list has not been answered, so the count is 0 and the title stands without its page
    // part.
    EXPECT_EQ(ranking().titleC->titleStr(), "债券");
    EXPECT_EQ(engine().stocklistcount, 0);
}

TEST_F(TapTest, RefreshRepeatsTheEnginesLastRequest)
{
    open(screens::kRankMenu, 0);
    // List, sort, direction and offset all differ from what the menu opens with, so a refresh
    // built from the screen's defaults would not pass.
    engine().requestStockList(25, 509, 3, 1, 40, 20);
    feedList(25, 509, 90, wireRows(20, 40));
    StubNet::reset();
    tap(stripButton(ranking(), 0));
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 25, 509, 3, 1, 40, 20 } }));
    EXPECT_EQ(StubNet::cancelCalls, 0) << "a refresh keeps the queue";
}

TEST_F(TapTest, ScrollBarItemsOfTheRankingScreen)
{
    // Pairs of bar index and list row. The rows follow no order, so each pair has to be checked by
    // itself.
    const std::vector<std::pair<int, int>> items { { 0, 0 },   { 1, 11 }, { 2, 21 },  { 3, 12 }, { 4, 22 },  { 5, 14 },
                                                   { 6, 24 },  { 7, 1 },  { 8, 25 },  { 9, 26 }, { 10, 13 }, { 11, 23 } };
    open(screens::kRankMenu, 0);
    for (auto [index, row] : items) {
        SCOPED_TRACE(index);
        // The screen stays open for all twelve items and just the log is cleared, so each tap
        // starts from the selection the one before it left.
        StubNet::reset();
        tapBarItem(ranking(), index);
        EXPECT_EQ(asks(), (std::vector<ListAsk> { { row, kRank, 1, 0, 0, 20 } }));
        EXPECT_EQ(ranking().listType, row);
        EXPECT_EQ(ranking().mCurSelBarIndex, index);
        EXPECT_EQ(ranking().scrollBar()->selectedItem(), index);
    }
}

TEST_F(TapTest, ScrollBarItemsOfTheStageAndDdeScreens)
{
    grantRight(12);
    struct BarCase {
        // index is the item's place in the bar; row, field, sort and num are what its request
        // should carry.
        int screen, index, row, field, sort, num;
    };
    const std::vector<BarCase> cases {
        { 11, 0, 0, 1025, 5, 20 },   { 11, 1, 11, 1025, 5, 20 },  { 11, 2, 12, 1025, 5, 20 },
        { 11, 3, 21, 1025, 5, 20 },  { 11, 4, 22, 1025, 5, 20 },  { 11, 5, 1, 1025, 5, 20 },
        { 11, 6, 106, 1025, 5, 100 }, { 11, 7, 107, 1025, 5, 100 }, { 10, 0, 0, 2177, 10, 20 },
        { 10, 1, 11, 2177, 10, 20 },  { 10, 2, 12, 2177, 10, 20 },  { 10, 3, 21, 2177, 10, 20 },
        { 10, 4, 22, 2177, 10, 20 },  { 10, 5, 1, 2177, 10, 20 },   { 10, 6, 25, 2177, 10, 20 },
        { 10, 7, 106, 2177, 10, 100 }, { 10, 8, 107, 2177, 10, 100 },
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " item " << c.index);
        open(c.screen);
        auto& screen = dynamic_cast<StockListExViewController&>(*host.topViewController());
        // An offset planted to show whether the tap resets it: it must survive an ordinary list
        // and return to 0 for a by-code one.
        screen.list()->selfStk_offsetpos = 40;
        screen.menuButtonClick(nullptr);
        settle();
        StubNet::reset();
        tapBarItem(screen, c.index);
        // Lists 106 and 107 are asked for by code, so their request has no sort, offset or count
        // to compare. The sort is still checked through the engine's list_wTypeid.
        const bool byCode = c.row == 106 || c.row == 107;
        EXPECT_EQ(asks(), (std::vector<ListAsk> { byCode ? ListAsk { c.row, c.field, -1, -1, -1, -1 }
                                                         : ListAsk { c.row, c.field, c.sort, 0, 0, c.num } }));
        EXPECT_EQ(engine().list_wTypeid, c.sort);
        EXPECT_EQ(screen.m_listRow, c.row);
        EXPECT_EQ(screen.scrollBar()->selectedItem(), c.index);
        EXPECT_EQ(screen.list()->selfStk_offsetpos, byCode ? 0 : 40) << "the by-code lists start again";
        EXPECT_EQ(screen.customMenuV->frame().y() < 0, c.screen == screens::kLevel2List) << "only the DDE bar puts the menu away";
        // On the stage screen the menu is still up at this point and would carry over into the
        // next case.
        screen.removeMenuView();
    }
}

TEST_F(TapTest, StageAndDdeButtonsFallBackToTheirListRowSortedByChange)
{
    grantRight(12);
    for (int id : { screens::kListEx, screens::kLevel2List }) {
        SCOPED_TRACE(id);
        open(id);
        // Item 3 stands for list row 21 on both screens, which is the row the button must fall
        // back to.
        tapBarItem(dynamic_cast<MarketListViewController&>(*host.topViewController()), 3);
        // With no rows held, the button has to work from the screen's own list row.
        engine().stocklistlist.clear();
        auto& screen = dynamic_cast<StockListExViewController&>(*host.topViewController());
        StubNet::reset();
        tap(stripButton(screen, 4));
        ASSERT_EQ(asks().size(), 1u);
        EXPECT_EQ(asks()[0].row, 21);
        // Sort 1, not the 5 or 10 these screens use for their own lists.
        EXPECT_EQ(asks()[0].sort, 1);
        EXPECT_EQ(asks()[0].num, 20);
        StubNet::reset();
        // Tag 0 opens the watch list here, while on the ranking screen the button with this tag
        // refreshes.
        tap(stripButton(screen, 0));
        EXPECT_EQ(asks(), (std::vector<ListAsk> { { 107, kRank, -1, -1, -1, -1 } }));
        EXPECT_EQ(topId(), screens::kWatchList);
        registry().popToRootView();
        settle();
    }
}

// The user on the last of five pages; when the refresh is answered the list has three: the list
// asks for the page that is its last now and counts it as the page shown, never "5 / 3".
TEST_F(TapTest, ARefreshPastTheEndOfAListThatShrankAsksForItsLastPage)
{
    open(screens::kRankMenu, 0);
    engine().requestStockList(25, 509, 3, 1, 80, 20);
    // Offset 80 at 20 rows to a page is the fifth page, and 100 rows make five pages.
    feedList(25, 509, 100, wireRows(20, 80));
    EXPECT_EQ(ranking().titleC->titleStr(), "涨跌排行 5 / 5");
    StubNet::reset();
    tap(stripButton(ranking(), 0));
    // The answer says 50 rows in all and brings none for offset 80. The last page of 50 begins at
    // row 40, so the list asks again from there, keeping sort and direction.
    feedList(25, 509, 50, {});
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 25, 509, 3, 1, 80, 20 }, { 25, 509, 3, 1, 40, 20 } }));
    EXPECT_EQ(StubNet::cancelCalls, 0) << "a refresh keeps the queue";
    // The title already counts the new page before its rows have arrived.
    EXPECT_EQ(ranking().titleC->titleStr(), "涨跌排行 3 / 3");
    feedList(25, 509, 50, wireRows(10, 40));
    EXPECT_EQ(ranking().titleC->titleStr(), "涨跌排行 3 / 3");
    ASSERT_EQ(ranking().list()->m_rows.size(), 10u);
    // wireRows(10, 40) numbers its rows from 41, so this code shows that the page from offset 40
    // is the one held.
    EXPECT_EQ(ranking().list()->m_rows.front().code, "SZ000041");
    // A page that is merely short, 10 rows of a possible 20, must not set off another request.
    EXPECT_EQ(asks().size(), 2u) << "the last page's answer asks for nothing more";
}
