/*
 * Exercises the fund screen, whose five pages sit side by side in one scroll view and can be
 * reached by tab, menu or swipe. Each way of changing page has to leave the page, the tab, the
 * page dots and the scroll offset in agreement and ask for that page's data. The requests are
 * checked by type and order, and against the code of the chosen fund. Other tests cover what
 * happens before the fund's information has arrived, stepping to a neighbouring fund, and starting
 * over on the chart after leaving.
 */
#include "OpenFundFixture.h"

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "UI/PageControl.h"
#include "UI/TabBar.h"
#include "UI/TabBarItem.h"

#include <functional>

// Adds gestures to the fixture. They are public because the case table calls them through a
// FundScreenTest reference from inside lambdas.
class FundScreenTest : public OpenFundTest {
public:
    // The table's actions reach these as a user's hands.
    using RankScreenTest::tap;
    using OpenFundTest::stripButton;
    OpenFundMinuteViewController& screen() { return fundScreen(); }

    // The data types of the fund requests sent since the last reset; all must carry code.
    std::vector<int> fundTypes(const std::string& code)
    {
        std::vector<int> out;
        for (const auto& [type, sent] : codeAsks()) {
            EXPECT_EQ(sent, code) << type;
            out.push_back(type);
        }
        return out;
    }
    // Gives the position of the selected tab, which equals the page number, or -1 when none is
    // selected. Tags run one higher: the tab at position 0 has tag 1.
    int selectedTab()
    {
        const std::vector<ui::TabBarItem*> items = screen().mToolbar->items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == screen().mToolbar->selectedItem())
                return int(i);
        return -1;
    }
    // Has to return void, because FAIL() returns from the function without a value.
    void tapTab(int tag)
    {
        for (ui::TabBarItem* item : screen().mToolbar->items())
            if (item->tag() == tag) {
                const gfx::Rect r = screen().mToolbar->frameForItem(item);
                // The item's frame is relative to the tab bar, while the tap is made in window
                // coordinates.
                host.tap(screen().mToolbar->convertPointTo({ r.midX(), r.midY() }, nullptr));
                host.step(1);  // the animated scroll
                settle();
                return;
            }
        FAIL() << "no tab " << tag;
    }
    // The menu is opened through its handler, but the item is tapped on the glass, so the menu
    // must have settled in place first. The index counts from 0, unlike the tab tags.
    void tapMenu(int index)
    {
        screen().menuButtonClick(nullptr);
        settle();
        tap(screen().customMenuV->buttons()[size_t(index)]);
        host.step(1);
        settle();
    }
    // A finger swipe across the chart page to the page on the left or right.
    void swipe(int pages)
    {
        const gfx::Rect area = screen().mScrollView->convertRectTo(screen().mScrollView->bounds(), nullptr);
        const double y = area.y() + 200;
        // One drag per page: 160 points, half the page's width, in 0.3 seconds. The finger moves
        // left for a page on the right. Waiting after each drag lets the page come to rest before
        // the next one starts.
        for (int i = 0; i < std::abs(pages); ++i) {
            if (pages > 0)
                host.drag({ 300, y }, { 140, y }, 0.3);
            else
                host.drag({ 20, y }, { 180, y }, 0.3);
            host.step(2);
            settle();
        }
    }
    void tapInfoButton() { tap(screen().minInfoBar->BTN1); }
};

