/*
 * Drives the quote list with simulated touches and checks paging by a pull past the grid's edge,
 * taps on rows, and sideways sliding. A pull moves through m_FlipPageType: 0 at rest, 1 or 2 while
 * the previous or next page loads, 4 when it has arrived and the grid is held at its top, then 0
 * again once a drag or deceleration ends. A lost or empty answer leads straight back to 0. Time
 * passes through host.step(), so whether an answer comes before or after a step decides which of
 * these states a test sees.
 */
#include "QuoteListFixture.h"

#include "UI/ActivityIndicatorView.h"
#include "UI/ImageView.h"

#include <numbers>

namespace {

// 20 rows of 40 in a grid 332 high: the content ends at 468, the bottom strip pages past 512.
constexpr double kBottom = 800 - 332;
constexpr double kLimit = kBottom + 44;

class PullTest : public QuoteListTest {
protected:
    // Starts on the second page of 95 rows, so that both neighbours exist without wrapping:
    // position 0 above and 40 below.
    void SetUp() override
    {
        makeList();
        showPage(95, 20, 20);
    }

    // The finger drags the grid by dy (negative: up) from the middle of the grid and rests
    // before it lifts. Past an edge the content follows at half the finger's pace, so pulling
    // 2d past it moves it d.
    void pull(double dy, double fromOffset)
    {
        // Placed directly, without a touch, so a pull starts at a known offset whatever the last
        // one left.
        list->m_LScrollV->setContentOffset({ 0, fromOffset });
        const gfx::Point from { 200, 260 };
        host.touchDown(from);
        for (int i = 1; i <= 8; ++i) {
            host.step(0.025);
            host.touchMove({ from.x, from.y + dy * i / 8 });
        }
        host.step(0.2);
        host.touchUp({ from.x, from.y + dy });
    }
    double offset() const { return list->m_LScrollV->contentOffset().y; }
    int pendingLists() const
    {
        int n = 0;
        // The comparison adds 1 for each list request the engine still keeps among those waiting
        // for an answer.
        for (const RequestData& r : engine().requestObserver)
            n += r.reqId == 2955;
        return n;
    }
};

TEST_F(PullTest, ReleasingPastAnEdgeLoadsThatPageAndHoldsTheGrid)
{
    struct Case {
        const char* name;
        double from, dy;
        int state;
        double held;
        std::vector<ListAsk> asks;
    };
    const int mask = SampleQuoteList::kFieldMask;
    // At half pace a drag of 89 reaches 44.5 past the edge, beyond the limit of 44; a drag of 88
    // reaches exactly 44, which is not enough. With a page on its way the grid rests at the limit,
    // 512 or -44, and the strip stays in sight; otherwise it returns to the edge.
    const Case cases[] = {
        { "just past the bottom", kBottom, -89, 2, kLimit, { { 0, mask, 1, 0, 40, 20 } } },
        { "exactly at the bottom limit", kBottom, -88, 0, kBottom, {} },
        { "just past the top", 0, 89, 1, -44, { { 0, mask, 1, 0, 0, 20 } } },
        { "exactly at the top limit", 0, 88, 0, 0, {} },
        { "a drag without pull", 200, -60, 0, 260, {} },
    };
    for (const Case& c : cases) {
        StubNet::reset();
        // Set back by hand, as no page arrives in this test to end the state.
        list->m_FlipPageType = 0;
        pull(c.dy, c.from);
        // Lets the grid come to rest before its offset is read.
        host.step(2);
        EXPECT_EQ(list->m_FlipPageType, c.state) << c.name;
        EXPECT_DOUBLE_EQ(offset(), c.held) << c.name;
        EXPECT_EQ(asks(), c.asks) << c.name;
        if (c.state == 0)
            continue;
        ListViewAnimation* strip = c.state == 1 ? list->m_topLVA : list->m_bottomLVA;
        EXPECT_TRUE(strip->spinner()->isAnimating()) << c.name;
        EXPECT_TRUE(strip->arrow()->isHidden()) << c.name;
        EXPECT_EQ(strip->topLabel()->text(), "正在下载数据...") << c.name;
        // A later drag that pulls past nothing lets the grid go.
        host.drag({ 200, 200 }, { 200, 215 });
        host.step(1);
        EXPECT_EQ(list->m_FlipPageType, 0) << c.name;
    }
}

TEST_F(PullTest, TheArrowTurnsWhilePulledFarEnoughAndBack)
{
    list->m_LScrollV->setContentOffset({ 0, kBottom });
    host.touchDown({ 200, 300 });
    for (double y = 300; y >= 200; y -= 10) {
        host.step(0.02);
        host.touchMove({ 200, y });
    }
    // 100 points up: 50 past the content, beyond the limit.
    EXPECT_DOUBLE_EQ(offset(), kBottom + 50);
    EXPECT_EQ(list->m_bottomLVA->topLabel()->text(), "松开立即刷新数据...");
    EXPECT_EQ(list->m_bottomLVA->arrow()->transform(), gfx::Transform::rotation(std::numbers::pi));
    // The finger is now 50 points above its start, so the content is 25 past its end and inside
    // the limit again. Text and arrow turn back while the finger is still down, and lifting it
    // here asks for nothing.
    host.touchMove({ 200, 250 });
    EXPECT_EQ(list->m_bottomLVA->topLabel()->text(), "上拉可翻到下一页...");
    EXPECT_TRUE(list->m_bottomLVA->arrow()->transform().isIdentity());
    host.touchUp({ 200, 250 });
    host.step(1);
    EXPECT_EQ(list->m_FlipPageType, 0);
    EXPECT_TRUE(asks().empty());
}

TEST_F(PullTest, TheArrivingPageSnapsToTheTopUntilTheNextDrag)
{
    pull(-120, kBottom);
    // The movement after the release has to end before the answer comes, or state 4 would be over
    // as soon as it began, as in the next test.
    host.step(1);
    ASSERT_EQ(list->m_FlipPageType, 2);
    answer(0, 95, 40, 20);
    EXPECT_EQ(list->m_FlipPageType, 4);
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(list->m_pos, 40);
    EXPECT_FALSE(list->m_bottomLVA->spinner()->isAnimating());
    // The strip already counts from the new position: after rows 41 to 60 it offers 61 to 80.
    EXPECT_EQ(list->m_bottomLVA->bottomLabel()->text(), "查看 61~80条(共 95条)");
    EXPECT_EQ(list->m_rows.front().code, "SZ000041");

    // Held at the top while the state lasts; the drag's end lets go.
    host.touchDown({ 200, 300 });
    host.step(0.05);
    host.touchMove({ 200, 250 });
    // The finger has moved 50 points and the grid none.
    EXPECT_EQ(offset(), 0);
    host.step(0.05);
    host.touchMove({ 200, 200 });
    host.touchUp({ 200, 200 });
    EXPECT_EQ(list->m_FlipPageType, 0);
    host.step(1);
    // The drag before this one only released the grid; from here on a drag scrolls it.
    host.drag({ 200, 300 }, { 200, 250 });
    host.step(1);
    EXPECT_GT(offset(), 0);
}

TEST_F(PullTest, APageArrivingBeforeTheReleaseSettlesEndsWithTheDeceleration)
{
    pull(-120, kBottom);  // released fast: a deceleration is promised
    ASSERT_EQ(list->m_FlipPageType, 2);
    // No step runs between the release and this answer, unlike in the test above, so the release's
    // movement is still under way when the page comes in.
    answer(0, 95, 40, 20);  // steps the loop: the deceleration ends in state 4
    EXPECT_EQ(list->m_FlipPageType, 0);
    EXPECT_EQ(offset(), 0);
}

TEST_F(PullTest, ALostAnswerStopsTheSpinnerAndLetsTheGridGo)
{
    pull(-120, kBottom);
    host.step(1);
    ASSERT_EQ(list->m_FlipPageType, 2);
    // One request must be waiting, or the checks below would pass without a loss having happened.
    ASSERT_EQ(pendingLists(), 1);
    // Another answer meanwhile keeps the page pending.
    engine().clearRequestObserver(2201);
    host.step();
    EXPECT_EQ(list->m_FlipPageType, 2);

    // The sweep forgets the request after 17 s.
    host.step(17.5);
    // The id -1 stands for no particular answer, so what goes here is the request that has
    // outlived its time.
    engine().clearRequestObserver(-1);
    host.step();
    EXPECT_EQ(pendingLists(), 0);
    EXPECT_EQ(list->m_FlipPageType, 0);
    EXPECT_FALSE(list->m_bottomLVA->spinner()->isAnimating());
    EXPECT_FALSE(list->m_bottomLVA->arrow()->isHidden());
    EXPECT_EQ(list->m_bottomLVA->topLabel()->text(), "上拉可翻到下一页...");
    // The lost page changed no position, so the strip offers the same rows as before the pull.
    EXPECT_EQ(list->m_bottomLVA->bottomLabel()->text(), "查看 41~60条(共 95条)");
    // The grid falls back from the limit, 512, to the end of its content, 468.
    EXPECT_EQ(offset(), kBottom);
    // Rows reach the screen again.
    host.tap(inGrid(40, kBottom + 20));
    EXPECT_EQ(taps.codes, (std::vector<std::string> { "SZ000033" }));
}

TEST_F(PullTest, AnEmptyAnswerAlsoLetsTheGridGo)
{
    pull(89, 0);
    host.step(1);
    ASSERT_EQ(list->m_FlipPageType, 1);
    // The leading :: reaches the free function that builds the answer's bytes, which the fixture's
    // member of the same name hides. An answer without content goes straight to the engine.
    const Bytes empty = ::answer(StubNet::sent.back()[0], 2955, {});
    engine().procResponse(empty.data(), int(empty.size()), nullptr);
    host.step();
    EXPECT_EQ(list->m_FlipPageType, 0);
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(list->m_topLVA->topLabel()->text(), "下拉可翻到上一页...");
}

TEST_F(PullTest, OnePageListsDoNotPage)
{
    makeList();
    // Twenty rows in all make one page, yet the content is 800 high as before, so the same pull
    // goes 60 past its end and still must not page.
    showPage(20, 0, 20);
    pull(-120, kBottom);
    host.step(1);
    EXPECT_EQ(list->m_FlipPageType, 0);
    EXPECT_TRUE(asks().empty());
}

// ---- row touches

TEST_F(PullTest, ARowTapOpensTheRowUnlessAPageIsLoading)
{
    // Content height 140 lies in row 3; on a page starting at position 20 that is stock 24.
    host.tap(inGrid(200, 3 * 40 + 20));
    EXPECT_EQ(taps.codes, (std::vector<std::string> { "SZ000024" }));
    EXPECT_EQ(list->m_rowidx, 3);
    // Stays empty for an ordinary list; the sector test below is the case that fills it.
    EXPECT_TRUE(engine().planename.empty());

    pull(-120, kBottom);
    host.step(1);
    ASSERT_EQ(list->m_FlipPageType, 2);
    // Lands on a row, but with a page loading the tap is dropped and the one code from before
    // stays alone.
    host.tap(inGrid(40, kBottom + 100));
    EXPECT_EQ(taps.codes.size(), 1u);
    EXPECT_EQ(list->m_rowidx, -1);  // forgotten with the page request
}

TEST_F(PullTest, ASectorRowRecordsItsName)
{
    // List id 105 makes the rows sectors: a tap then also leaves the row's name in the engine,
    // besides opening the row.
    showPage(30, 0, 20, 105);
    host.tap(inGrid(40, 1 * 40 + 20));
    EXPECT_EQ(engine().planename, "股票2");
    EXPECT_EQ(taps.codes, (std::vector<std::string> { "SZ000002" }));
}

TEST_F(PullTest, AFingerThatMovesAFifthOfARowIsNoTap)
{
    struct Case {
        const char* name;
        double dx, dy;
        bool tapped;
    };
    // A fifth of a 40-point row is 8 points: 7 in either direction is still a tap, 8 is not. The
    // last case pulls the grid down from its top by half of 40, which is 20 and too little to ask
    // for a page.
    const Case cases[] = {
        { "7 down", 0, 7, true },  { "8 down", 0, 8, false }, { "7 across", 7, 0, true },
        { "8 across", -8, 0, false }, { "scrolled away", 0, 40, false },
    };
    const gfx::Color highlight = gfx::Color::rgba(2 / 255.0, 114 / 255.0, 237 / 255.0, 1);
    for (const Case& c : cases) {
        taps.codes.clear();
        list->m_LScrollV->setContentOffset({ 0, 0 });
        const gfx::Point at = inGrid(200, 5 * 40 + 10);
        host.touchDown(at);
        // One row on screen is two cells, one in the name table and one in the figure table, so
        // both must light up together and the row above in neither.
        for (MYUITableView* table : { list->m_LTableV, list->m_RTableV }) {
            EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 5 })->backgroundColor(), highlight) << c.name;
            EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 4 })->backgroundColor(), gfx::Color::clear()) << c.name;
        }
        host.step(0.05);
        host.touchMove({ at.x + c.dx, at.y + c.dy });
        // A finger gone too far loses the highlight with the move itself, before it lifts.
        EXPECT_EQ(list->m_LTableV->cellForRowAtIndexPath({ 0, 5 })->backgroundColor() == highlight, c.tapped) << c.name;
        host.step(0.05);
        host.touchUp({ at.x + c.dx, at.y + c.dy });
        host.step(1);
        EXPECT_EQ(taps.codes.size(), c.tapped ? 1u : 0u) << c.name;
        EXPECT_EQ(list->m_RTableV->cellForRowAtIndexPath({ 0, 5 })->backgroundColor(), gfx::Color::clear()) << c.name;
    }
}

