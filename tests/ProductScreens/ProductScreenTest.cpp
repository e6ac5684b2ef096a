/*
 * Drives the product list screens from the menu tap to the request sent, and from a fed answer to
 * what is shown. A test usually reaches its starting page through showProducts or openCategory,
 * resets the recorded traffic, acts once or twice and compares the decoded requests, the engine's
 * fields and the screen stack. StubNet, the engine and the registry are shared by the steps of a
 * test, so the order of feeding, resetting and tapping matters. Loops over cases pop back to the
 * root so that the next pass starts from the same stack.
 */
#include "ProductScreenFixture.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "UI/ScrollView.h"

namespace {

// Request types that go out beside the fixture's 2937 and 2938: kStatic, kSecurityDynamic and
// kMinuteValues when a contract is opened, kIndexSummary along with a refresh tick.
constexpr int kStatic = 2939, kInfoMine = 2957, kSecurityDynamic = 2940, kMinuteValues = 2942, kIndexSummary = 2207;

} // namespace

TEST_F(ProductScreenTest, CategoriesOpenTheirFirstClassOrThemselves)
{
    open(screens::kGlobalMarket);
    StubNet::reset();
    tapMenuRow(*dynamic_cast<MarketMenuController*>(registry().view_array[screens::kGlobalMarket]), 1);
    EXPECT_EQ(sentTypes(), (std::vector<int> { 2937 }));
    EXPECT_EQ(topId(), screens::kProductMarket);
    EXPECT_TRUE(menuRows(categoryMenu()).empty()) << "no rows before the answer";
    feedCategories(kCategoryTree);
    EXPECT_EQ(menuRows(categoryMenu()), (std::vector<std::string> { "金属", "能源", "农产品" }));
    EXPECT_EQ(categoryMenu().title(), "股指/期货");

    struct Case {
        int row;
        const char* title;
        ProductAsk ask;
        std::vector<std::string> classes;
        const char* shown;
        // The kind comes from the class shown, the parent from the category's raw classId: 4 for
        // 金属, which is its class count, but 57, its own id, for the leaf 农产品.
        int kind, parent;
    };
    const Case cases[] = {
        { 0, "金属", { 41, 1, 0, 0, 20 }, { "黄金", "白银", "铜", "铝" }, "黄金", 5, 4 },
        { 1, "能源", { 51, 1, 0, 0, 20 }, { "原油" }, "原油", 6, 1 },
        { 2, "农产品", { 57, 1, 0, 0, 20 }, {}, "农产品", 7, 57 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The tree is not fed again: the rows from the one answer above must still be there when
        // the menu is reopened.
        open(screens::kProductMarket);
        StubNet::reset();
        tapMenuRow(categoryMenu(), c.row);
        EXPECT_EQ(productAsks(), (std::vector<ProductAsk> { c.ask }));
        EXPECT_EQ(topId(), screens::kProductList);
        const DataEngine& e = engine();
        EXPECT_EQ(e.prodcutListTile, c.title);
        EXPECT_EQ(e.curCategoryName, c.shown);
        EXPECT_EQ(e.nKindid, c.kind);
        EXPECT_EQ(e.parentClassId, c.parent);
        // A missing C3Name entry counts as an empty class list, which is what a leaf category
        // expects.
        const auto names = e.dicThirdCategory.find("C3Name");
        EXPECT_EQ(names == e.dicThirdCategory.end() ? std::vector<std::string> {} : names->second, c.classes);
        registry().popToRootView();
        settle();
    }

    // Every answer rebuilds the rows; one without the commodity market leaves none.
    feedCategories({ { "股指/期货", 1, 1, 1 }, { "中金所", 1, 0, 10 } });
    open(screens::kProductMarket);
    EXPECT_TRUE(menuRows(categoryMenu()).empty());
}

TEST_F(ProductScreenTest, PagesOfTwentyWrapUnderTheCategoryTitle)
{
    struct Case {
        int total, pos;
        const char* title;
        int down, up;
    };
    // Down and up are the positions asked for by paging either way from pos. With 41 contracts the
    // last page starts at 40, so paging up from 0 wraps there; with 40 at position 20, down wraps
    // to 0 and up goes back to 0.
    const Case cases[] = {
        { 20, 0, "金属", 0, 0 },           // one page exactly
        { 21, 0, "金属 1 / 2", 20, 20 },   // one more
        { 40, 0, "金属 1 / 2", 20, 20 },   // a multiple of the page
        { 40, 20, "金属 2 / 2", 0, 0 },
        { 41, 0, "金属 1 / 3", 20, 40 },
        { 0, 0, "金属", 0, 0 },            // empty: never a negative position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " at " << c.pos);
        showProducts(0, c.total, c.pos);
        EXPECT_EQ(products().getTitle(), c.title);
        EXPECT_EQ(productScreen().titleC->titleStr(), c.title);
        // Neither request is answered, so both count from the page shown. For 41 at 0 the second
        // asks for 40; counted from the first request's 20 it would ask for 0.
        products().pageDown();
        products().pageUp();
        EXPECT_EQ(productAsks(), (std::vector<ProductAsk> { { 41, 1, 0, c.down, 20 }, { 41, 1, 0, c.up, 20 } }));
        registry().popToRootView();
        settle();
    }
}

// The user on the last of five pages; when the refresh is answered the category has three
// contracts' pages (contracts expired): the list asks for the page that is its last now, as its
// refresh does, and counts it as the page shown, never "5 / 3".
TEST_F(ProductScreenTest, ARefreshPastTheEndOfACategoryThatShrankAsksForItsLastPage)
{
    showProducts(0, 100, 80);
    EXPECT_EQ(productScreen().titleC->titleStr(), "金属 5 / 5");
    tap(stripButton(productScreen(), ProductListViewController::kRefreshButton));
    // Read after the tap, so the comparison below covers just the follow-up request that the short
    // answer triggers.
    const int cancels = StubNet::cancelCalls;
    // Position 80 lies beyond 50 contracts, so this answer has no rows. The last page now starts
    // at 49 / 20 * 20 = 40, which is page 3 of 3.
    feedProducts(50, 80);
    EXPECT_EQ(productAsks(), (std::vector<ProductAsk> { { 41, 1, 0, 80, 20 }, { 41, 1, 0, 40, 20 } }));
    EXPECT_EQ(StubNet::cancelCalls, cancels) << "a refresh keeps the queue";
    EXPECT_EQ(productScreen().titleC->titleStr(), "金属 3 / 3");
    feedProducts(50, 40);
    EXPECT_EQ(productScreen().titleC->titleStr(), "金属 3 / 3");
    // Contracts 40 to 49 remain for the last page, hence ten rows and the code 26120 + 40.
    ASSERT_EQ(products().m_rows.size(), 10u);
    EXPECT_EQ(products().m_rows.front().code, "SF26160");
    EXPECT_EQ(productAsks().size(), 2u) << "the last page's answer asks for nothing more";
}

TEST_F(ProductScreenTest, ThirteenColumnsWithTheCodeLast)
{
    showProducts(0, 40, 0);
    ProductListView& list = products();
    std::vector<std::string> titles;
    std::vector<int> sorts;
    for (const FIELD& f : list.m_Fields) {
        titles.push_back(f.m_title);
        sorts.push_back(f.index);
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "黄金", "最新", "涨跌", "涨幅%", "日增", "总手", "持仓", "结算", "今开",
                                                  "最高", "最低", "昨结算", "代码" }));
    // The sort number a header tap sends; -1 marks a column that sends nothing when tapped. Column
    // 3 has 1, the sort used when a category is opened.
    EXPECT_EQ(sorts, (std::vector<int> { -1, 2, -1, 1, 5, 3, 4, -1, -1, -1, -1, -1, -1 }));
    ASSERT_EQ(list.m_rows.size(), 20u);
    EXPECT_EQ(list.m_rows[0].m_items[0].m_title, "合约1");
    EXPECT_EQ(list.m_rows[0].m_items[12].m_title, "26120") << "the code without its first two characters";
    EXPECT_EQ(list.m_Fields[3].m_direct, 0) << "sorted by change rate";

    // Header taps keep the position.
    products().requestListData(41, 1, 0, 20, 20);
    feedProducts(40, 20);
    StubNet::reset();
    // No answer arrives between the taps, so the list still counts as sorted by 涨幅%. Tapping 持仓
    // therefore starts at direct 0, while 涨幅% flips from 0 to 1. The tap on 结算 adds no request.
    tapHeader(list, "持仓");
    tapHeader(list, "涨幅%");
    tapHeader(list, "结算");
    EXPECT_EQ(productAsks(), (std::vector<ProductAsk> { { 41, 4, 0, 20, 20 }, { 41, 1, 1, 20, 20 } }));
}