// Each case opens row 2 afresh, does one thing and compares everything sent since. The order of
// the types is part of the check, including the trend request that comes both before and after the
// information.
TEST_F(FundScreenTest, EachActionSendsItsRequestsInOrder)
{
    // What the chart page asks for on a tab tap, the menu, a refresh and activation alike, so
    // these cases share it.
    const std::vector<int> chart { kTrend, kInfo, kTrend };
    struct Case {
        const char* name;
        std::function<void(FundScreenTest&)> act;
        std::vector<int> sent;
        int page;
        int top;
    };
    const Case cases[] = {
        { "tab 走势, the current one", [](FundScreenTest& t) { t.tapTab(1); }, chart, 0, screens::kFundChart },
        { "tab 概况", [](FundScreenTest& t) { t.tapTab(2); }, { kDetail }, 1, screens::kFundChart },
        { "tab 持股", [](FundScreenTest& t) { t.tapTab(3); }, { kHold }, 2, screens::kFundChart },
        { "tab 份额", [](FundScreenTest& t) { t.tapTab(4); }, { kShares }, 3, screens::kFundChart },
        { "tab 结构", [](FundScreenTest& t) { t.tapTab(5); }, { kStruct }, 4, screens::kFundChart },
        { "swipe to the overview", [](FundScreenTest& t) { t.swipe(1); }, { kDetail }, 1, screens::kFundChart },
        { "swipe past the right end", [](FundScreenTest& t) { t.swipe(-1); }, {}, 0, screens::kFundChart },
        { "menu 净值走势", [](FundScreenTest& t) { t.tapMenu(0); }, chart, 0, screens::kFundChart },
        { "menu 持股列表", [](FundScreenTest& t) { t.tapMenu(1); }, { kHold }, 2, screens::kFundChart },
        { "menu 基本概况", [](FundScreenTest& t) { t.tapMenu(2); }, { kDetail }, 1, screens::kFundChart },
        { "menu 份额变动", [](FundScreenTest& t) { t.tapMenu(3); }, { kShares }, 3, screens::kFundChart },
        { "menu 持有人结构, deliberately twice", [](FundScreenTest& t) { t.tapMenu(4); }, { kStruct, kStruct }, 4, screens::kFundChart },
        { "menu 新闻公告, then the page again", [](FundScreenTest& t) { t.tapMenu(5); }, { kNews, kTrend, kInfo, kTrend }, 0, screens::kFundNewsList },
        { "公告", [](FundScreenTest& t) { t.tapInfoButton(); }, { kNews }, 0, screens::kFundNewsList },
        { "refresh", [](FundScreenTest& t) { t.tap(t.stripButton(t.screen().IndexView, 0)); }, chart, 0, screens::kFundChart },
        { "activation", [](FundScreenTest& t) { t.screen().didBecomeActive({}); }, chart, 0, screens::kFundChart },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFund(2);
        c.act(*this);
        // Needed for the actions that do not wait by themselves, such as the refresh and the
        // activation.
        host.step(1);  // the animated scroll
        settle();
        EXPECT_EQ(fundTypes("OF000102"), c.sent);
        EXPECT_EQ(screen().curPage, c.page);
        // Page and tag are kept one apart, and the tab, the dots and the offset follow the same
        // page: page 3 means tag 4 and an offset of 960.
        EXPECT_EQ(screen().curBtnTag, c.page + 1);
        EXPECT_EQ(selectedTab(), c.page);
        EXPECT_EQ(screen().pageControl->currentPage(), c.page);
        EXPECT_EQ(screen().mScrollView->contentOffset().x, 320 * c.page);
        EXPECT_EQ(topId(), c.top);
        backToRoot();
    }
}

// A tap on the current tab works as a refresh of that page. Swiping asks for the page it settles
// on, except for the chart, which has to be refreshed explicitly.
TEST_F(FundScreenTest, PagesAskAgainWithoutMovingAndSwipingBackSendsNothing)
{
    openFund(2);
    tapTab(4);
    StubNet::reset();
    tapTab(4);
    EXPECT_EQ(fundTypes("OF000102"), (std::vector<int> { kShares })) << "the current tab asks again";
    EXPECT_EQ(screen().mScrollView->contentOffset().x, 3 * 320);
    StubNet::reset();
    // From page 3 the three swipes settle on pages 2, 1 and 0, which gives the holdings, the
    // overview and then nothing.
    swipe(-1);
    swipe(-1);
    swipe(-1);
    EXPECT_EQ(fundTypes("OF000102"), (std::vector<int> { kHold, kDetail })) << "settling on the chart sends nothing";
    EXPECT_EQ(screen().curPage, 0);
    EXPECT_EQ(selectedTab(), 0);
    StubNet::reset();
    tap(stripButton(screen().IndexView, 0));
    EXPECT_EQ(fundTypes("OF000102"), (std::vector<int> { kTrend, kInfo, kTrend }));
    EXPECT_EQ(RequestLog::typesByBuffer().size(), 1u) << "one group pack";
}

TEST_F(FundScreenTest, NothingIsSentOrMovedBeforeTheFundsInformation)
{
    // Cleared before the row is tapped, and no information is fed afterwards, so the screen opens
    // with the fund chosen but its information absent.
    engine().openfund_static.reset();
    showStockFunds(30);
    tapListRow(stockList(), 1);
    // The tapped row sent its own requests, which must not count against the silence checked
    // below.
    StubNet::reset();
    tapTab(3);
    tapMenu(1);
    tapMenu(5);
    tapInfoButton();
    swipe(1);
    EXPECT_TRUE(codeAsks().empty());
    EXPECT_EQ(screen().curPage, 1) << "a swipe still moves the pages";
    EXPECT_EQ(topId(), screens::kFundChart);
    // Back to page 0, so that a move made by the tab tapped next would show.
    swipe(-1);
    StubNet::reset();
    tapTab(5);
    EXPECT_EQ(screen().curPage, 0);
    EXPECT_EQ(selectedTab(), 0);
    EXPECT_EQ(screen().mScrollView->contentOffset().x, 0);
    // The page refresh needs only the chosen fund.
    screen().didBecomeActive({});
    EXPECT_EQ(fundTypes("OF000101"), (std::vector<int> { kTrend, kInfo, kTrend }));
}

