/*
 * Opens screen 2 with different menu types and list rows and checks what each opening leaves
 * behind: context button, grid menu, scroll bar, list frame and titles. One table test runs
 * through the menu types on a single fixture, and the order of its cases matters because the
 * screen keeps state between openings. The remaining tests cover the screen, leave it or feed it
 * an answer. Where a list answer is needed, the request is sent through the engine first, since
 * feedList() answers the packet sent last.
 */
#include "RankScreenFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "UI/ImageView.h"

namespace {

// What screen 2 shows after being opened with a menu type and a list row.
struct ConfigCase {
    const char* name;
    // The menu is the id handed to open() and the row its value. The list's viewType is expected
    // to equal the menu afterwards.
    int menu, row;
    int button;                          // the one visible context button
    std::vector<std::string> grid;       // empty: no menu marker, the title's button does nothing
    // Also the index of the first item in the second grid row: with 3 columns, item 3 starts it.
    // It is not read when the grid is empty.
    int gridColumns;
    std::optional<int> highlight;        // the market scroll bar shown with this item highlighted
    int listRow;
    // With kH at 460, kH - 185 is 275 and kH - 155 is 305: the list is 30 lower in height where
    // the market scroll bar is shown.
    double listHeight;
    std::string title;                   // screen title
    std::string shown;                   // title view
};

const std::vector<std::string> kRankGrid { "大盘指数", "全球指数", "股指/期货", "开放基金", "港股行情", "外汇市场" };
const std::vector<std::string> kIndexGrid { "沪深市场", "股指/期货", "开放基金", "港股行情", "全球指数", "外汇市场" };
const std::vector<std::string> kBondGrid { "上证国债", "深证国债", "国内指数", "全球指数",
                                           "股指/期货", "开放基金", "港股行情", "外汇市场" };
const std::vector<std::string> kGlobalGrid { "沪深市场", "股指/期货", "开放基金", "港股行情", "大盘指数", "外汇市场" };

} // namespace

class ConfigurationTest : public RankScreenTest {
protected:
    // Returns the tag of the visible context button, or -1 if all are hidden. A second visible one
    // is reported as a failure and its tag returned. All six tags must exist in the strip, since
    // stripButton() gives null for a missing one.
    int visibleButton()
    {
        int visible = -1;
        for (int tag : { 1, 2, 3, 5, 6, 12 })
            if (!stripButton(ranking(), tag)->isHidden()) {
                EXPECT_EQ(visible, -1) << "two context buttons shown";
                visible = tag;
            }
        return visible;
    }
};