TEST_F(PullTest, TouchesOutsideTheRowsReportOnlyWhatEndsOnARow)
{
    struct Probe : tableViewRowTouchProcess {
        std::vector<std::string> heard;
        void tableViewRowTouchBeginAtIndexPath(MYUITableView&, ui::IndexPath p) override { heard.push_back("begin " + std::to_string(p.row)); }
        void tableViewRowTouchMoveAtIndexPath(MYUITableView&, ui::IndexPath p) override { heard.push_back("move " + std::to_string(p.row)); }
        void tableViewRowTouchEndAtIndexPath(MYUITableView&, ui::IndexPath p) override { heard.push_back("end " + std::to_string(p.row)); }
    } probe;
    // The table starts at 100 in the window and its two rows of 40 end at 180; touches at 250 hit
    // no row.
    auto* table = show(std::make_unique<MYUITableView>(gfx::Rect { 0, 100, 320, 200 }));
    struct Rows : ui::TableViewDataSource {
        int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
        ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override
        {
            return ui::TableViewCellPtr(new ui::TableViewCell(ui::TableViewCellStyle::Default, "Cell"));
        }
    } rows;
    table->setRowHeight(40);
    table->setDataSource(&rows);
    table->attach(&probe);
    host.step();

    host.touchDown({ 100, 250 });  // below both rows
    host.touchUp({ 100, 250 });
    EXPECT_TRUE(probe.heard.empty());
    host.touchDown({ 100, 250 });
    // Window height 120 is 20 inside the table, so the end is reported for row 0 although no begin
    // was.
    host.touchUp({ 100, 120 });  // lifted on row 0
    EXPECT_EQ(probe.heard, (std::vector<std::string> { "end 0" }));
    probe.heard.clear();
    host.touchDown({ 100, 150 });
    // A move of 8 points, a fifth of the row, is reported but takes the end away: nothing is heard
    // when the finger lifts.
    host.touchMove({ 100, 158 });
    host.touchUp({ 100, 158 });
    EXPECT_EQ(probe.heard, (std::vector<std::string> { "begin 1", "move 1" }));
    // The data source is a local of this test and the table was handed to the fixture, so the
    // table must let go of it before it goes out of scope.
    table->setDataSource(nullptr);
}

