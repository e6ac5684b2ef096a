/*
 * Drives the fund menu and the two fund lists with taps and fed answers, then checks what was
 * asked for, what the rows and titles read and which screens lie on the navigation stack. A test
 * opens a screen through the fixture, acts on it and reads the requests back with fundAsks(),
 * asks() or codeAsks(). The log adds up until StubNet::reset(), so a reset comes before a step
 * whose requests are compared alone. A list keeps its old position until a feed call supplies the
 * answer, which is why many steps come in pairs of ask and feed. Looped cases end with
 * backToRoot(), so the next one starts from the home screen.
 */
#include "OpenFundFixture.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "UI/TabBar.h"

namespace {

// Collects the titles in column order, so one comparison covers the names, their order and their
// number.
std::vector<std::string> headerTitles(const ScrollTableListViewBase& list)
{
    std::vector<std::string> out;
    for (const FIELD& f : list.m_Fields)
        out.push_back(f.m_title);
    return out;
}

// Takes every item of the row, including those in columns that are not in sight, so an index here
// is the column's index in m_Fields.
std::vector<std::string> rowTexts(const ITEM_ROW& row)
{
    std::vector<std::string> out;
    for (const ITEM& item : row.m_items)
        out.push_back(item.m_title);
    return out;
}

} // namespace

// The order matters to the user: the request goes out with the tap that opens the list, so the
// list need not ask when it appears. The last part checks the watch-list button, which leaves the
// menu behind instead of stacking on it.
TEST_F(OpenFundTest, FundMenuRowsAskForTheirFirstPageThenOpenTheList)
{
    open(screens::kOpenFund);
    OpenFundController& menu = fundMenu();
    EXPECT_EQ(menu.title(), "基金");
    EXPECT_EQ(menu.titleC->titleStr(), "基金");
    // The table ends exactly where the 27-point strip begins, at kH - 111; the strip itself ends
    // at kH - 84. A change to one height has to be carried into the other.
    EXPECT_EQ(menu.tableView()->frame(), (gfx::Rect { 0, 0, 320, kH - 111 }));
    EXPECT_EQ(menu.IndexView->frame(), (gfx::Rect { 0, kH - 111, 320, 27 }));
    // Flush with the right edge, as 269 + 51 = 320, and as tall as the strip.
    EXPECT_EQ(menu.watchButton()->frame(), (gfx::Rect { 320 - 51, 0, 51, 27 }));
    ASSERT_EQ(menu.rows().size(), 2u);

    struct Case {
        int row;
        FundAsk ask;
        int top;
    };
    // A FundAsk reads as list type, sort field, direction, start position and row count. The open
    // funds start sorted by 9 and the money funds by 2, both from position 0 with 20 rows.
    const Case cases[] = {
        { 0, { kStockList, 9, 0, 0, 20 }, screens::kFundStock },
        { 1, { kMoneyList, 2, 0, 0, 20 }, screens::kFundMemory },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        open(screens::kOpenFund);
        // Drops whatever opening the menu sent, so the comparison below sees the row's request
        // alone.
        StubNet::reset();
        tapMenuRow(fundMenu(), c.row);
        EXPECT_EQ(fundAsks(), (std::vector<FundAsk> { c.ask }));
        EXPECT_EQ(topId(), c.top);
        // The menu stays under the list, so going back from the list returns to it.
        EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kOpenFund, c.top }));
        backToRoot();
    }

    // The watch-list button: the watch list asked for, then opened from the root.
    open(screens::kOpenFund);
    StubNet::reset();
    tap(fundMenu().watchButton());
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 107, engine().nSelfSelField, -1, -1, -1, -1 } }));
    // The menu is gone from the stack: the watch list sits directly on the home screen.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kWatchList }));
}