// The new index is the row plus or minus one, wrapped at the ends of the list: previous from row 0
// of 5 gives 4, next from row 4 gives 0. A single fund has no neighbour, so the buttons send
// nothing and keep the chart's data.
TEST_F(FundScreenTest, StepsWrapWithinTheListsRows)
{
    struct Case {
        int total, row, tag;
        int index;  // -1: nothing happens
    };
    const Case cases[] = {
        { 5, 0, OpenFundMinuteViewController::kPreviousFund, 4 },
        { 5, 4, OpenFundMinuteViewController::kNextFund, 0 },
        { 5, 2, OpenFundMinuteViewController::kNextFund, 3 },
        { 5, 2, OpenFundMinuteViewController::kPreviousFund, 1 },
        { 1, 0, OpenFundMinuteViewController::kNextFund, -1 },
        { 1, 0, OpenFundMinuteViewController::kPreviousFund, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " funds, row " << c.row << ", tag " << c.tag);
        openFund(c.row, c.total);
        StubNet::reset();
        tap(c.tag == OpenFundMinuteViewController::kPreviousFund ? screen().previousButton : screen().nextButton);
        if (c.index < 0) {
            EXPECT_TRUE(StubNet::sent.empty());
            EXPECT_EQ(engine().stockfunc_curIndex, c.row);
            EXPECT_FALSE(engine().openfundtrendlist.empty());
        } else {
            const std::string code = fundCode(c.index);
            EXPECT_EQ(fundTypes(code), (std::vector<int> { kInfo, kTrend }));
            EXPECT_EQ(RequestLog::typesByBuffer().size(), 1u);
            EXPECT_EQ(engine().stockfunc_curIndex, c.index);
            EXPECT_EQ(engine().openfund_code, code);
            EXPECT_EQ(engine().openfund_name, "基金" + std::to_string(c.index + 1));
            // The title shows the code without its two-letter prefix: index 4 reads "基金5 000104".
            EXPECT_EQ(screen().titleC->titleStr(), "基金" + std::to_string(c.index + 1) + " " + code.substr(2));
            EXPECT_TRUE(engine().openfundtrendlist.empty()) << "the chart cleared";
            EXPECT_EQ(screen().curPage, 0);
        }
        EXPECT_EQ(StubNet::cancelCalls, 0) << "no queue cleared";
        backToRoot();
    }
}

// The name may be shortened to fit but the code must remain whole. The second half fills the
// screen's state, leaves, and checks that the next visit starts from scratch.
TEST_F(FundScreenTest, TitleCutsLongNamesAndLeavingStartsOverOnTheChart)
{
    showStockFunds(3);
    // The row's first text is changed by hand, which works because the tap takes the fund's name
    // from the row.
    stockList().m_rows[0].m_items[0].m_title = "一二三四五六七八九十";
    tapListRow(stockList(), 0);
    const std::string title = screen().titleC->titleStr();
    EXPECT_NE(title.find("…"), std::string::npos) << title;
    // The length is in bytes. The space and the six digits take one byte each, so cutting seven
    // from the end is sound even after a name in multi-byte characters.
    EXPECT_EQ(title.substr(title.size() - 7), " 000100");

    feedInfo("OF000100", "基金1");
    feedTrend(trend(20));
    feedHoldings(45);
    tapTab(3);
    // Moves the holdings to offset 20, away from the starting value, so that the 0 checked after
    // leaving means something.
    screen().holderstockviewC->tableView()->pageDown();
    backToRoot();
    OpenFundMinuteViewController& s = screen();
    EXPECT_EQ(s.curPage, 0);
    EXPECT_EQ(s.curBtnTag, 1);
    EXPECT_EQ(s.mScrollView->contentOffset().x, 0);
    EXPECT_TRUE(engine().openfundtrendlist.empty());
    EXPECT_TRUE(engine().openfunddetail.empty());
    EXPECT_EQ(s.holderstockviewC->tableView()->offsetpos, 0);
    EXPECT_TRUE(s.holderstockviewC->tableView()->m_rows.empty());

    // The tab and the page dots are checked on the next visit, with another fund.
    showStockFunds(3);
    tapListRow(stockList(), 1);
    EXPECT_EQ(selectedTab(), 0);
    EXPECT_EQ(screen().pageControl->currentPage(), 0);
}

TEST_F(FundScreenTest, WatchButtonOpensTheWatchListFromTheRoot)
{
    openFund(0);
    tap(stripButton(screen().IndexView, OpenFundMinuteViewController::kWatchButton));
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 107, engine().nSelfSelField, -1, -1, -1, -1 } }));
    // The fund list and the fund screen are both dropped, so going back from the watch list leads
    // home.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kWatchList }));
}