TEST_F(ProductScreenTest, TheClassBarShowsTheCurrentClassAndSwitchesClasses)
{
    const std::vector<CategoryNode> tree {
        { "商品市场", 0, 1, 1 },
        { "金属", 2, 1, 6 },
        { "黄金", 5, 0, 41 }, { "白银", 5, 0, 42 }, { "铜", 5, 0, 43 }, { "铝", 5, 0, 44 }, { "锌", 5, 0, 45 },
        { "镍", 5, 0, 46 },
    };
    // Coming back to the fifth class: the strip turns to its second page of four.
    openCategory(0, tree);
    // The current class is found by its name, so setting it and reopening the screen stands for a
    // return to 锌, index 4 in the bar.
    engine().curCategoryName = "锌";
    registry().popView(false);
    settle();
    registry().switchCurView(screens::kProductList);
    settle();
    ProductListViewController& screen = productScreen();
    ScrollViewToolBar& bar = *screen.scrollBar();
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.frame(), (gfx::Rect { 0, kH - 141, 320, 30 }));
    // The list ends at 44 + kH - 185 = kH - 141, exactly where the class bar begins. Changing one
    // height means changing the other.
    EXPECT_EQ(products().frame(), (gfx::Rect { 0, 44, 320, kH - 185 }));
    EXPECT_EQ(bar.selectedItem(), 4);
    const double page = bar.getScrollBarFrame().width();
    // int(page / 65) is the number of 65-wide items in one page. With four, 4 / 4 is 1 by integer
    // division, so the strip is offset by one page width.
    EXPECT_EQ(bar.getScrollBarObject()->contentOffset().x, page * (4 / int(page / 65)));
    EXPECT_EQ(screen.curClassID, 45);
    EXPECT_TRUE(screen.underlyingButton()->isHidden());
    EXPECT_TRUE(screen.watchButton()->isHidden());

    // A class tap asks for it unsorted; the answer marks no column.
    StubNet::reset();
    tapBarItem(screen, 2);
    EXPECT_EQ(productAsks(), (std::vector<ProductAsk> { { 43, 0, 0, 0, 20 } }));
    EXPECT_EQ(StubNet::cancelCalls, 0);
    EXPECT_EQ(engine().curCategoryName, "铜");
    EXPECT_EQ(bar.selectedItem(), 2);
    feedProducts(3, 0);
    EXPECT_EQ(products().m_Fields[0].m_title, "铜");
    // A direct of -1 means that the column carries no sort mark; the class tap sent sort 0, which
    // matches none of the sortable columns.
    for (const FIELD& f : products().m_Fields)
        EXPECT_EQ(f.m_direct, -1) << f.m_title;
    StubNet::reset();
    tapHeader(products(), "最新");
    EXPECT_EQ(productAsks(), (std::vector<ProductAsk> { { 43, 2, 0, 0, 20 } }));
}