// The page number is pos / 20 + 1 and the page count is the total divided by 20, rounded up: 45
// rows at position 40 read "3 / 3". With one page or none the title is the bare word. Paging past
// either end wraps, so from 40 a page-down asks for 0, and from 0 a page-up asks for 40.
TEST_F(OpenFundTest, PagesOfTwentyWrapUnderTheListWord)
{
    // down and up are both counted from pos, not one after the other. No answer is fed between the
    // two calls, so the page-up still starts from the page shown: with 45 rows at 0 they ask for
    // 20 and 40.
    struct Case {
        bool money;
        int total, pos;
        const char* title;
        int down, up;
    };
    const Case cases[] = {
        { false, 20, 0, "开放基金", 0, 0 },          // one page exactly
        { false, 21, 0, "开放基金 1 / 2", 20, 20 },  // one row more
        { false, 40, 20, "开放基金 2 / 2", 0, 0 },   // a multiple of the page, on its last page
        { false, 45, 0, "开放基金 1 / 3", 20, 40 },  // a short last page
        { false, 45, 40, "开放基金 3 / 3", 0, 20 },
        { false, 0, 0, "开放基金", 0, 0 },           // empty: never a negative position
        { true, 20, 0, "货币基金", 0, 0 },
        { true, 41, 0, "货币基金 1 / 3", 20, 40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.money ? "money " : "stock ") << c.total << " at " << c.pos);
        if (c.money)
            showMoneyFunds(c.total, c.pos);
        else
            showStockFunds(c.total, c.pos);
        // The two screens have different types, so one arm is cast to the shared base and the
        // other converts to it; without the cast the conditional would have no common type.
        OpenFundListController& screen = c.money ? static_cast<OpenFundListController&>(moneyScreen()) : stockScreen();
        ScrollTableListViewBase& list = *screen.fundList();
        EXPECT_EQ(screen.titleC->titleStr(), c.title);
        // The page numbers belong to the title view alone; the controller's own title stays the
        // bare word.
        EXPECT_EQ(screen.title(), c.money ? "货币基金" : "开放基金");
        // A short last page holds what is left: 45 rows at 40 give 5, 41 at 0 give 20, and an
        // empty list gives 0.
        EXPECT_EQ(list.m_rows.size(), size_t(std::clamp(c.total - c.pos, 0, 20)));
        list.pageDown();
        list.pageUp();
        const int type = c.money ? kMoneyList : kStockList;
        const int sort = c.money ? 2 : 9;
        // Compared as one vector, so an extra request fails the test just as a wrong position
        // does.
        EXPECT_EQ(fundAsks(), (std::vector<FundAsk> { { type, sort, 0, c.down, 20 }, { type, sort, 0, c.up, 20 } }));
        EXPECT_GT(StubNet::cancelCalls, 0) << "each page clears the queue first";
        backToRoot();
    }
}

// A column's m_direct is -1 while the list is not sorted by it, 0 after the first tap and 1 after
// the second. The opening sort, 9, matches no column, so no header is marked at first.
TEST_F(OpenFundTest, OnlyTheNetValueSortsAndASecondTapFlipsIt)
{
    showStockFunds(45, 20);
    OpenFundStockView& list = stockList();
    EXPECT_EQ(headerTitles(list), (std::vector<std::string> { "名称", "净值", "涨幅%", "累净值", "截止日期", "上期净值" }));
    for (const FIELD& f : list.m_Fields)
        EXPECT_EQ(f.m_direct, -1) << f.m_title << ": the opening sort belongs to no column";

    // Headers that cannot sort must stay silent, and the empty log also shows that
    // showStockFunds() leaves no request behind.
    tapHeader(list, "涨幅%");
    tapHeader(list, "截止日期");
    EXPECT_TRUE(fundAsks().empty());
    // Sorting keeps the position: the list stands at 20 and asks for 20 again, now by field 2 in
    // direction 0.
    tapHeader(list, "净值");
    EXPECT_EQ(fundAsks(), (std::vector<FundAsk> { { kStockList, 2, 0, 20, 20 } }));
    // The mark is read after the sorted page has been answered. The reset that follows keeps the
    // first sort's request out of the second comparison.
    feedStockFunds(45, 20);
    EXPECT_EQ(list.m_Fields[1].m_direct, 0);
    StubNet::reset();
    tapHeader(list, "净值");
    EXPECT_EQ(fundAsks(), (std::vector<FundAsk> { { kStockList, 2, 1, 20, 20 } }));
    feedStockFunds(45, 20);
    EXPECT_EQ(list.m_Fields[1].m_direct, 1);

    // The money funds have no sortable column and two figure columns in sight.
    backToRoot();
    showMoneyFunds(30);
    OpenFundMemoryView& money = moneyList();
    // This counts the figure columns in sight, not the fields: m_Fields holds six, as the titles
    // below show.
    EXPECT_EQ(money.LISTVIEW_COLCOUNT, 2);
    EXPECT_EQ(headerTitles(money), (std::vector<std::string> { "基金名称", "万份收益", "7日年化收益率", "上期万份收益",
                                                                "上期年化收益率", "截止日期" }));
    for (const char* title : { "万份收益", "7日年化收益率", "截止日期" })
        tapHeader(money, title);
    EXPECT_TRUE(fundAsks().empty());
}