// The cases run on the same screen object, which keeps its row when it is left. So menu 1006 with
// row 26 expects list row 33, set by the 蓝筹股 case before it, and bonds with row 7 expect row 23
// and button 5 from the Shenzhen case. Moving or removing a case changes what its successors
// should expect.
TEST_F(ConfigurationTest, EachMenuTypeAppliesItsRowOfTheTable)
{
    // In order: the rows the table leaves alone keep what the case before set.
    const std::vector<ConfigCase> cases {
        { "ranking, 创业板 on the third page", 1001, 25, 1, kRankGrid, 3, 8, 0, kH - 185, "涨跌排行", "涨跌排行" },
        { "ranking, 沪深A股", 1001, 0, 1, kRankGrid, 3, 0, 0, kH - 185, "涨跌排行", "涨跌排行" },
        { "sectors", 1002, 105, 12, {}, 0, std::nullopt, 105, kH - 155, "板块监测", "板块监测" },
        { "indices", 1003, 101, 2, kIndexGrid, 3, std::nullopt, 101, kH - 155, "大盘指数", "大盘指数" },
        { "Shanghai bonds show the Shenzhen button", 1004, 13, 6, kBondGrid, 4, std::nullopt, 13, kH - 155, "债券", "债券" },
        { "Shenzhen bonds show the Shanghai button", 1004, 23, 5, kBondGrid, 4, std::nullopt, 23, kH - 155, "债券", "债券" },
        { "bonds with another row change neither row nor button", 1004, 7, 5, kBondGrid, 4, std::nullopt, 23, kH - 155,
          "债券", "债券" },
        { "global indices", 1005, 102, 3, kGlobalGrid, 3, std::nullopt, 102, kH - 155, "全球指数", "全球指数" },
        { "screen 2 with 蓝筹股", 2, 33, 12, {}, 0, std::nullopt, 33, kH - 155, "蓝筹股", "蓝筹股" },
        { "underlying stocks keep the row", 1006, 26, 12, {}, 0, std::nullopt, 33, kH - 155, "标的股", "标的股" },
        { "screen 2 with foreign exchange", 2, 104, 12, {}, 0, std::nullopt, 104, kH - 155, "外汇市场", "外汇市场" },
        // No title of its own: the title view shows the list's name for the row.
        { "screen 2 with global indices", 2, 102, 12, {}, 0, std::nullopt, 102, kH - 155, "", "全球指数" },
        { "screen 2 with 香港主板", 2, 35, 12, {}, 0, std::nullopt, 35, kH - 155, "香港主板", "香港主板" },
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.menu, c.row);
        StockListViewController& screen = ranking();
        ASSERT_EQ(host.topViewController(), &screen);
        EXPECT_EQ(visibleButton(), c.button);
        EXPECT_EQ(screen.menuIconView->isHidden(), c.grid.empty());
        if (!c.grid.empty()) {
            EXPECT_EQ(screen.menuItems(), c.grid);
            // The button frames are compared below, so the menu is laid out and the window drawn
            // before they are read.
            screen.customMenuV->layoutIfNeeded();
            host.record();
            ASSERT_EQ(screen.customMenuV->buttons().size(), c.grid.size());
            const ui::Button* second = screen.customMenuV->buttons()[1];
            const ui::Button* nextRow = screen.customMenuV->buttons()[size_t(c.gridColumns)];
            EXPECT_GT(second->frame().x(), screen.customMenuV->buttons()[0]->frame().x());
            EXPECT_GT(nextRow->frame().y(), second->frame().y()) << "item " << c.gridColumns << " starts row 2";
        }
        ScrollViewToolBar* bar = screen.scrollBar();
        EXPECT_EQ(bar->isHidden(), !c.highlight.has_value());
        if (c.highlight) {
            EXPECT_EQ(screen.mCurSelBarIndex, *c.highlight);
            EXPECT_EQ(bar->selectedItem(), *c.highlight);
            const double page = bar->getScrollBarFrame().width();
            // Integer division gives the page, four items to each: item 8 is on page 8 / 4 = 2, so
            // the offset is two bar widths, while item 0 leaves it at 0.
            EXPECT_DOUBLE_EQ(bar->getScrollBarObject()->contentOffset().x, (*c.highlight / 4) * page);
            ASSERT_EQ(bar->items().size(), 12u);
            EXPECT_EQ(bar->items()[size_t(*c.highlight)]->titleColor(), gfx::Color::whiteColor());
        }
        EXPECT_EQ(screen.list()->m_row, c.listRow);
        EXPECT_EQ(screen.list()->frame(), (gfx::Rect { 0, 44, 320, c.listHeight }));
        EXPECT_EQ(screen.title(), c.title);
        EXPECT_EQ(screen.titleC->titleStr(), c.shown);
        EXPECT_EQ(screen.list()->viewType, c.menu);
        EXPECT_TRUE(StubNet::sent.empty()) << "the opener asks for the list";
        // Going back to the root makes the next case a fresh opening from the home screen rather
        // than a change under an open one.
        registry().popToRootView();
        settle();
        StubNet::reset();  // the home screen's notice request on appearing
    }
}

// Row 25 highlights item 8. Row 2 has no item on the bar, so reopening with it leaves 8 in place.
// Row 21 then moves the highlight to item 2, which shows that the bar still follows rows it does
// contain.
TEST_F(ConfigurationTest, ComingBackWithARowOutsideTheBarKeepsTheHighlight)
{
    open(screens::kRankMenu, 25);
    open(screens::kStock);
    open(screens::kRankMenu, 2);
    ASSERT_EQ(topId(), screens::kRank);
    EXPECT_EQ(ranking().mCurSelBarIndex, 8);
    EXPECT_EQ(ranking().scrollBar()->selectedItem(), 8);
    open(screens::kStock);
    open(screens::kRankMenu, 21);
    EXPECT_EQ(ranking().scrollBar()->selectedItem(), 2);
}

