/*
 * Drives the market menu screens by tapping their rows and buttons, and checks which requests go
 * out, which screen ends up on top and which rows are shown. A case opens a menu, resets StubNet
 * so that the requests of opening it do not count, taps, and compares the recorded requests and
 * the navigation stack. It then pops to the root, so the next case starts from the home screen.
 * The rows of the decision menu also depend on the engine's stock pools and user rights, which
 * must be set before that menu is opened.
 */
#include "Graphics/Context.h"
#include "Market/CustomClasses/ImageLabelCell.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/DecisionMakingTVController.h"
#include "Market/ViewController/GlobalMarketTVContorller.h"
#include "Market/ViewController/HKMarketTVController.h"
#include "UI/Label.h"
#include "tests/RankScreens/RankScreenFixture.h"

#include <map>

class MarketMenusTest : public RankScreenTest {
protected:
    // The id must belong to a menu screen that has already been opened, since the result of the
    // cast is dereferenced at once.
    MarketMenuController& menu(int id) { return *dynamic_cast<MarketMenuController*>(registry().view_array[size_t(id)]); }

    // Scrolls the row to the top and lets the screen settle before asking for its cell, as a table
    // may have no cell for a row out of view. A missing cell fails the test and ends this helper
    // without a tap.
    void tapRow(int id, int row)
    {
        ui::TableView& table = *menu(id).tableView();
        table.scrollToRowAtIndexPath({ 0, row }, ui::TableViewScrollPosition::Top, false);
        settle();
        ui::TableViewCell* cell = table.cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(cell, nullptr);
        tap(cell);
    }
    // Taken from the menu's row data in order, so rows below the visible part count too.
    std::vector<std::string> badges(int id)
    {
        std::vector<std::string> out;
        for (const auto& row : menu(id).rows())
            out.push_back(row.badge);
        return out;
    }
    // Turns the navigation stack into screen ids, bottom first, by looking each controller up in
    // the registry. A controller that is not registered adds no id.
    std::vector<int> stackIds()
    {
        std::vector<int> ids;
        for (ui::ViewController* screen : host.navigationStack())
            for (int i = 0; i < QelViewControllerMgr::kScreenCount; ++i)
                if (registry().view_array[size_t(i)] == screen)
                    ids.push_back(i);
        return ids;
    }
    // The snapshot is taken at scale 1, so points and pixels agree; y is counted from kTop, not
    // from the top of the window.
    gfx::Color pixel(double x, double y)
    {
        auto snapshot = host.window().snapshot(1);
        return snapshot->pixel(int(x), int(y + kTop));
    }
};

struct MenuTap {
    const char* name;
    int menu, row;
    std::vector<int> types;   // data types sent
    // The list requests expected, field by field; empty when the row opens its screen without
    // asking for a list.
    std::vector<ListAsk> asks;
    int top;
    int listType;             // the ranking screen's list type, -1 when it does not open
};