// Names count from 1 and codes from 100, so row 1 is 基金2 with code OF000101. The code is kept on
// the row itself, apart from the six texts, and the tap on a row depends on it.
TEST_F(OpenFundTest, RowsShowTheRecordsTextsWithShortDates)
{
    showStockFunds(21);
    const std::vector<std::string> stock = rowTexts(stockList().m_rows[1]);
    ASSERT_EQ(stock.size(), 6u);
    EXPECT_EQ(stock[0], "基金2");
    EXPECT_EQ(stock[4], "261211");
    EXPECT_EQ(stockList().m_rows[1].code, "OF000101");
    EXPECT_EQ(stockList().m_rows[1].rowId, 1);

    backToRoot();
    showMoneyFunds(3);
    const std::vector<std::string> money = rowTexts(moneyList().m_rows[0]);
    ASSERT_EQ(money.size(), 6u);
    EXPECT_EQ(money[0], "货币1");
    EXPECT_EQ(money[5], "261211") << "the century dropped";
}

// The code comes from the record, while the index kept in the engine is counted within the page.
// Row 2 of the page at 20 is record 22, so the code is OF000122 and the name 基金23, yet
// stockfunc_curIndex is 2.
TEST_F(OpenFundTest, AnOpenFundRowChoosesTheFundAndAsksForItInOnePack)
{
    showStockFunds(40, 20);
    tapListRow(stockList(), 2);
    EXPECT_EQ(codeAsks(), (std::vector<std::pair<int, std::string>> { { kInfo, "OF000122" }, { kTrend, "OF000122" } }));
    // Each inner vector is one buffer sent, so a single one with two types means that both
    // requests travelled together.
    EXPECT_EQ(RequestLog::typesByBuffer(), (std::vector<std::vector<int>> { { kInfo, kTrend } }));
    EXPECT_EQ(engine().openfund_code, "OF000122");
    EXPECT_EQ(engine().openfund_name, "基金23");
    EXPECT_EQ(engine().stockfunc_curIndex, 2) << "the row within its page";
    EXPECT_FALSE(engine().list_infoMine);
    EXPECT_EQ(topId(), screens::kFundChart);

    // A money fund asks for its overview alone and leaves the chosen fund as it was.
    backToRoot();
    showMoneyFunds(5);
    tapListRow(moneyList(), 1);
    EXPECT_EQ(codeAsks(), (std::vector<std::pair<int, std::string>> { { kDetail, "OF910001" } }));
    EXPECT_EQ(StubNet::sent.size(), 1u);
    EXPECT_EQ(topId(), screens::kFundDetail);
    // These values are left from the open fund chosen above, so the two halves of the test must
    // stay in this order.
    EXPECT_EQ(engine().openfund_code, "OF000122");
    EXPECT_EQ(engine().openfund_name, "基金23");
    EXPECT_EQ(engine().stockfunc_curIndex, 2);
}

// A refresh keeps the sort and the position of the page on display. With no open funds held by the
// engine there is no page to repeat, and the request falls back to position 0.
TEST_F(OpenFundTest, RefreshAsksForThePageShownOrTheOpeningPage)
{
    showStockFunds(45, 20);
    tap(stripButton(stockScreen(), OpenFundListController::kRefreshButton));
    EXPECT_EQ(fundAsks(), (std::vector<FundAsk> { { kStockList, 9, 0, 20, 20 } }));
    // savDistance takes the run loop's time at the refresh.
    EXPECT_EQ(stockScreen().savDistance, base::RunLoop::main().now());

    // Empties the records but leaves the screen open, so the next tap shows the fallback: position
    // 0 instead of 20.
    engine().openfundstocklist.clear();
    StubNet::reset();
    tap(stripButton(stockScreen(), OpenFundListController::kRefreshButton));
    EXPECT_EQ(fundAsks(), (std::vector<FundAsk> { { kStockList, 9, 0, 0, 20 } }));

    backToRoot();
    showMoneyFunds(45, 40);
    tap(stripButton(moneyScreen(), OpenFundListController::kRefreshButton));
    EXPECT_EQ(fundAsks(), (std::vector<FundAsk> { { kMoneyList, 2, 0, 40, 20 } }));

    // Timer ticks never ask for a list.
    engine().InitTimer();
    StubNet::reset();
    // An idle engine and a refresh time set back to 0 mean that the silence checked below cannot
    // be put down to a busy flag or to a refresh just made.
    engine().isbusy = false;
    moneyScreen().savDistance = 0;
    // Both lists are tried with both timers. The casts give the braces one element type, since the
    // two views differ.
    for (ScrollTableListViewBase* list : { static_cast<ScrollTableListViewBase*>(&moneyList()),
                                           static_cast<ScrollTableListViewBase*>(&stockList()) }) {
        list->responseUpdate(engine().updatetimer1.get());
        list->responseUpdate(engine().updatetimer2.get());
    }
    EXPECT_TRUE(fundAsks().empty());
}

