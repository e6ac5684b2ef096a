/*
 * Checks the pages behind a single fund: the holdings, share changes and structure tables, the
 * overview text and the news list. Answers are fed straight in, and the tables then page through
 * rows they already hold, without asking again. The main concern is what a new answer does to the
 * place shown: the same fund keeps its page and scroll offsets, another fund starts at the top,
 * and a shorter table falls back to its last page. Tests that read drawings or scroll offsets call
 * host.step() first, so that layout and drawing have caught up with the data.
 */
#include "OpenFundFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/ScrollView.h"
#include "Market/View/OpenFundHolderStockView.h"
#include "Market/View/OpenFundSharesView.h"
#include "Market/View/OpenFundStructView.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"
#include "UI/Screen.h"

#include <functional>

// The using lines make the inherited feeds public, because the case tables call them through a
// FundPagesTest reference from inside lambdas. The three accessors reach the tables within the
// fund screen, not those of the screens that show the same pages on their own.
class FundPagesTest : public OpenFundTest {
public:
    using OpenFundTest::feedHoldings;
    using OpenFundTest::feedShares;
    OpenFundTableView& holdings() { return *fundScreen().holderstockviewC->tableView(); }
    OpenFundTableView& shares() { return *fundScreen().sharesviewC->tableView(); }
    OpenFundTableView& structure() { return *fundScreen().strcutviewC->tableView(); }
    // A rowId counts from the start of the table, not of the page, so it tells which slice is
    // shown.
    static std::vector<int> rowIds(const OpenFundTableView& table)
    {
        std::vector<int> out;
        for (const ITEM_ROW& row : table.m_rows)
            out.push_back(row.rowId);
        return out;
    }
};