TEST_F(ProductScreenTest, StockIndexFuturesOfferTheirUnderlyingStocks)
{
    // Category and classes share kind 127 here. The screens opened from such trees offer the
    // underlying-stock button in place of the class bar.
    const std::vector<CategoryNode> tree {
        { "商品市场", 0, 1, 1 },
        { "股指期货", 127, 1, 2 },
        { "沪深300", 127, 0, 11 },
        { "上证50", 127, 0, 12 },
    };
    openCategory(0, tree);
    feedProducts(3, 0);
    ProductListViewController& screen = productScreen();
    EXPECT_TRUE(screen.scrollBar()->isHidden()) << "no class bar even with classes";
    // Without the bar the list is 30 taller and reaches down to kH - 111, the top of the button
    // strip.
    EXPECT_EQ(products().frame(), (gfx::Rect { 0, 44, 320, kH - 155 }));
    EXPECT_FALSE(screen.underlyingButton()->isHidden());
    EXPECT_TRUE(screen.watchButton()->isHidden());
    render("products-36-index-futures.png");
    const gfx::Recording recording = host.record();
    const gfx::DrawOp* button = nullptr;
    // There is no break, so the last image drawn under this name is the one compared.
    for (const gfx::DrawOp* op : recording.ofKind(gfx::DrawOp::Kind::Image))
        if (op->text == "UnderlyingStock_H20.png")
            button = op;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect, (gfx::Rect { 0, kTop + kH - 111, 73, 27 })) << "at the strip's left end";

    // No row tapped: the first row's contract, then the index's members on the ranking screen.
    StubNet::reset();
    tap(screen.underlyingButton());
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 26, 509, 1, 0, 0, 20 } }));
    EXPECT_EQ(topId(), screens::kRank);
    EXPECT_EQ(ranking().menuType, 1006);
    EXPECT_EQ(engine().productCode, "SF26120");
    EXPECT_EQ(engine().securityMinuteTitle, "合约1");

    // With the ranking screen on the stack it only pops back to it.
    registry().popToRootView();
    settle();
    // Puts the ranking screen on the stack before the product screens, so the button finds one to
    // return to.
    open(screens::kRankMenu, 0);
    openCategory(0, tree);
    feedProducts(3, 0);
    StubNet::reset();
    tap(productScreen().underlyingButton());
    EXPECT_TRUE(asks().empty());
    // The product screens above the ranking screen are gone and no list was requested, so the
    // ranking screen keeps what it had.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kRank }));
}