TEST_F(ConfigurationTest, WithoutAGridMenuTheTitleButtonDoesNothing)
{
    open(screens::kSectorMenu, 105);
    // The resting position is read from the menu itself, so the comparison does not depend on how
    // far above the screen it is parked.
    const double before = ranking().customMenuV->frame().y();
    ranking().menuButtonClick(nullptr);
    settle();
    EXPECT_EQ(ranking().customMenuV->frame().y(), before);
    registry().popToRootView();
    open(screens::kRankMenu, 0);
    ranking().menuButtonClick(nullptr);
    settle();
    EXPECT_EQ(ranking().customMenuV->frame().y(), 0) << "slid in below the bar";
}

TEST_F(ConfigurationTest, AWatchListTitleIsClearedOnAppearing)
{
    open(screens::kRankMenu, 0);
    // Both the title view and the list's name are set to the watch list's, then the watch list is
    // opened and popped so that the screen appears again.
    ranking().titleC->setTitleText("我的自选 1 / 3");
    ranking().list()->setTitleName("我的自选");
    registry().switchCurView(screens::kWatchList);
    settle();
    registry().popView(false);
    settle();
    EXPECT_EQ(ranking().titleC->titleStr(), "涨跌排行");
}

TEST_F(ConfigurationTest, TheListAnswerTitlesTheScreenWithItsPageCounter)
{
    open(screens::kRank, 102);
    // 45 rows at 20 a page make 3 pages, and position 0 is the first, hence 1 / 3 in the title.
    engine().requestStockList(102, 17, 0, 0, 0, 20);
    feedList(102, 17, 45, wireRows(20));
    EXPECT_EQ(ranking().titleC->titleStr(), "全球指数 1 / 3");
    EXPECT_EQ(ranking().title(), "全球指数") << "the screen title is the text up to its first blank";
    EXPECT_EQ(ranking().list()->viewType, 2);
}

TEST_F(ConfigurationTest, LeavingResetsBarTitlesAndListButKeepsTheMenuType)
{
    open(screens::kRankMenu, 25);
    engine().requestStockList(25, 509, 1, 0, 0, 20);
    feedList(25, 509, 30, wireRows(20));
    // Makes sure there are rows to lose; otherwise the check for an empty list after leaving would
    // prove nothing.
    ASSERT_FALSE(ranking().list()->m_rows.empty());
    registry().popToRootView();
    settle();
    StockListViewController& screen = ranking();
    EXPECT_EQ(screen.mCurSelBarIndex, 0);
    EXPECT_EQ(screen.scrollBar()->selectedItem(), 0);
    EXPECT_EQ(screen.scrollBar()->getScrollBarObject()->contentOffset().x, 0);
    EXPECT_EQ(screen.titleC->titleStr(), "");
    EXPECT_TRUE(screen.list()->m_rows.empty());
    EXPECT_EQ(screen.menuType, 1001);
    EXPECT_EQ(screen.listType, 25);
}

// Bonds and underlying stocks take their list from the answer: until it comes, the empty list's
// name column reads the screen's title, not the name of the list shown before; the answer names it.
TEST_F(ConfigurationTest, AListLeftToItsAnswerIsNotNamedAfterTheListBefore)
{
    open(screens::kRank, 0);
    engine().requestStockList(0, 17, 1, 0, 0, 20);
    feedList(0, 17, 30, wireRows(20));
    ASSERT_EQ(ranking().list()->m_Fields.front().m_title, "沪深Ａ股");
    // The row passed is 1 while the earlier list left 0, so a list row still at 0 shows that
    // opening did not apply it.
    for (const auto& [menu, title] : { std::pair { 1004, "债券" }, std::pair { 1006, "标的股" } }) {
        registry().popToRootView();
        settle();
        open(menu, 1);
        StockListView& list = *ranking().list();
        EXPECT_EQ(list.m_row, 0) << menu << ": the row is the answer's to set";
        // front() on an empty vector is undefined, so the test stops here if the list has no
        // columns.
        ASSERT_FALSE(list.m_Fields.empty());
        EXPECT_EQ(list.m_Fields.front().m_title, title);
    }
    // The screen opened with 1006 is still on top, and this answer for row 26 gives the name
    // column its name.
    engine().requestStockList(26, 17, 1, 0, 0, 20);
    feedList(26, 17, 30, wireRows(20));
    EXPECT_EQ(ranking().list()->m_Fields.front().m_title, "沪深300");
}