TEST_F(MarketMenusTest, RowsAskForTheirListAndOpenItsScreen)
{
    const std::vector<MenuTap> cases {
        { "global indices", 4, 0, { 2955 }, { { 102, 17, 0, 0, 0, 20 } }, screens::kRank, 102 },
        { "futures", 4, 1, { 2937 }, {}, screens::kProductMarket, -1 },
        { "Hong Kong menu", 4, 2, {}, {}, screens::kHKMarket, -1 },
        { "foreign exchange", 4, 3, { 2955 }, { { 104, 17, 0, 0, 0, 20 } }, screens::kRank, 104 },
        { "open funds", 4, 4, {}, {}, screens::kOpenFund, -1 },
        { "bonds by change", 4, 5, { 2955 }, { { 13, 17, 1, 0, 0, 20 } }, screens::kRank, 13 },
        { "Hong Kong indices", 5, 0, { 2955 }, { { 30, 17, 0, 0, 0, 20 } }, screens::kRank, 30 },
        { "red chips", 5, 2, { 2955 }, { { 32, 17, 0, 0, 0, 20 } }, screens::kRank, 32 },
        { "main board", 5, 5, { 2955 }, { { 35, 17, 0, 0, 0, 20 } }, screens::kRank, 35 },
        { "stage statistics, no right needed", 41, 1, { 2955 }, { { 0, 1025, 5, 0, 0, 20 } }, screens::kListEx, -1 },
        { "sector monitor, no right needed", 41, 2, { 2955 }, { { 105, 17, 1, 0, 0, 20 } }, screens::kRank, 105 },
    };
    for (const MenuTap& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.menu);
        StubNet::reset();
        // A value other than zero, so that the zero expected below proves the tap reset the count.
        engine().stocklistcount = 7;
        tapRow(c.menu, c.row);
        EXPECT_EQ(sentTypes(), c.types);
        EXPECT_EQ(asks(), c.asks);
        EXPECT_EQ(topId(), c.top);
        // The list type and the reset count are checked just for rows that lead to the ranking
        // screen.
        if (c.listType >= 0) {
            EXPECT_EQ(ranking().list()->m_row, c.listType);
            EXPECT_EQ(engine().stocklistcount, 0);
        }
        registry().popToRootView();
        settle();
    }
}

TEST_F(MarketMenusTest, TheGlobalMenuDrawsItsIllustratedRows)
{
    open(4);
    EXPECT_EQ(menu(4).titleC->titleStr(), "全球市场");
    EXPECT_EQ(badges(4), (std::vector<std::string> { "72", "73", "74", "75", "76", "77" }));
    const std::string png = testing::TempDir() + "global-market-4.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    ui::TableView& table = *menu(4).tableView();
    // The table ends at kH - 114, three points above the index strip, which starts at kH - 111.
    // The strip in turn ends where the toolbar starts, at kH - 84.
    EXPECT_EQ(table.frame(), (gfx::Rect { 0, 0, 320, kH - 44 - 40 - 30 }));
    EXPECT_EQ(table.rectForRowAtIndexPath({ 0, 1 }), (gfx::Rect { 0, 86, 320, 86 }));
    auto* cell = dynamic_cast<ImageLabelCell*>(table.cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->labelNumber()->text(), "72");
    // Position 0 means the label begins with this name; whatever follows it is left open.
    EXPECT_EQ(cell->labelText()->text().find("纳斯达克"), 0u);
    // The logo's tile is tinted, not the row's grey.
    const gfx::Color logo = pixel(5 + 33, 5 + 60);
    EXPECT_GT(logo.b, 0.3);
    EXPECT_EQ(menu(4).IndexView->frame(), (gfx::Rect { 0, kH - 44 - 40 - 27, 320, 27 }));
    EXPECT_EQ(menu(4).toolbar2->frame(), (gfx::Rect { 0, kH - 44 - 40, 320, 40 }));
}

TEST_F(MarketMenusTest, TheWatchButtonOpensTheWatchListFromTheRoot)
{
    for (int id : { screens::kGlobalMarket, screens::kHKMarket, screens::kDecisionMaking }) {
        SCOPED_TRACE(id);
        // Puts another screen on the way to the menu, so that the stack check below shows that
        // nothing but the home screen is left under the watch list.
        open(2, 0);
        open(id);
        StubNet::reset();
        tap(menu(id).watchButton());
        EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kWatchList }));
        EXPECT_EQ(asks(), (std::vector<ListAsk> { { 107, 509, -1, -1, -1, -1 } }));
        registry().popToRootView();
        settle();
    }
    // The menus stay registered after the pop to the root, so their buttons can still be read
    // here.
    EXPECT_EQ(menu(5).watchButton()->tag(), 1);
    EXPECT_EQ(menu(4).watchButton()->tag(), 0);
}

