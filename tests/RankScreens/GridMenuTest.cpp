/*
 * Taps items of the grid menu and checks where each leads: the list requests sent, the navigation
 * stack and the menu type screen 2 ends with. Items are covered from the ranking, index, bond,
 * stage and DDE screens, because the same title sits at different places in their grids. Two
 * further tests cover a bond item that changes only the list, and a tap that reaches a covered
 * screen.
 */
#include "RankScreenFixture.h"
#include "Market/CustomClasses/MarketScreens.h"

namespace {

struct GridCase {
    const char* name;
    int menu, row;  // how screen 2 was opened (menu 0: the stage or DDE screen given in row)
    // Zero-based position in the opened screen's own grid: 大盘指数 is item 0 in the ranking's menu
    // but item 4 in the global indices' menu.
    int item;
    std::vector<ListAsk> asks;
    std::vector<int> types;  // other requests sent
    // Screen ids from the root to the top, compared as a whole, so a screen left in between fails
    // the case.
    std::vector<int> stack;
    int menuType;  // of screen 2 afterwards (0: not checked)
};

} // namespace

class GridMenuTest : public RankScreenTest {
protected:
    // Turns the navigation stack into screen ids by looking each controller up in the registry. A
    // controller that is not registered adds no id.
    std::vector<int> stackIds()
    {
        std::vector<int> ids;
        for (ui::ViewController* controller : host.navigationStack())
            for (int i = 0; i < QelViewControllerMgr::kScreenCount; ++i)
                if (registry().view_array[size_t(i)] == controller)
                    ids.push_back(i);
        return ids;
    }
    // Besides the lists and the scrolling notice that the home screen asks for as the stack
    // passes the root.
    static std::vector<int> otherTypes()
    {
        std::vector<int> types;
        for (int t : sentTypes())
            if (t != 2955 && t != 2945)
                types.push_back(t);
        return types;
    }
};

TEST_F(GridMenuTest, ItemsActByTheirTitles)
{
    // The DDE cases need right 12; without it the introduction page opens in place of the list.
    grantRight(12);
    const std::vector<GridCase> cases {
        { "大盘指数", 1001, 0, 0, { { 101, 233, 0, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 1003 },
        { "全球指数", 1001, 0, 1, { { 102, 17, 0, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 1005 },
        { "股指/期货 stays on top of the list", 1001, 0, 2, {}, { 2937 }, { screens::kHome, screens::kRank, screens::kProductMarket }, 1001 },
        { "开放基金", 1001, 0, 3, {}, {}, { screens::kHome, screens::kOpenFund }, 0 },
        { "港股行情", 1001, 0, 4, {}, {}, { screens::kHome, screens::kHKMarket }, 0 },
        { "外汇市场", 1001, 0, 5, { { 104, 17, 0, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 2 },
        { "沪深市场 from the indices", 1003, 101, 0, { { 0, 17, 1, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 1001 },
        { "沪深市场 from the global indices", 1005, 102, 0, { { 0, 17, 1, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 1001 },
        { "大盘指数 from the global indices", 1005, 102, 4, { { 101, 233, 0, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 1003 },
        { "国内指数 from the bonds", 1004, 13, 2, { { 101, 233, 0, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 1003 },
        { "上证国债 stays", 1004, 23, 0, { { 13, 17, 1, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 1004 },
        { "深证国债 stays", 1004, 13, 1, { { 23, 17, 1, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 1004 },
        { "stage: 大盘指数", 0, 11, 0, { { 101, 233, 0, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 1003 },
        { "stage: 股指/期货", 0, 11, 2, {}, { 2937 }, { screens::kHome, screens::kListEx, screens::kProductMarket }, 0 },
        { "stage: 外汇市场", 0, 11, 5, { { 104, 17, 0, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 2 },
        { "DDE: 全球指数", 0, 10, 1, { { 102, 17, 0, 0, 0, 20 } }, {}, { screens::kHome, screens::kRank }, 1005 },
        { "DDE: 港股行情", 0, 10, 4, {}, {}, { screens::kHome, screens::kHKMarket }, 0 },
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.menu)
            open(c.menu, c.row);
        else
            open(c.row);
        // Taken before the tap, because another screen may be on top afterwards while the menu of
        // this one is still checked. The reference cast throws if the top screen is not a list
        // screen.
        auto& screen = dynamic_cast<MarketListViewController&>(*host.topViewController());
        StubNet::reset();
        tapGridItem(screen, c.item);
        EXPECT_EQ(asks(), c.asks);
        EXPECT_EQ(otherTypes(), c.types);
        EXPECT_EQ(stackIds(), c.stack);
        // Screen 2 keeps its menu type after it is left, so where it plays no part the value would
        // only reflect an earlier case.
        if (c.menuType) {
            EXPECT_EQ(ranking().menuType, c.menuType);
        }
        // The stage and DDE screens leave their menu out; leaving the stack puts it away.
        const bool stays = c.menu == 0 && c.stack.back() != screens::kRank && c.stack.size() == 3;
        // A menu put away lies above the screen, at a negative y. Only the stage case for 股指/期货
        // has stays true; the same item from the ranking also gives a stack of three, but there
        // the menu must be away.
        EXPECT_EQ(screen.customMenuV->frame().y() < 0, !stays);
        registry().popToRootView();
        settle();
    }
}

// Row 13 shows button 6, and item 1 asks for row 23. Opening the bonds with row 23 would show
// button 5, but a choice from the grid leaves both title and button as they were.
TEST_F(GridMenuTest, ABondItemKeepsTitleAndButton)
{
    open(screens::kBondMenu, 13);
    tapGridItem(ranking(), 1);
    EXPECT_EQ(ranking().title(), "债券");
    EXPECT_FALSE(stripButton(ranking(), 6)->isHidden());
    EXPECT_EQ(engine().stocklistcount, 0);
}

TEST_F(GridMenuTest, ATapOnAHiddenScreenDoesNothing)
{
    grantRight(12);
    for (int id : { screens::kRank, screens::kListEx, screens::kLevel2List }) {
        SCOPED_TRACE(id);
        // The ranking is opened by its menu type, which gives it a grid to tap.
        if (id == screens::kRank)
            open(screens::kRankMenu, 0);
        else
            open(id);
        auto& screen = dynamic_cast<MarketListViewController&>(*host.topViewController());
        screen.menuButtonClick(nullptr);
        settle();
        open(screens::kStock);  // covers the screen, the menu left out
        StubNet::reset();
        // The handler is called directly, since a covered screen cannot be reached by a tap. The
        // reset just before drops what the stock screen asked for on opening.
        screen.menuItemClick(screen.customMenuV->buttons()[0]);
        settle();
        EXPECT_TRUE(StubNet::sent.empty());
        EXPECT_EQ(topId(), screens::kStock);
        EXPECT_EQ(screen.customMenuV->frame().y(), 0) << "not even put away";
        registry().popToRootView();
        settle();
    }
}