// The contract tapped, its chart left; the list refreshed since answers in another order: the
// underlying-stock button takes the contract tapped where it stands now, not the row at its place.
TEST_F(ProductScreenTest, TheUnderlyingButtonTakesTheTappedContractInTheListAnsweredSince)
{
    openCategory(0, { { "商品市场", 0, 1, 1 }, { "股指期货", 127, 1, 2 }, { "沪深300", 127, 0, 11 } });
    feedProducts(3, 0);
    tapListRow(products(), 2);
    ASSERT_EQ(topId(), screens::kFuturesChart);
    registry().popView(false);
    settle();
    ASSERT_EQ(topId(), screens::kProductList);
    tap(stripButton(productScreen(), ProductListViewController::kRefreshButton));
    // The tapped contract, number 2, moves to row 0, and row 2 now holds SF26121. Picking by the
    // old row would give that code.
    feedProducts(3, 0, { 2, 0, 1 });
    ASSERT_EQ(products().m_rows.front().code, "SF26122");
    // The row tap had already stored SF26122 here. Clearing both fields makes the checks below
    // depend on the button alone.
    engine().productCode = engine().tmpProductCode = "";
    tap(productScreen().underlyingButton());
    EXPECT_EQ(engine().productCode, "SF26122");
    EXPECT_EQ(engine().tmpProductCode, "SF26122");
    EXPECT_EQ(engine().securityMinuteTitle, "合约3");
    EXPECT_EQ(topId(), screens::kRank);

    // A contract the answer no longer holds: the first row's, as with none tapped.
    registry().popToRootView();
    settle();
    openCategory(0, { { "商品市场", 0, 1, 1 }, { "股指期货", 127, 1, 2 }, { "沪深300", 127, 0, 11 } });
    feedProducts(3, 0);
    tapListRow(products(), 1);
    registry().popView(false);
    settle();
    tap(stripButton(productScreen(), ProductListViewController::kRefreshButton));
    // Contract 1, the one tapped, is left out of this answer, so the expected code is that of row
    // 0, SF26122.
    feedProducts(3, 0, { 2, 0 });
    tap(productScreen().underlyingButton());
    EXPECT_EQ(engine().productCode, "SF26122");
}

TEST_F(ProductScreenTest, AContractOpensTheFuturesChart)
{
    showProducts(0, 40, 0);
    tapListRow(products(), 2);
    std::vector<int> types;
    for (const SentRequest& r : RequestLog::read())
        types.push_back(r.type);
    EXPECT_EQ(types, (std::vector<int> { kStatic, kSecurityDynamic, kMinuteValues }));
    // RequestLog::read lists the requests inside a pack one by one, which is why three types and a
    // single sent packet agree.
    EXPECT_EQ(StubNet::sent.size(), 1u) << "one group pack";
    EXPECT_GT(StubNet::cancelCalls, 0);
    EXPECT_EQ(topId(), screens::kFuturesChart);
    const DataEngine& e = engine();
    EXPECT_EQ(e.stk_curType, 8);
    EXPECT_EQ(e.curIndex, 2);
    EXPECT_EQ(e.productCode, "SF26122");
    EXPECT_EQ(e.tmpProductCode, "SF26122");
    EXPECT_EQ(e.securityMinuteTitle, "合约3");
    EXPECT_EQ(std::tuple(e.futuersKline_cycleIndex, e.futureskline_indIndex), std::tuple(5, 0));
    (void)kInfoMine;
}

