/*
 * Checks page turning, which works in three ways depending on the list. Server lists ask for the
 * rows at a new position, the index list (101) moves offsetpos over an answer it already holds,
 * and the lists kept as codes (106 and 107) move selfStk_offsetpos over their own code lists. In
 * all three, stepping past either end wraps to the other. StubNet records the requests and
 * cancellations, and the tests reset it between steps so that the counts cover a single page turn.
 */
#include "RankListFixture.h"

namespace {

TEST_F(RankListTest, ServerListsStepByAPageAndWrap)
{
    struct Case {
        const char* name;
        int total, pos;
        bool down;
        int asked;
    };
    // The last page starts at the highest multiple of 20 below the total: 1480 for 1500 rows, and
    // also for 1490, where that page has 10 rows. Going down wraps to 0 once position + 20 reaches
    // the total, so 1180 of 1200 wraps. Empty and one-page lists ask for position 0 again.
    const Case cases[] = {
        { "up from the first page of a whole number of pages", 1500, 0, false, 1480 },
        { "down from the last page", 1500, 1480, true, 0 },
        { "up from the first page of a broken last page", 1490, 0, false, 1480 },
        { "down onto the broken last page", 1490, 1460, true, 1480 },
        { "down from the broken last page", 1490, 1480, true, 0 },
        { "down at 1180 of 1200", 1200, 1180, true, 0 },
        { "up within the list", 1200, 40, false, 20 },
        { "up on an empty list", 0, 0, false, 0 },
        { "down on an empty list", 0, 0, true, 0 },
        { "up on a list shorter than a page", 7, 0, false, 0 },
    };
    make<StockListView>(StockListView::kRankViewType);
    for (const Case& c : cases) {
        showList(0, c.total, c.pos);
        c.down ? view->pageDown() : view->pageUp();
        EXPECT_EQ(asks(), (std::vector<ListAsk> { { 0, kRankMask, 1, 0, c.asked, 20 } })) << c.name;
        // A page turn cancels once before or along with its single new request.
        EXPECT_EQ(StubNet::cancelCalls, 1) << c.name;
        StubNet::reset();
    }
}

TEST_F(RankListTest, ServerListTitleCountsPages)
{
    make<StockListView>(StockListView::kRankViewType);
    // 1480 / 20 + 1 = 75, and 1500 rows make 75 pages.
    showList(0, 1500, 1480);
    EXPECT_EQ(view->getTitle(), "沪深Ａ股 75 / 75");
    showList(0, 1500, 0);
    EXPECT_EQ(view->getTitle(), "沪深Ａ股 1 / 75");
    view->setTitleName("涨幅排名");
    EXPECT_EQ(view->getTitle(), "涨幅排名 1 / 75");
    // Fifteen rows fit on one page, so the counter disappears. The title set by hand survives the
    // new answer.
    showList(0, 15, 0);
    EXPECT_EQ(view->getTitle(), "涨幅排名");
    // Without detail lines a page holds 30 rows.
    make<StockListView>(StockListView::kRankViewType, false);
    // 1500 / 30 = 50 pages. The custom title belonged to the previous view, so the list's own name
    // is back.
    showList(0, 1500, 0);
    EXPECT_EQ(view->getTitle(), "沪深Ａ股 1 / 50");
}

// The index list comes whole and pages over the rows it holds; each page asks for the list again
// unchanged, and its answer shows every row from the offset on.
TEST_F(RankListTest, IndexListPagesLocally)
{
    make<StockListView>();
    auto showIndex = [&](int n) {
        view->requestListData(101, 1, 0, 0, 100);
        feed(101, kRankMask, n, wireRows(n));
        StubNet::reset();
    };
    showIndex(45);
    EXPECT_EQ(view->getTitle(), "大盘指数 1 / 3");
    struct Step {
        bool down;
        int offset;
        const char* title;
    };
    // 45 rows give pages at 0, 20 and 40. The steps run in sequence on one view, so each starts
    // from the offset the one before it left, and the third and fourth wrap in opposite
    // directions.
    const Step steps[] = { { true, 20, "大盘指数 2 / 3" }, { true, 40, "大盘指数 3 / 3" }, { true, 0, "大盘指数 1 / 3" },
                           { false, 40, "大盘指数 3 / 3" }, { false, 20, "大盘指数 2 / 3" } };
    for (const Step& s : steps) {
        s.down ? view->pageDown() : view->pageUp();
        EXPECT_EQ(view->offsetpos, s.offset);
        // The request names position 0 whatever the offset is; paging stays on the client.
        EXPECT_EQ(asks(), (std::vector<ListAsk> { { 101, kRankMask, 1, 0, 0, 20 } }));
        feed(101, kRankMask, 45, wireRows(45));
        StubNet::reset();
        EXPECT_EQ(view->offsetpos, s.offset);
        EXPECT_EQ(view->getTitle(), s.title);
        // The rows are not cut at 20: offset 20 leaves 25 rows and offset 40 leaves 5. rowId keeps
        // counting from the start of the whole list.
        ASSERT_EQ(view->m_rows.size(), size_t(45 - s.offset));
        EXPECT_EQ(view->m_rows[0].rowId, s.offset);
    }

    // With exactly two full pages the last one starts at 20. Going down from there must give 0,
    // not an empty page at 40.
    showIndex(40);
    view->offsetpos = 20;
    view->pageDown();
    EXPECT_EQ(view->offsetpos, 0);
    view->pageUp();
    EXPECT_EQ(view->offsetpos, 20);

    view->requestListData(101, 1, 0, 0, 100);
    feed(101, kRankMask, 0, {});
    view->pageUp();
    EXPECT_EQ(view->offsetpos, 0);
    view->pageDown();
    EXPECT_EQ(view->offsetpos, 0);

    // Another list's answer puts the offset back.
    view->offsetpos = 20;
    showList(0, 95, 0);
    EXPECT_EQ(view->offsetpos, 0);
}

// Takes the codes from wireRows, so a stored code list matches the rows fed as its answer;
// codes(1, 100) is the 101st code alone.
std::vector<std::string> codes(int n, int first = 0)
{
    std::vector<std::string> out;
    for (const WireRow& r : wireRows(n, first))
        out.push_back(r.code);
    return out;
}

// The recently browsed and watch lists ask for their first five pages of codes at once and page
// over them locally; a watch list of 101 codes reaches a sixth page of its own.
TEST_F(RankListTest, ListsByCodePageLocallyAroundTheFivePageWindow)
{
    // The code list has to be filled before the request, because the codes to ask for are taken
    // from it.
    engine().historystocklist = codes(30);
    make<StockListExView>();
    view->m_row = 106;
    view->m_property = 1025;
    view->requestListData(106, 5, 0, 0, 20);
    ASSERT_EQ(codeAsks().size(), 1u);
    EXPECT_EQ(codeAsks()[0].row, 106);
    EXPECT_EQ(codeAsks()[0].codes, codes(30));
    feed(106, 1025, 30, wireRows(30));
    StubNet::reset();
    EXPECT_EQ(view->m_rows.size(), 30u);
    EXPECT_EQ(view->getTitle(), "最近浏览 1 / 2");

    view->pageDown();
    EXPECT_EQ(view->selfStk_offsetpos, 20);
    EXPECT_EQ(StubNet::cancelCalls, 1);
    ASSERT_EQ(codeAsks().size(), 1u);
    // The second page asks for all 30 codes again, since they fit within the first five pages (100
    // codes). The offset then leaves 30 - 20 = 10 rows to show.
    EXPECT_EQ(codeAsks()[0].codes, codes(30));
    feed(106, 1025, 30, wireRows(30));
    StubNet::reset();
    EXPECT_EQ(view->m_rows.size(), 10u);
    EXPECT_EQ(view->getTitle(), "最近浏览 2 / 2");
    view->pageDown();
    EXPECT_EQ(view->selfStk_offsetpos, 0);
    view->pageUp();
    EXPECT_EQ(view->selfStk_offsetpos, 20);
    StubNet::reset();

    engine().selfselstocklist = codes(101);
    view->m_row = 107;
    view->selfStk_offsetpos = 0;
    view->pageUp();
    // Going up from 0 wraps to the last page, which starts at 100 for 101 codes. That lies beyond
    // the first 100 codes, so the request carries just the one code left.
    EXPECT_EQ(view->selfStk_offsetpos, 100);
    ASSERT_EQ(codeAsks().size(), 1u);
    EXPECT_EQ(codeAsks()[0].codes, codes(1, 100));
    StubNet::reset();
    view->pageDown();
    EXPECT_EQ(view->selfStk_offsetpos, 0);

    // With no codes there is no last page to wrap to, so the offset must stay at 0 in both
    // directions.
    engine().selfselstocklist.clear();
    view->pageUp();
    EXPECT_EQ(view->selfStk_offsetpos, 0);
    view->pageDown();
    EXPECT_EQ(view->selfStk_offsetpos, 0);
}

} // namespace
