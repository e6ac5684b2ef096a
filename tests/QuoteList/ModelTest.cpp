/*
 * Checks the state behind the quote list's screen: titles, row cells, column and row sizes, page
 * positions, and the cells each page leaves in the two tables. Most tests bring in a page with
 * showPage(), or with requestListData() followed by answer(), and then read the list's fields.
 * Position, sort and total move with the answer and not with the request. Where a test writes a
 * field directly, it calls the method that derives the rest from it before reading on.
 */
#include "QuoteListFixture.h"

#include "Market/CustomClasses/hasDetailLabelCell.h"
#include "Util/Util.h"

#include <algorithm>

namespace {

TEST_F(QuoteListTest, FirstColumnTitleByListRowId)
{
    // Some list ids have a title of their own; the rest, negative ones included, fall back to the
    // general title in the last entries.
    const std::pair<int, const char*> cases[] = {
        { 0, "沪深Ａ股" },  { 2, "沪深B股" },   { 12, "上证Ｂ股" }, { 21, "深证Ａ股" }, { 26, "沪深300" },
        { 34, "AH股" },     { 102, "全球指数" }, { 103, "股指/期货" }, { 107, "我的自选" }, { 4, "股票名称" },
        { 200, "股票名称" }, { 211, "股票名称" }, { 4001, "股票名称" }, { -1, "股票名称" },
    };
    makeList();
    for (auto [row, title] : cases) {
        list->m_row = row;
        EXPECT_EQ(list->getTitleName(), title) << row;
    }
    // The list's header takes it as the first column's title.
    showPage(40, 0, 20, 12);
    EXPECT_EQ(list->m_Name->text(), "上证Ｂ股");
}

TEST_F(QuoteListTest, RowsHaveACellPerColumnAndSectorsAPid)
{
    ITEM_ROW row(5);
    EXPECT_EQ(row.m_items.size(), 5u);
    EXPECT_EQ(ITEM_ROW(0).m_items.size(), 0u);
    // A negative count gives a row without cells, like zero.
    EXPECT_EQ(ITEM_ROW(-3).m_items.size(), 0u);
    EXPECT_EQ(row.pid, 0);

    makeList();
    EXPECT_EQ(list->getCurSelRow(0), nullptr);  // no rows yet
    showPage(40, 0, 20);
    ASSERT_EQ(list->m_rows.size(), 20u);
    for (const ITEM_ROW& r : list->m_rows)
        EXPECT_EQ(r.m_items.size(), list->m_Fields.size());
    // Codes count from 1 and row ids from 0, so row 3 of the first page is stock 4.
    EXPECT_EQ(list->m_rows[3].code, "SZ000004");
    EXPECT_EQ(list->m_rows[3].rowId, 3);
    EXPECT_EQ(list->m_rows[3].m_items[0].m_title, "股票4");
    // The pointer leads into m_rows itself, not to a copy.
    EXPECT_EQ(list->getCurSelRow(19), &list->m_rows[19]);
    // -1 is also what m_rowidx holds when no row is selected, so that value must give null and not
    // be used as an index.
    for (int outside : { -1, -2, 20, 1000 })
        EXPECT_EQ(list->getCurSelRow(outside), nullptr) << outside;
}

TEST_F(QuoteListTest, GeometryFollowsFontRowIdAndDetail)
{
    struct Case {
        const char* name;
        int fontsize, row;
        bool detail;
        int firstWidth, colWidth, rowHeight, pageRows, colCount;
    };
    // The figure columns share what the first column leaves of 320 points and stay 2 or 3 points
    // short of it: 3 * 79 = 237 of 240, 2 * 114 = 228 of 230, 4 * 67 = 268 of 270. Rows with a
    // detail line are 40 high and come 20 to a page; rows without are 34 high and come 30 to a
    // page.
    const Case cases[] = {
        { "start values", 15, 0, true, 80, 79, 40, 20, 3 },
        { "global indices", 15, 102, true, 90, 114, 40, 20, 2 },
        { "ticks", 15, 211, false, 50, 67, 34, 30, 4 },
        { "sector members", 15, 4001, true, 80, 79, 40, 20, 3 },
        { "small font", 12, 0, false, 65, 84, 34, 30, 3 },
    };
    makeList();
    for (const Case& c : cases) {
        list->fontsize = c.fontsize;
        list->m_row = c.row;
        list->isDetailIfotype = c.detail;
        // The column count is a stored field, so it is worked out anew after the list id changes
        // and before it is read.
        list->setcolcount();
        EXPECT_EQ(list->LISTVIEW_COLCOUNT, c.colCount) << c.name;
        EXPECT_EQ(list->getonecolWidth(), c.firstWidth) << c.name;
        EXPECT_EQ(list->getcolWidth(), c.colWidth) << c.name;
        EXPECT_EQ(list->getRowHeight(), c.rowHeight) << c.name;
        EXPECT_EQ(list->getCanShowRowCount(), c.pageRows) << c.name;
        EXPECT_EQ(list->getTitleRowHeight(), 35) << c.name;
        // Lays the header out for the changed sizes; its name must end where the first column
        // does.
        list->reloadTitle();
        EXPECT_EQ(list->m_Name->frame().maxX(), c.firstWidth) << c.name << ": the header's name ends at the column's edge";
        if (c.row == 211) {  // a tick's time, bold, right of the names' 5-point inset
            // For the ticks the first column is 50 wide, so the time has 45 points.
            EXPECT_LE(gfx::Font::boldSystemFont(c.fontsize).widthOf("14:05"), c.firstWidth - 5) << c.name;
        }
    }
    EXPECT_EQ(Util::GetSysFontWidth(15), 15);
}

TEST_F(QuoteListTest, ShortPagesStayTallerThanTheGrid)
{
    struct Case {
        int rows;
        bool detail;
        // A page too short to cover the grid gets the rows that would cover it, one more, and 2
        // points. Nine rows of 40 cover 332, so the height is 10 * 40 + 2 = 402; rows of 34 need
        // ten, so it is 11 * 34 + 2 = 376. A page that covers the grid has its plain height, 9 *
        // 40 = 360, which makes it lower than a page of five rows.
        double tableHeight;
    };
    // 332 points of grid: rows of 40 leave 12 over, rows of 34 leave 26.
    const Case cases[] = {
        { 0, true, 402 }, { 5, true, 402 }, { 8, true, 402 }, { 9, true, 360 }, { 20, true, 800 },
        { 5, false, 376 }, { 9, false, 376 }, { 10, false, 340 }, { 30, false, 1020 },
    };
    for (const Case& c : cases) {
        makeList(c.detail);
        showPage(100, 0, c.rows);
        EXPECT_EQ(list->getTableHeight(), c.tableHeight) << c.rows;
        EXPECT_EQ(list->m_LScrollV->contentSize().height, c.tableHeight) << c.rows;
        EXPECT_EQ(list->m_LTableV->frame(), (gfx::Rect { 0, 0, 80, c.tableHeight })) << c.rows;
        // The bottom strip starts where the table ends, so it has to move with every change of
        // height.
        EXPECT_EQ(list->m_bottomLVA->frame().y(), c.tableHeight) << c.rows;
        list->removeFromSuperview();
    }
    // A grid whose height is a whole number of rows gets one row more.
    makeList(true, { 0, 64, 320, 35 + 320 });
    showPage(100, 0, 3);
    // Eight rows cover 320 exactly, and the ninth and the 2 points come on top: 362.
    EXPECT_EQ(list->getTableHeight(), 320 + 40 + 2);
}

TEST_F(QuoteListTest, PagesWrapAtBothEndsAndStripsCountInTwenties)
{
    struct Case {
        const char* name;
        bool detail;
        int total, pos;
        bool strips;
        const char* topRange;
        const char* bottomRange;
        // The last page starts at the greatest multiple of the page size below the total: 80 of
        // 95, but 60 of 80, so that a full last page is not followed by an empty one. With a
        // single page both directions still send a request, for position 0.
        int upPos, downPos;
    };
    const Case cases[] = {
        { "first of 95", true, 95, 0, true, "查看 81~95条(共 95条)", "查看 21~40条(共 95条)", 80, 20 },
        { "last of 95", true, 95, 80, true, "查看 61~80条(共 95条)", "查看 1~20条(共 95条)", 60, 0 },
        { "first of 80", true, 80, 0, true, "查看 61~80条(共 80条)", "查看 21~40条(共 80条)", 60, 20 },
        { "last of 80", true, 80, 60, true, "查看 41~60条(共 80条)", "查看 1~20条(共 80条)", 40, 0 },
        { "one page", true, 20, 0, false, "", "", 0, 0 },
        { "one row more", true, 21, 0, true, "查看 21~21条(共 21条)", "查看 21~21条(共 21条)", 20, 20 },
        { "thirty-row first of 95", false, 95, 0, true, "查看 81~95条(共 95条)", "查看 21~40条(共 95条)", 90, 30 },
        { "thirty-row last of 90", false, 90, 60, true, "查看 41~60条(共 90条)", "查看 81~90条(共 90条)", 30, 0 },
        { "thirty-row one page", false, 30, 0, false, "", "", 0, 0 },
    };
    for (const Case& c : cases) {
        makeList(c.detail);
        showPage(c.total, c.pos, list->getCanShowRowCount());
        EXPECT_EQ(!list->m_topLVA->isHidden(), c.strips) << c.name;
        EXPECT_EQ(!list->m_bottomLVA->isHidden(), c.strips) << c.name;
        if (c.strips) {
            EXPECT_EQ(list->m_topLVA->bottomLabel()->text(), c.topRange) << c.name;
            EXPECT_EQ(list->m_bottomLVA->bottomLabel()->text(), c.bottomRange) << c.name;
            EXPECT_EQ(list->m_topLVA->topLabel()->text(), "下拉可翻到上一页...") << c.name;
            EXPECT_EQ(list->m_bottomLVA->topLabel()->text(), "上拉可翻到下一页...") << c.name;
        }
        const int n = list->getCanShowRowCount();
        // No answer comes between the two calls, so both count from the position showPage() left.
        list->pageUp();
        list->pageDown();
        const std::vector<ListAsk> expected { { 0, SampleQuoteList::kFieldMask, 1, 0, c.upPos, n },
                                              { 0, SampleQuoteList::kFieldMask, 1, 0, c.downPos, n } };
        EXPECT_EQ(asks(), expected) << c.name;
        StubNet::reset();
        list->removeFromSuperview();
    }
}

TEST_F(QuoteListTest, RequestStateChangesOnlyWithTheAnswer)
{
    makeList();
    EXPECT_EQ(list->m_typeid, 1);
    EXPECT_EQ(list->m_rowidx, -1);
    showPage(95, 20, 20);
    list->m_rowidx = 3;
    list->requestListData(0, 2, 1, 40, 20);
    // The selection goes at once, since its index belongs to rows about to be replaced; sort and
    // position wait for the answer.
    EXPECT_EQ(list->m_rowidx, -1);
    EXPECT_EQ(list->m_typeid, 1);
    EXPECT_EQ(list->m_pos, 20);
    answer(0, 90, 40, 20);
    EXPECT_EQ(list->m_typeid, 2);
    EXPECT_EQ(list->m_direct, 1);
    EXPECT_EQ(list->m_pos, 40);
    EXPECT_EQ(list->m_num, 20);
    // The total is the 90 of the new answer, not the 95 known when the request went out.
    EXPECT_EQ(list->m_stockcount, 90);
    EXPECT_EQ(list->m_property, 1);

    list->reset();
    EXPECT_EQ(list->m_stockcount, 0);
    // Emptying m_rows alone would not do: the cells of both tables must go too, and the strip
    // offering another page must hide.
    list->clearViewData();
    EXPECT_TRUE(list->m_rows.empty());
    EXPECT_TRUE(list->m_RTableV->visibleCells().empty());
    EXPECT_TRUE(list->m_LTableV->visibleCells().empty());
    EXPECT_TRUE(list->m_bottomLVA->isHidden());
}

TEST_F(QuoteListTest, ShownColumnsAreCounted)
{
    EXPECT_EQ(ScrollTableListViewBase::getDspFieldCount({}), 0);
    EXPECT_EQ(ScrollTableListViewBase::getDspFieldCount({ 1, 0, 1, 1, 0 }), 3);
    // A negative entry counts as shown; zero is what leaves a column out.
    EXPECT_EQ(ScrollTableListViewBase::getDspFieldCount({ 0, -1 }), 1);
}

} // namespace