TEST_F(PullTest, HeaderAndFigureColumnsMoveSidewaysTogether)
{
    // Four columns of 79 in 240 points, and the 3 points the columns in sight leave at the right
    // edge kept after the last: 79 points to scroll.
    host.drag({ 250, 200 }, { 150, 200 });
    host.step(2);
    const double x = list->m_RScrollV->contentOffset().x;
    EXPECT_GT(x, 0);
    EXPECT_LE(x, 4 * 79 + 3 - 240);
    EXPECT_EQ(list->m_TitleViewR->contentOffset().x, x);
    EXPECT_EQ(list->m_LScrollV->contentOffset().y, 0);  // the grid did not move up or down

    host.drag({ 150, 80 }, { 300, 80 });  // the header, back to the left edge
    host.step(2);
    EXPECT_EQ(list->m_TitleViewR->contentOffset().x, 0);
    EXPECT_EQ(list->m_RScrollV->contentOffset().x, 0);

    list->m_RScrollV->setContentOffset({ 30, 0 });
    // The header must also return from a slide set directly, without a finger.
    list->reset();
    EXPECT_EQ(list->m_TitleViewR->contentOffset().x, 0);
}

// Pulled from the figure columns, as a finger on the right of the grid does, page after page: the
// rows of each page still slide sideways, the header with them.
TEST_F(PullTest, TheRowsSlideSidewaysAfterEveryPageTurn)
{
    struct Turn {
        const char* name;
        double from, dy;  // a pull, or a plain scroll
        int pos, count;   // the page that comes
    };
    // The order matters, since each turn starts from the page the one before it left: 20, then 0,
    // then 80 by wrapping past the top, 0 by wrapping past the end, and 20 again. A count of 0
    // means no page comes.
    const Turn turns[] = {
        { "scrolled up and down", 200, -60, 20, 0 },
        { "pulled past the top to the first page", 0, 120, 0, 20 },
        { "pulled past the top again, to the last page", 0, 120, 80, 15 },
        { "pulled past the bottom of the last, to the first", kBottom, -120, 0, 20 },
        { "pulled past the bottom to the next page", kBottom, -120, 20, 20 },
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        // The first drag after a page only lets the grid go.
        if (list->m_FlipPageType == 4) {
            host.drag({ 200, 200 }, { 200, 215 });
            host.step(1);
        }
        pull(t.dy, t.from);
        // Lets the release settle first, so the page arriving next leaves state 4, which the
        // following turn ends with its extra drag.
        host.step(1);
        if (t.count > 0) {
            ASSERT_NE(list->m_FlipPageType, 0);
            answer(0, 95, t.pos, t.count);
        }
        host.step(1);
        ASSERT_EQ(list->m_pos, t.pos);
        ASSERT_EQ(list->m_rows.size(), size_t(t.count > 0 ? t.count : 20));

        const double y = offset();
        host.drag({ 250, 120 }, { 150, 120 });
        host.step(2);
        EXPECT_GT(list->m_RScrollV->contentOffset().x, 0);
        EXPECT_EQ(list->m_TitleViewR->contentOffset().x, list->m_RScrollV->contentOffset().x);
        EXPECT_EQ(offset(), y) << "the grid stays where it was";
        // Goes back 150 points after 100 to the left, so the columns surely reach the left edge
        // for the next turn.
        host.drag({ 150, 120 }, { 300, 120 });
        host.step(2);
        EXPECT_EQ(list->m_RScrollV->contentOffset().x, 0);
        // A touch still held by the figure columns would spoil the next turn's slide.
        EXPECT_FALSE(list->m_RScrollV->isTracking());
    }
    EXPECT_TRUE(taps.codes.empty());
}

} // namespace