// Unlike the fund lists, these tables hold all their rows and cut pages out of them, 20 at a time
// for holdings and 30 for share changes. offsetpos and m_pos must move together, and the log must
// stay empty throughout.
TEST_F(FundPagesTest, TablesPageLocallyAndWrapAtBothEnds)
{
    // The ups carry on from wherever the downs ended, so each downs list has to finish on 0.
    struct Case {
        const char* name;
        std::function<void(FundPagesTest&, int)> feed;
        std::function<OpenFundTableView&(FundPagesTest&)> table;
        int count;
        std::vector<int> downs, ups;  // offsetpos after each page-down from 0, after each page-up from 0
    };
    const auto hold = [](FundPagesTest& t, int n) { t.feedHoldings(n); };
    const auto share = [](FundPagesTest& t, int n) { t.feedShares(n); };
    // The return type is spelled out because a lambda without it would return a copy of the table,
    // not the table itself.
    const auto holdings = [](FundPagesTest& t) -> OpenFundTableView& { return t.holdings(); };
    const auto shares = [](FundPagesTest& t) -> OpenFundTableView& { return t.shares(); };
    // With 45 holdings the pages start at 0, 20 and 40: down gives 20, 40, 0 and up gives 40, 20,
    // 0. An empty table stays at 0 in both directions.
    const Case cases[] = {
        { "20 holdings, one page", hold, holdings, 20, { 0, 0 }, { 0, 0 } },
        { "21 holdings, just above a page", hold, holdings, 21, { 20, 0 }, { 20, 0 } },
        { "45 holdings", hold, holdings, 45, { 20, 40, 0 }, { 40, 20, 0 } },
        { "31 share changes of 30 a page", share, shares, 31, { 30, 0 }, { 30, 0 } },
        { "none", share, shares, 0, { 0 }, { 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFund(0);
        c.feed(*this, c.count);
        OpenFundTableView& table = c.table(*this);
        EXPECT_EQ(table.m_stockcount, c.count);
        for (int expected : c.downs) {
            table.pageDown();
            EXPECT_EQ(table.offsetpos, expected);
            EXPECT_EQ(table.m_pos, expected);
            // The last page holds the remainder: 45 holdings at 40 leave 5 rows, 31 share changes
            // at 30 leave 1.
            EXPECT_EQ(table.m_rows.size(), size_t(std::min(c.count - expected, table.getCanShowRowCount())));
            // front() on an empty vector is undefined, and the "none" case has no rows.
            if (!table.m_rows.empty()) {
                EXPECT_EQ(table.m_rows.front().rowId, expected);
            }
        }
        for (int expected : c.ups) {
            table.pageUp();
            EXPECT_EQ(table.offsetpos, expected);
        }
        EXPECT_TRUE(StubNet::sent.empty()) << "paging asks for nothing";
        backToRoot();
    }
}

// Steps through ever shorter answers for one fund. The offset survives as long as it still points
// at a row, otherwise it drops to the start of the last page.
TEST_F(FundPagesTest, ARefreshKeepsThePageAndAShorterTableShowsItsLastPage)
{
    openFund(0);
    feedHoldings(45);
    holdings().pageDown();
    holdings().pageDown();
    feedHoldings(45);
    EXPECT_EQ(holdings().offsetpos, 40) << "the same fund again: the same page";
    EXPECT_EQ(rowIds(holdings()), (std::vector<int> { 40, 41, 42, 43, 44 }));
    // Offset 40 is past the end of 25 rows, so the last page is taken: it starts at 20 and has 5
    // rows.
    feedHoldings(25);
    EXPECT_EQ(holdings().offsetpos, 20) << "not an empty page";
    EXPECT_EQ(holdings().m_rows.size(), 5u);
    feedHoldings(0);
    EXPECT_EQ(holdings().offsetpos, 0);
    EXPECT_TRUE(holdings().m_rows.empty());

    // An empty structure answer leaves the structure empty, the holdings as they were.
    feedHoldings(3);
    feedStruct(0);
    EXPECT_EQ(structure().m_stockcount, 0);
    EXPECT_EQ(holdings().m_rows.size(), 3u);

    // The no-data notice zeroes the total and keeps the rows built.
    feedNoData();
    // After the notice the count and the rows disagree, 0 against 3, so neither can be derived
    // from the other.
    EXPECT_EQ(holdings().m_stockcount, 0);
    EXPECT_EQ(holdings().m_rows.size(), 3u);
}

// Each pair is the previous holding, then the current one, and the change is measured against the
// previous: from 1000 to 800 is -20.00%. A previous holding of 0 reads 0.00% rather than dividing
// by zero, and a current holding of 0 reads "--".
TEST_F(FundPagesTest, HoldingChangesReadAsTheySound)
{
    openFund(0);
    feedHoldingRows({ { 1000, 800 }, { 1000, 1000 }, { 0, 500 }, { 1000, 1250 }, { 700, 0 } });
    std::vector<std::string> changes;
    for (const ITEM_ROW& row : holdings().m_rows)
        changes.push_back(row.m_items[5].m_title);
    EXPECT_EQ(changes, (std::vector<std::string> { "-20.00%", "0.00%", "0.00%", "25.00%", "--" }));
    std::vector<std::string> titles;
    for (const FIELD& f : holdings().m_Fields) {
        titles.push_back(f.m_title);
        // No column of this table carries a sort mark.
        EXPECT_EQ(f.m_direct, -1);
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "名称", "本期持股", "占基金", "占流通", "上期持股", "增减幅度" }));
    EXPECT_EQ(holdings().m_rows[0].code, "SH600000");

    feedStruct(1);
    ASSERT_EQ(structure().m_rows.size(), 1u);
    // The structure's shares are shown without a percent sign, unlike the holding changes above.
    EXPECT_EQ(structure().m_rows[0].m_items[4].m_title, "25.00");
    EXPECT_EQ(structure().m_rows[0].m_items[6].m_title, "75.00");
    EXPECT_EQ(structure().m_Fields.size(), 7u);
}

// The same pages can be opened by id, outside the fund screen. The structure screen has a title of
// its own but leaves the title view empty, which is what titleView false stands for.
TEST_F(FundPagesTest, PagesAsScreensOfTheirOwn)
{
    struct Case {
        int id;
        const char* title;
        bool titleView;
    };
    const Case cases[] = { { screens::kFundHolderStock, "持股信息", true }, { screens::kFundShares, "份额变动", true }, { screens::kFundStruct, "持股人结构", false } };
    feedHoldings(22);
    feedShares(3);
    feedStruct(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        open(c.id);
        // view_array is indexed by screen id. Casting to a reference throws if another type is
        // registered there, so a wrong entry fails the test at this line.
        auto& screen = dynamic_cast<OpenFundTableController&>(*registry().view_array[size_t(c.id)]);
        EXPECT_EQ(topId(), c.id);
        EXPECT_EQ(screen.title(), c.title);
        EXPECT_EQ(screen.titleC->titleStr(), c.titleView ? c.title : "");
        EXPECT_EQ(screen.tableView()->frame(), (gfx::Rect { 0, 0, 320, kH - 167 }));
        backToRoot();
    }
    // Every answer of its kind redraws the screen whether shown or not.
    feedHoldings(25);
    auto& holdingsScreen = dynamic_cast<OpenFundTableController&>(*registry().view_array[screens::kFundHolderStock]);
    EXPECT_EQ(holdingsScreen.tableView()->m_stockcount, 25);
    // The count covers all 25 holdings while the rows are those of the first page.
    EXPECT_EQ(holdingsScreen.tableView()->m_rows.size(), 20u);
}