// On the last of three pages; the refresh's answer says the list has two: the list asks for the
// page that is its last now, as its refresh does, and counts it as the page shown, never "3 / 2".
TEST_F(OpenFundTest, ARefreshPastTheEndOfAListThatShrankAsksForItsLastPage)
{
    for (const bool money : { false, true }) {
        SCOPED_TRACE(money ? "money funds" : "open funds");
        money ? showMoneyFunds(45, 40) : showStockFunds(45, 40);
        OpenFundListController& screen = money ? static_cast<OpenFundListController&>(moneyScreen()) : stockScreen();
        const char* word = money ? "货币基金" : "开放基金";
        EXPECT_EQ(screen.titleC->titleStr(), std::string(word) + " 3 / 3");
        tap(stripButton(screen, OpenFundListController::kRefreshButton));
        // Counted after the tap, so the later comparison covers just the follow-up request. Paging
        // clears the queue, but this request must not.
        const int cancels = StubNet::cancelCalls;
        const auto feed = [&](int total, int pos) { money ? feedMoneyFunds(total, pos) : feedStockFunds(total, pos); };
        // Position 40 no longer exists in a list of 30, whose last page starts at (30 - 1) / 20 *
        // 20 = 20. The answer therefore sets off a second request, for 20.
        feed(30, 40);
        const int type = money ? kMoneyList : kStockList;
        const int sort = money ? 2 : 9;
        EXPECT_EQ(fundAsks(), (std::vector<FundAsk> { { type, sort, 0, 40, 20 }, { type, sort, 0, 20, 20 } }));
        EXPECT_EQ(StubNet::cancelCalls, cancels) << "a refresh keeps the queue";
        // The title moves to the new last page at once, before that page's rows have been fed.
        EXPECT_EQ(screen.titleC->titleStr(), std::string(word) + " 2 / 2");
        // The page now exists, so 10 rows arrive and the asking stops. Without that end each
        // answer could set off another request.
        feed(30, 20);
        EXPECT_EQ(screen.titleC->titleStr(), std::string(word) + " 2 / 2");
        EXPECT_EQ(screen.fundList()->m_rows.size(), 10u);
        EXPECT_EQ(fundAsks().size(), 2u) << "the last page's answer asks for nothing more";
        backToRoot();
    }
}

// The switch button asks for the other list's opening page in both directions, but moves in two
// ways: if the other list already lies beneath, the stack is popped to it, otherwise the list is
// pushed. Switching back and forth thus swings between three and four screens.
TEST_F(OpenFundTest, SwitchingListsPopsBackInsteadOfGrowingTheStack)
{
    showStockFunds(30);
    tap(stockScreen().switchButton());
    EXPECT_EQ(fundAsks(), (std::vector<FundAsk> { { kMoneyList, 2, 0, 0, 20 } }));
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kOpenFund, screens::kFundStock, screens::kFundMemory }));
    StubNet::reset();
    tap(moneyScreen().switchButton());
    EXPECT_EQ(fundAsks(), (std::vector<FundAsk> { { kStockList, 9, 0, 0, 20 } }));
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kOpenFund, screens::kFundStock }));
    // The pop took the money list off the stack, so this switch has to push it again.
    tap(stockScreen().switchButton());
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kOpenFund, screens::kFundStock, screens::kFundMemory }));

    // From the money list first: the open-fund list is pushed over it, and back pops to it.
    backToRoot();
    showMoneyFunds(30);
    tap(moneyScreen().switchButton());
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kOpenFund, screens::kFundMemory, screens::kFundStock }));
    tap(stockScreen().switchButton());
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kOpenFund, screens::kFundMemory }));
}