TEST_F(MarketMenusTest, DecisionRowsFollowRightsAndPools)
{
    struct RowsCase {
        const char* name;
        std::map<std::string, std::vector<std::string>> pools;
        std::vector<int> rights;
        std::vector<std::string> badges;
    };
    // Three parallel arrays describe the pools, one entry of each per pool. With them the menu
    // gains row 51 at the top.
    const std::map<std::string, std::vector<std::string>> pools { { "poolName", { "精选" } }, { "spoolId", { "3" } }, { "dspType", { "1" } } };
    const std::vector<RowsCase> cases {
        { "no configuration, no rights", {}, {}, { "52", "53", "54" } },
        { "pools", pools, {}, { "51", "52", "53", "54" } },
        { "pools and the theme right", pools, { 13 }, { "51", "52", "53", "54", "55" } },
        { "uneven pool arrays", { { "poolName", { "精选" } }, { "spoolId", {} }, { "dspType", { "1" } } }, {}, { "52", "53", "54" } },
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine().dicStockPoolList = c.pools;
        // Drops the rights of the previous case before granting this one's; otherwise right 13
        // would carry over and row 55 would appear in the last case.
        engine().userpower.reset();
        for (int right : c.rights)
            grantRight(right);
        open(41);
        EXPECT_EQ(badges(41), c.badges);
        registry().popToRootView();
        settle();
    }

    // An expired right counts as missing.
    auto power = std::make_unique<UserPower>();
    // The bit for right 13 is set, but its end date is 1 January 2001, so row 55 must stay away
    // and 54 is last.
    power->login_power = uint64_t(1) << 13;
    power->powerlist.resize(UserPower::kNamedRights);
    power->powerlist[13].endyaer = 2001;
    power->powerlist[13].endmonth = 1;
    power->powerlist[13].endday = 1;
    engine().userpower = std::move(power);
    open(41);
    EXPECT_EQ(badges(41).back(), "54");
}

TEST_F(MarketMenusTest, PaidDecisionRowsOpenTheirIntroductionWithoutTheRight)
{
    // With a pool configured, row 0 is badge 51 and row 1 is badge 52; without one the rows would
    // move up and the taps below would hit others.
    engine().dicStockPoolList = { { "poolName", { "精选" } }, { "spoolId", { "3" } }, { "dspType", { "1" } } };
    for (const auto& [row, page] : { std::pair { 0, "/wap/html/1/f/qygc.html" }, std::pair { 1, "/wap/html/1/f/dde.html" } }) {
        SCOPED_TRACE(page);
        open(41);
        StubNet::reset();
        tapRow(41, row);
        EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kDecisionMaking, screens::kBrowser }));
        auto& browser = *dynamic_cast<BroPageController*>(registry().view_array[screens::kBrowser]);
        EXPECT_TRUE(browser.url().ends_with(page)) << browser.url();
        EXPECT_EQ(browser.titleC->titleStr(), "收费功能");
        // The introduction replaces the list, so no data request may go out.
        EXPECT_TRUE(RequestLog::read().empty());
        registry().popToRootView();
        settle();
    }

    // With the rights: the pool screen first, then its first page; the DDE list on 10.
    grantRight(11);
    open(41);
    StubNet::reset();
    tapRow(41, 0);
    EXPECT_EQ(topId(), screens::kStockPool);
    // The order matters: 2950 goes out before 2954.
    EXPECT_EQ(sentTypes(), (std::vector<int> { 2950, 2954 }));
    registry().popToRootView();
    settle();
    grantRight(12);
    open(41);
    StubNet::reset();
    tapRow(41, 1);
    EXPECT_EQ(topId(), screens::kLevel2List);
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 0, 2177, 10, 0, 0, 20 } }));
    registry().popToRootView();
    settle();

    // The theme row pushes the browser on the theme page.
    grantRight(13);
    open(41);
    // Row 4 exists because the pool row and the theme row are both shown: badges 51 to 55, with 55
    // at index 4.
    tapRow(41, 4);
    auto& browser = *dynamic_cast<BroPageController*>(registry().view_array[screens::kBrowser]);
    EXPECT_TRUE(browser.url().ends_with("/wap/news/ztjk/index.html")) << browser.url();
    EXPECT_EQ(browser.titleC->titleStr(), "主题监控");
}