// The view grows with its text but never below one row, and the scrolling container takes over its
// height. The no-data notice is a flag of the view, so the order of answers decides whether text
// or notice is drawn.
TEST_F(FundPagesTest, OverviewFitsItsTextAndNoDataUntilItsOwnAnswer)
{
    open(screens::kFundDetail);
    auto& screen = dynamic_cast<OpenFundDetailViewController&>(*registry().view_array[screens::kFundDetail]);
    OpenFundDetailView& view = *screen.detailView();
    EXPECT_EQ(screen.title(), "基金概述");

    feedDetail("短文");
    host.step();
    EXPECT_GE(view.frame().height(), view.getRowHeight()) << "a short text keeps a row";
    EXPECT_NE(host.record().findText("短文"), nullptr);

    // Forty paragraphs make the text taller than the container, so scrolling is really needed; the
    // last line marks the end that must stay reachable.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "第" + std::to_string(i) + "段：本基金在严格控制风险的前提下，力争实现基金资产的长期稳健增值。";
    text += "最后一行";
    feedDetail(text);
    host.step();
    // Wrapped inside 8-point sides, 6 points above and below.
    const double wrapped = std::ceil(Util::GetSysFont2(15).sizeOf(text, 304).height) + 12;
    EXPECT_EQ(view.frame().height(), wrapped);
    const gfx::Recording drawn = host.record();
    const gfx::DrawOp* shown = drawn.findText(text);
    ASSERT_NE(shown, nullptr);
    // The drawing is recorded in window coordinates, so the view's own top is converted before the
    // 6 points are added.
    EXPECT_EQ(shown->rect, (gfx::Rect { 8, view.convertRectTo(view.bounds(), nullptr).y() + 6, 304, wrapped - 12 }))
        << "the text keeps off the window's edges";
    EXPECT_EQ(screen.container()->contentSize().height, wrapped) << "scrolls to the last line";
    // Makes sure that the text really overflows the container.
    EXPECT_GT(wrapped, screen.container()->frame().height());

    // Any empty answer sets the notice; an empty overview does not clear it, its own text does.
    feedNoData();
    host.step();
    EXPECT_TRUE(view.isnodata);
    EXPECT_NE(host.record().findText("暂无数据!"), nullptr);
    feedDetail("");
    // Still set from the notice before: an answer without text is not taken as the overview having
    // arrived.
    EXPECT_TRUE(view.isnodata);
    feedDetail("又一段概述");
    EXPECT_FALSE(view.isnodata);

    // Screen 25 shows the same text.
    backToRoot();
    open(screens::kFundNewsContent);
    host.step();
    EXPECT_NE(host.record().findText("又一段概述"), nullptr);
}

// Header and rows are 30 points each, so three titles give 30 + 3 * 30 = 120. Tapping a row
// changes selindex and leaves the stack alone.
TEST_F(FundPagesTest, NewsListRowsMarkButOpenNothing)
{
    openFund(0);
    fundScreen().InfoBarClick(fundScreen().minInfoBar->BTN1, 2, 0);
    settle();
    ASSERT_EQ(topId(), screens::kFundNewsList);
    auto& screen = dynamic_cast<OpenFundNewsListViewController&>(*registry().view_array[screens::kFundNewsList]);
    feedNews({ "季度报告", "分红公告", "基金经理变更公告" });
    host.step();
    OpenFundNewsListView& list = *screen.listView();
    EXPECT_EQ(list.frame().height(), 120);
    EXPECT_EQ(screen.title(), "新闻列表");
    const gfx::Recording recording = host.record();
    const gfx::DrawOp* header = recording.findText("标题");
    const gfx::DrawOp* first = recording.findText("季度报告");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->rect.y() - header->rect.y(), 30, 1);

    const gfx::Rect inWindow = list.convertRectTo(list.bounds(), nullptr);
    host.tap({ inWindow.x() + 50, inWindow.y() + 15 });
    settle();
    EXPECT_EQ(list.selindex, -1) << "the header marks nothing";
    // 75 points down is the middle of the second row: 30 for the header, 30 for the first row and
    // 15 more, hence index 1.
    host.tap({ inWindow.x() + 50, inWindow.y() + 75 });
    settle();
    EXPECT_EQ(list.selindex, 1);
    EXPECT_EQ(topId(), screens::kFundNewsList);

    feedNews({});
    host.step();
    // An empty list keeps the height of one row, which leaves room for the notice.
    EXPECT_EQ(list.frame().height(), 30);
    EXPECT_EQ(host.record().findText("标题"), nullptr) << "blank, no header";
    feedNoData();
    host.step();
    EXPECT_NE(host.record().findText("暂无数据!"), nullptr);
}