namespace {

// The labels shown in row r of the figure table, left to right.
std::vector<std::string> figuresOf(SampleQuoteList* list, int r)
{
    std::vector<std::string> out;
    ui::TableViewCell* cell = list->m_RTableV->cellForRowAtIndexPath({ 0, r });
    // A row without a cell gives an empty result, so callers assert the size before they index it.
    if (!cell)
        return out;
    std::vector<ui::Label*> labels;
    for (ui::View* v : cell->contentView()->subviews())
        if (auto* label = dynamic_cast<ui::Label*>(v); label && v->tag() != 0)
            labels.push_back(label);
    // The order of the subviews need not be the order on screen, so the labels are sorted by their
    // x.
    std::sort(labels.begin(), labels.end(), [](ui::Label* a, ui::Label* b) { return a->frame().x() < b->frame().x(); });
    for (ui::Label* label : labels)
        out.push_back(label->text());
    return out;
}

TEST_F(QuoteListTest, EveryPageShowsItsOwnRowsOnce)
{
    makeList();
    showPage(95, 0, 20);
    host.step();
    const std::vector<std::string> first = figuresOf(list, 0);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], "10.50");

    struct Case {
        int pos, count;
        const char* firstCode;
    };
    // Forward, back, to the short last page, and back to a full one, so that cells are refilled
    // after both longer and shorter pages.
    for (Case c : { Case { 20, 20, "SZ000021" }, Case { 0, 20, "SZ000001" }, Case { 80, 15, "SZ000081" },
                    Case { 0, 20, "SZ000001" } }) {
        list->requestListData(0, 1, 0, c.pos, 20);
        answer(0, 95, c.pos, c.count);
        host.step();
        // The table is as tall as its content, so every row of the page has a cell and not just
        // those inside the grid's 332 points.
        EXPECT_EQ(list->m_LTableV->visibleCells().size(), size_t(c.count)) << c.pos;
        auto* name = dynamic_cast<hasDetailLabelCell*>(list->m_LTableV->cellForRowAtIndexPath({ 0, 0 }));
        ASSERT_NE(name, nullptr);
        // Adding 2 to the pointer skips the market letters: SZ000021 is shown as 000021.
        EXPECT_EQ(name->detailLabel()->text(), c.firstCode + 2) << c.pos;
        for (int r = 0; r < c.count; ++r) {
            const std::vector<std::string> figures = figuresOf(list, r);
            // Labels left over from an earlier page would make more than four.
            ASSERT_EQ(figures.size(), 4u) << c.pos << " row " << r;
            // Item 0 is the name in the left table, so the first figure is item 1.
            EXPECT_EQ(figures[0], list->m_rows[size_t(r)].m_items[1].m_title) << c.pos << " row " << r;
            EXPECT_EQ(figures[3], "10.00") << c.pos << " row " << r;
        }
    }
}

} // namespace

namespace {

TEST_F(QuoteListTest, ALyingTotalNeverPagesOutsideTheList)
{
    for (int total : { 0, -1, -32768, 5 }) {
        makeList();
        showPage(total, 0, 20);
        list->m_stockcount = total;  // also when the engine's own cut did not catch it
        // Setting the field changes nothing on screen; the strips are decided again here.
        list->reloadContents();
        EXPECT_TRUE(list->m_topLVA->isHidden()) << total;
        EXPECT_TRUE(list->m_bottomLVA->isHidden()) << total;
        list->pageUp();
        list->pageDown();
        // Holds as well when no request went out; one that did must be for the first page.
        for (const ListAsk& ask : asks())
            EXPECT_EQ(ask.pos, 0) << total;
        StubNet::reset();
        list->removeFromSuperview();
    }
}

} // namespace