// Both lists are filled and on the stack before leaving, so a single trip home shows the
// difference. The views are still read after the pop, so the screens outlive their place on the
// stack.
TEST_F(OpenFundTest, LeavingClearsTheOpenFundsButKeepsTheMoneyFunds)
{
    showStockFunds(30);
    tap(stockScreen().switchButton());
    feedMoneyFunds(30, 0);
    backToRoot();
    EXPECT_TRUE(stockList().m_rows.empty());
    EXPECT_EQ(stockList().m_stockcount, 0);
    EXPECT_EQ(moneyList().m_rows.size(), 20u);
}

// The menu items lead to the same places from either list, but item 1 treats the stack
// differently: from the open funds the list stays below the products, from the money funds it
// goes. Items 1 and 4 send no list request.
TEST_F(OpenFundTest, GridMenuOpensTheNeighbouringMarketsWhileShown)
{
    struct Case {
        bool money;
        int item;
        std::vector<ListAsk> asks;
        std::vector<int> stack;
    };
    const Case cases[] = {
        { false, 0, { { 0, 17, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
        { false, 1, {}, { screens::kHome, screens::kOpenFund, screens::kFundStock, screens::kProductMarket } },  // the list stays under the products
        { true, 1, {}, { screens::kHome, screens::kProductMarket } },
        { false, 2, { { 101, 233, 0, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
        { true, 3, { { 102, 17, 0, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
        { false, 4, {}, { screens::kHome, screens::kHKMarket } },
        { true, 5, { { 104, 17, 0, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.money ? "money " : "stock ") << c.item);
        if (c.money)
            showMoneyFunds(30);
        else
            showStockFunds(30);
        OpenFundListController& screen = c.money ? static_cast<OpenFundListController&>(moneyScreen()) : stockScreen();
        tapGridItem(screen, c.item);
        EXPECT_EQ(asks(), c.asks);
        // The category request is not a list request, so asks() does not report it. It is counted
        // from the raw types instead: once for item 1 and not at all for the others.
        const std::vector<int> types = sentTypes();
        EXPECT_EQ(std::count(types.begin(), types.end(), 2937), c.item == 1 ? 1 : 0) << "the product categories";
        EXPECT_EQ(stackIds(), c.stack);
        backToRoot();
    }

    // Not on display: the item only closes the menu.
    showStockFunds(30);
    OpenFundStockViewController& screen = stockScreen();
    screen.menuButtonClick(nullptr);
    settle();
    // Set by hand, so the list counts as not on display although it is still on top of the stack.
    // The click is then made directly on the handler, with the menu already open.
    screen.isviewupdate = false;
    screen.menuItemClick(screen.customMenuV->buttons()[0]);
    settle();
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_EQ(topId(), screens::kFundStock);
    EXPECT_LT(screen.customMenuV->frame().maxY(), 0) << "parked above the screen";
}

// Each tab leaves the fund screens behind and puts its own screen right above the home screen.
TEST_F(OpenFundTest, TabBarOpensTheMarketListsFromTheRoot)
{
    struct Case {
        int tag;
        std::vector<ListAsk> asks;
        int top;
    };
    // The rank and history fields are read from the engine, so these two rows follow its values;
    // the other numbers are fixed.
    const Case cases[] = {
        { 1, { { 0, engine().nRankField, 1, 0, 0, 20 } }, screens::kRank },
        { 2, {}, screens::kGlobalMarket },
        { 3, { { 105, 17, 1, 0, 0, 20 } }, screens::kRank },
        { 4, { { 0, 1025, 5, 0, 0, 20 } }, screens::kListEx },
        { 5, { { 106, engine().nHistoryField, -1, -1, -1, -1 } }, screens::kHistory },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        showMoneyFunds(30);
        tapTab(moneyScreen(), c.tag);
        // The history screen asks again for itself when it appears.
        std::vector<ListAsk> sent = asks();
        // Cuts off what was sent beyond the expected requests. A missing one still fails: with
        // nothing sent and one expected, the length stays 0 and the vectors differ.
        sent.resize(std::min(sent.size(), c.asks.size()));
        EXPECT_EQ(sent, c.asks);
        EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, c.top }));
        backToRoot();
    }
}