TEST_F(PullTest, TheNameColumnAndTheFiguresMoveTheGridAlike)
{
    // x: on the fixed name column, and on the sliding figure columns.
    for (const double x : { 35.0, 150.0 }) {
        for (const double dy : { -60.0, 60.0 }) {
            // Both drags, to 260 and to 140, stay between 0 and 468, so the grid follows at the
            // finger's full pace and not at the half pace past an edge.
            list->m_LScrollV->setContentOffset({ 0, 200 });
            host.touchDown({ x, 260 });
            for (int i = 1; i <= 8; ++i) {
                host.step(0.025);
                host.touchMove({ x, 260 + dy * i / 8 });
            }
            EXPECT_DOUBLE_EQ(offset(), 200 - dy) << x << ", " << dy;
            // Resting before the lift leaves no speed, so the offset two seconds later is still
            // the one under the finger.
            host.step(0.2);
            host.touchUp({ x, 260 + dy });
            host.step(2);
            EXPECT_DOUBLE_EQ(offset(), 200 - dy) << x << ", " << dy;
            // The name table must not scroll inside the grid, or the names would part from their
            // figures.
            EXPECT_EQ(list->m_LTableV->contentOffset().y, 0);
        }
    }
    EXPECT_TRUE(asks().empty());
    EXPECT_TRUE(taps.codes.empty());
}