// A fund's holdings scrolled down (and sideways, when they slide), then answered again: the next
// fund's start at their first row and column, the same fund's keep the place.
TEST_F(FundPagesTest, AnotherFundsTableStartsAtItsFirstRowTheSameFundsKeepsThePlace)
{
    // step moves on to the next fund before the second answer; first tells whether the table must
    // then be back at its origin.
    struct Case {
        const char* name;
        bool step;
        bool first;
    };
    const Case cases[] = {
        { "the same fund's holdings again", false, false },
        { "the next fund's holdings", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFund(0, 5);
        feedHoldings(20);
        OpenFundTableView& table = holdings();
        // Four row heights down, which brings the fifth row to the top.
        const double fifth = 4 * table.getRowHeight();
        // The furthest sideways offset: content plus trailing margin less the visible width. When
        // the columns fit it is 0, and the sideways check then holds for either fund.
        const double widest = std::max(0.0, table.m_RScrollV->contentSize().width + table.getTrailingMargin()
                                                - table.m_RScrollV->frame().width());
        // The fixed left part is scrolled for the rows and the sliding right part for the columns,
        // and each is read back from the same part.
        table.m_LScrollV->setContentOffset({ 0, fifth });
        table.m_RScrollV->setContentOffset({ widest, 0 });
        host.step();

        if (c.step) {
            tap(fundScreen().nextButton);
            ASSERT_EQ(engine().openfund_code, fundCode(1));
        }
        // Again 20 rows, so the two cases differ in the fund alone and not in the size of the
        // answer.
        feedHoldings(20);
        EXPECT_EQ(table.m_LScrollV->contentOffset().y, c.first ? 0 : fifth);
        EXPECT_EQ(table.m_RScrollV->contentOffset().x, c.first ? 0 : widest);
        backToRoot();
    }
}

// The news list and the overview scrolled down, left, and opened for another fund: its news and
// text start at the top.
TEST_F(FundPagesTest, AnotherFundsNewsAndOverviewStartAtTheTop)
{
    std::vector<std::string> titles;
    for (int i = 0; i < 40; ++i)
        titles.push_back("新闻" + std::to_string(i + 1));
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "本基金的投资目标与投资范围。";
    struct Case {
        const char* name;
        bool money;  // from the money-fund list, else from the fund screen
        std::function<ui::ScrollView*(int)> open;  // fund n's page, answered
    };
    const Case cases[] = {
        { "the news list of the next fund", false, [&](int fund) -> ui::ScrollView* {
             // Fund 0 is already open when the lambda is first called; a later fund is reached by
             // a step.
             if (fund > 0)
                 tap(fundScreen().nextButton);
             fundScreen().InfoBarClick(fundScreen().minInfoBar->BTN1, 2, 0);
             settle();
             feedNews(titles);
             return dynamic_cast<OpenFundNewsListViewController&>(*registry().view_array[screens::kFundNewsList]).container();
         } },
        { "the overview of another money fund", true, [&](int fund) -> ui::ScrollView* {
             tapListRow(moneyList(), fund);
             feedDetail(text);
             return dynamic_cast<OpenFundDetailViewController&>(*registry().view_array[screens::kFundDetail]).container();
         } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.money)
            showMoneyFunds(30);
        else
            openFund(0, 5);
        ui::ScrollView* page = c.open(0);
        ASSERT_NE(page, nullptr);
        host.step();
        // The offset of 300 must lie within the scrollable range, or the check for 0 could pass
        // without any return to the top.
        ASSERT_GT(page->contentSize().height, page->frame().height() + 300);
        page->setContentOffset({ 0, 300 });
        host.step();
        // Goes back one screen, not home, because the second open needs the fund screen or the
        // money list still there.
        tap(registry().NavController()->navigationBar()->backButton());
        // The second fund is shown by the very same container, so the old offset would carry over
        // if nothing set it back.
        ASSERT_EQ(c.open(1), page);
        host.step();
        EXPECT_EQ(page->contentOffset().y, 0);
        backToRoot();
    }
}