TEST_F(ProductScreenTest, RefreshRepeatsTheListOrAsksForTheClass)
{
    showProducts(0, 40, 20);
    // Set to zero so that the check below proves the refresh stamped it. That check is exact and
    // relies on the run loop's clock standing still after the tap.
    productScreen().savDistance = 0;
    tap(stripButton(productScreen(), ProductListViewController::kRefreshButton));
    EXPECT_EQ(productAsks(), (std::vector<ProductAsk> { { 41, 1, 0, 20, 20 } }));
    EXPECT_EQ(productScreen().savDistance, base::RunLoop::main().now());

    // With no list held there is nothing to repeat, so the refresh asks for the class from
    // position 0 and not for the page at 20.
    engine().productlist.clear();
    StubNet::reset();
    tap(stripButton(productScreen(), ProductListViewController::kRefreshButton));
    EXPECT_EQ(productAsks(), (std::vector<ProductAsk> { { 41, 1, 0, 0, 20 } }));

    // The list's own refresh tick, with the index along when it is due.
    engine().InitTimer();
    StubNet::reset();
    engine().isbusy = false;
    engine().isRequestIndexInfo = true;
    // Places the last refresh t1 + 1 in the past, just over the interval, so that the tick is due.
    // The tick is called directly, without waiting for the timer.
    productScreen().savDistance = base::RunLoop::main().now() - engine().t1 - 1;
    products().responseUpdate(engine().updatetimer1.get());
    EXPECT_EQ(packetTypes(), (std::vector<std::vector<int>> { { 2938, kIndexSummary } }));
    EXPECT_FALSE(engine().isRequestIndexInfo);
    StubNet::reset();
    // Cleared again so that a busy engine cannot be the reason why the second timer sends nothing.
    engine().isbusy = false;
    products().responseUpdate(engine().updatetimer2.get());
    EXPECT_TRUE(StubNet::sent.empty());
}

TEST_F(ProductScreenTest, GridMenuOpensTheNeighbouringMarkets)
{
    struct Case {
        int item;
        std::vector<ListAsk> asks;
        int top;
    };
    // An empty asks list means that the screen opens without a ranking list request; items 2 and 4
    // lead to screens other than the ranking.
    const Case cases[] = {
        { 0, { { 0, 17, 1, 0, 0, 20 } }, screens::kRank },
        { 1, { { 101, 233, 0, 0, 0, 20 } }, screens::kRank },
        { 2, {}, screens::kOpenFund },
        { 3, { { 102, 17, 0, 0, 0, 20 } }, screens::kRank },
        { 4, {}, screens::kHKMarket },
        { 5, { { 104, 17, 0, 0, 0, 20 } }, screens::kRank },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        showProducts(0, 40, 0);
        tapGridItem(productScreen(), c.item);
        EXPECT_EQ(asks(), c.asks);
        EXPECT_EQ(topId(), c.top);
        // Two entries are the root and the screen just opened, so the product list and its menus
        // must have been dropped from the stack.
        EXPECT_EQ(host.navigationStack().size(), 2u) << "opened from the root";
        registry().popToRootView();
        settle();
    }
}

TEST_F(ProductScreenTest, RendersTheClassBarWithItsHighlight)
{
    showProducts(0, 40, 0);
    render("products-36.png");
    const gfx::Recording recording = host.record();
    // The class bar's texts: those drawn inside its band.
    auto inBar = [&](const std::string& text) -> const gfx::DrawOp* {
        // The text alone is not enough, because 黄金 is also the title of the first list column. The
        // band is the bar's 30 rows shifted by kTop, with one unit of slack at the bottom.
        for (const gfx::DrawOp* op : recording.ofKind(gfx::DrawOp::Kind::Text))
            if (op->text == text && op->rect.y() >= kTop + kH - 141 && op->rect.maxY() <= kTop + kH - 111 + 1)
                return op;
        return nullptr;
    };
    const gfx::DrawOp* current = inBar("黄金");
    const gfx::DrawOp* other = inBar("白银");
    ASSERT_NE(current, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(current->color, gfx::Color::whiteColor()) << "the current class is highlighted";
    EXPECT_NE(other->color, gfx::Color::whiteColor());
    // The classes stand from left to right in tree order, so the first one lies left of the
    // second.
    EXPECT_LT(current->rect.x(), other->rect.x());
}
