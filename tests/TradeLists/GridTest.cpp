/*
 * Exercises a list grid derived from WTListViewBase on a headless host: its geometry, drawing,
 * sideways scrolling, row highlight, taps, page swipes and clearing on request. The sample grid
 * fills itself with predictable texts and counts page turns and requests, while a receiver records
 * the rows handed to it by taps. The fixture puts both together, sends touches through the host
 * and reads the results from the grid's fields or from a fresh recording of what was drawn. A grid
 * has to be shown before the fixture's other helpers are used, and changes made straight to its
 * rows need a redraw request.
 */
#include "Graphics/Recording.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "Trade/View/WTListViewBase.h"
#include "Trade/View/WTViewOperation.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "tests/Support/DrawnOps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = gfx::DrawOp::Kind;

// Cells are given the address of this colour, so it lives at namespace scope, where that address
// stays valid for the whole run.
const gfx::Color kCellColour = gfx::Color::yellow();

// A grid of `columns` columns ("名称", "列1", ...) with two scrolling columns on show, as every
// trade list has, whose paging and requests are only counted.
class SampleGrid : public WTListViewBase {
public:
    SampleGrid(const gfx::Rect& frame, int columns, int visible) : WTListViewBase(frame, nullptr), m_columns(columns), m_visible(visible) {}

    // Clears the fields first, so building the header again does not double the columns. With
    // m_columns at 0 the grid has no columns at all.
    void buildListHeader() override
    {
        m_Fields.clear();
        for (int c = 0; c < m_columns; ++c)
            m_Fields.push_back({ c == 0 ? "名称" : "列" + std::to_string(c), ColorConstant::Instance().getColorWith("clrListTitleText") });
    }
    // A positive m_visible fixes the number of scrolling columns; 0 leaves the choice to the base
    // class, which the geometry test uses to check the default.
    void setcolcount() override
    {
        if (m_visible > 0)
            LISTVIEW_COLCOUNT = m_visible;
        else
            WTListViewBase::setcolcount();
    }
    // Each row gets as many cells as there are header fields, so the header must be built before
    // this is called. Cell texts name their place: row 2, column 1 reads "r2c1", which lets a test
    // tell from a text alone which cell was drawn or tapped.
    void fill(int rows)
    {
        m_rows.clear();
        for (int r = 0; r < rows; ++r) {
            WT_ITEM_ROW& row = m_rows.emplace_back(int(m_Fields.size()));
            for (size_t c = 0; c < row.m_items.size(); ++c)
                row.m_items[c] = { "r" + std::to_string(r) + "c" + std::to_string(c), &kCellColour };
        }
        setNeedsDisplay();
    }
    // The page turns do not call the base class, so a swipe leaves the rows and m_pos as they were
    // and a test sees the gesture's outcome alone.
    void pageUp() override { ++pagesUp; }
    void pageDown() override { ++pagesDown; }
    // Unlike the page turns this goes on to the base class after counting, because the clearing of
    // rows and selection is what the request test checks.
    void requestListData(int row, int typeId, int direction, int pos, int num) override
    {
        ++requests;
        WTListViewBase::requestListData(row, typeId, direction, pos, num);
    }

    int pagesUp { 0 };
    int pagesDown { 0 };
    int requests { 0 };

private:
    int m_columns;
    int m_visible;
};

// Keeps the first cell's title of each row it is handed, or "" for a row without cells. The cast
// is unchecked and relies on the grid passing a WT_ITEM_ROW as userdata. Titles are copied, so
// they outlast the row.
struct TapReceiver : WTViewOperation {
    void onClicked(WTViewBase*, void* userdata) override
    {
        const auto* row = static_cast<const WT_ITEM_ROW*>(userdata);
        tapped.push_back(row->m_items.empty() ? "" : row->m_items[0].m_title);
    }
    std::vector<std::string> tapped;
};

class Grid : public testing::Test {
protected:
    // The window takes the grid over and the fixture keeps only a plain pointer to it. A second
    // call adds another grid without taking the first away, so tests that loop remove theirs at
    // the end of each round. The closing step lets the host process the new view before touches
    // arrive.
    SampleGrid* show(int columns = 6, int rows = 10, int visible = 2, gfx::Rect frame = { 0, 0, 320, 392 })
    {
        auto made = WTListViewBase::create<SampleGrid>(frame, columns, visible);
        grid = host.window().addSubview(std::move(made));
        grid->fill(rows);
        grid->attachOperation(&receiver);
        host.step();
        return grid;
    }
    // Records the screen anew on each call. The pointers returned lead into the recording member,
    // so those from an earlier call must not be used after another call to this, text() or
    // texts().
    std::vector<const gfx::DrawOp*> drawn(Kind kind)
    {
        recording = host.record();
        return testing_support::opsOf(recording, grid, kind);
    }
    // Matches the whole string, so a name shortened with an ellipsis is not found under its full
    // text. A null result means the text was not drawn.
    const gfx::DrawOp* text(const std::string& value)
    {
        for (const gfx::DrawOp* op : drawn(Kind::Text))
            if (op->text == value)
                return op;
        return nullptr;
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const gfx::DrawOp* op : drawn(Kind::Text))
            out.push_back(op->text);
        return out;
    }
    // A touch from one point to another through the given intermediate points, lifted at the end.
    void touch(gfx::Point from, std::vector<gfx::Point> through, gfx::Point to)
    {
        // The last move always lands on the lifting point, so the grid sees the full travel before
        // the finger goes up.
        host.touchDown(from);
        for (gfx::Point p : through)
            host.touchMove(p);
        host.touchMove(to);
        host.touchUp(to);
        host.step();
    }
    // Starts at x 300 and makes the whole travel in one move; going left brings on columns with
    // higher numbers.
    void swipeLeft(double points, double y = 200)
    {
        touch({ 300, y }, {}, { 300 - points, y });
    }
    static gfx::Color colour(const char* key) { return *ColorConstant::Instance().getColorWith(key); }
    // Row i of the page: the middle of its band.
    static gfx::Point rowPoint(int i, double x = 160) { return { x, 35.0 * (i + 1) + 17 }; }

    ui::HeadlessHost host;
    SampleGrid* grid { nullptr };
    TapReceiver receiver;
    gfx::Recording recording;
};

TEST_F(Grid, GeometryComesFromTheDrawnRectangleCutToWholePoints)
{
    const struct {
        gfx::Rect frame;
        int visible;
        int rowHeight, rows, firstWidth, columnWidth;
    } cases[] = {
        { { 0, 0, 320, 392 }, 2, 35, 10, 75, 115 },
        { { 0, 0, 320, 392 }, 0, 35, 10, 75, 76 },  // the grid's own three columns
        { { 0, 0, 320, 400 }, 2, 36, 10, 75, 115 }, // 400 / 11 = 36.4, rows 364 / 36
        { { 0, 0, 301, 300 }, 2, 27, 10, 75, 105 }, // (301 - 75 - 15) / 2 = 105.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.height() << " high, " << c.visible << " columns");
        show(6, 10, c.visible, c.frame);
        EXPECT_EQ(c.rowHeight, grid->getRowHeight());
        EXPECT_EQ(c.rows, grid->getCanShowRowCount());
        EXPECT_EQ(c.firstWidth, grid->getonecolWidth());
        EXPECT_EQ(c.columnWidth, grid->getcolWidth());
        // Header and list share the frame without a gap. Only the row height is cut: at 392 high,
        // 392 / 11 gives 35, the list keeps the remaining 357, and 357 / 35 gives 10 rows.
        EXPECT_EQ((gfx::Rect { 0, 0, c.frame.width(), double(c.rowHeight) }), grid->rtHeader);
        EXPECT_EQ((gfx::Rect { 0, double(c.rowHeight), c.frame.width(), c.frame.height() - c.rowHeight }), grid->rtList);
        grid->removeFromSuperview();
    }
}

TEST_F(Grid, HeaderAndCellsSitInTheirColumns)
{
    show(6, 3);
    const auto lines = drawn(Kind::StrokePath);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(colour("clrListTitle"), lines.front()->color);
    EXPECT_EQ(2, lines.front()->lineWidth);
    EXPECT_EQ(0, lines.front()->rect.x());
    EXPECT_EQ(320, lines.front()->rect.maxX());
    EXPECT_NEAR(35, lines.front()->rect.y(), 1.5);

    // Columns start where the one before ends: 75, then 75 + 115 = 190. Row tops are 35 * (row +
    // 1), so r2c2 lies in the band from 105.
    const struct {
        const char* text;
        double x, width, top;
        gfx::TextAlignment alignment;
        bool bold;
    } cells[] = {
        // The first column's texts 2 points off the glass's edge.
        { "名称", 2, 73, 0, gfx::TextAlignment::Left, true },     { "列1", 75, 115, 0, gfx::TextAlignment::Right, true },
        { "列2", 190, 115, 0, gfx::TextAlignment::Right, true },  { "r0c0", 2, 73, 35, gfx::TextAlignment::Left, true },
        { "r0c1", 75, 115, 35, gfx::TextAlignment::Right, false }, { "r2c2", 190, 115, 105, gfx::TextAlignment::Right, false },
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.text);
        const gfx::DrawOp* op = text(c.text);
        ASSERT_NE(nullptr, op);
        EXPECT_EQ(c.x, op->rect.x());
        EXPECT_EQ(c.width, op->rect.width());
        // Vertically centred in its 35-point band.
        EXPECT_GT(op->rect.y(), c.top);
        EXPECT_LT(op->rect.maxY(), c.top + 35);
        EXPECT_EQ(c.alignment, op->alignment);
        EXPECT_EQ(18, op->fontSize);
        EXPECT_EQ(c.bold, op->fontName.find("Bold") != std::string::npos) << op->fontName;
    }
    // Columns 3 to 5 are hidden, and so are rows past the three there are.
    for (const char* hidden : { "列3", "r0c3", "r3c0" })
        EXPECT_EQ(nullptr, text(hidden)) << hidden;
}

// Names longer than the fixed first column lose their end to "…" and stay inside it; the
// scrolling columns and names that fit are drawn whole.
TEST_F(Grid, LongFirstColumnTextsEndInAnEllipsisInsideTheColumn)
{
    show(6, 2);
    grid->m_Fields[0].m_title = "基金公司代码";
    grid->m_rows[0].m_items[0].m_title = "南方绩优成长混合";
    grid->m_rows[0].m_items[1].m_title = "1000.00";
    // The titles were changed behind the grid's back, so it has to be told to draw again.
    grid->setNeedsDisplay();
    host.step();
    for (const char* name : { "基金公司代码", "南方绩优成长混合" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, text(name));
        const gfx::DrawOp* cut = nullptr;
        // The cut name is found by its place at x 2, its ellipsis and its first six bytes, which
        // are two Chinese characters of three bytes each in UTF-8.
        for (const gfx::DrawOp* op : drawn(Kind::Text))
            if (op->rect.x() == 2 && op->text.ends_with("…") && std::string(name).starts_with(op->text.substr(0, 6)))
                cut = op;
        ASSERT_NE(nullptr, cut);
        EXPECT_LE(gfx::Font(cut->fontName, cut->fontSize).widthOf(cut->text), 73);
        // The ellipsis takes three bytes and one character three more, so a longer text proves
        // that at least two characters were kept.
        EXPECT_GT(cut->text.size(), std::string("…").size() + 3) << "as much of the name as fits";
    }
    EXPECT_NE(nullptr, text("r1c0"));
    EXPECT_NE(nullptr, text("1000.00"));
}

TEST_F(Grid, SidewaysStepsMoveOneColumnPerThresholdAndStopAtTheLast)
{
    show(6, 3);
    // 320 / 6 columns: a step needs more than 53 points of travel.
    const struct {
        int colindex;
        bool left, right;
        const char* first;
        const char* second; // "" when only one scrolling column is on show
    } positions[] = {
        { 0, false, true, "列1", "列2" }, { 1, true, true, "列2", "列3" }, { 2, true, true, "列3", "列4" },
        { 3, true, false, "列4", "列5" }, { 4, true, false, "列5", "" },  { 4, true, false, "列5", "" },
    };
    for (const auto& p : positions) {
        SCOPED_TRACE(p.colindex);
        EXPECT_EQ(p.colindex, grid->m_colindex);
        const auto arrows = drawn(Kind::FillPath);
        bool left = false, right = false;
        // The arrows are told apart by their tips: the left one at the edge of the fixed column,
        // the right one 2 points inside the frame.
        for (const gfx::DrawOp* arrow : arrows) {
            ASSERT_EQ(3u, arrow->points.size());
            if (arrow->points[0] == gfx::Point { 75, 17 }) {
                left = true;
                EXPECT_EQ((gfx::Point { 81, 13 }), arrow->points[1]);
                EXPECT_EQ((gfx::Point { 81, 21 }), arrow->points[2]);
            } else if (arrow->points[0] == gfx::Point { 318, 17.5 }) {
                right = true;
                EXPECT_EQ((gfx::Point { 310, 13.5 }), arrow->points[1]);
                EXPECT_EQ((gfx::Point { 310, 21.5 }), arrow->points[2]);
            }
        }
        EXPECT_EQ(p.left, left);
        EXPECT_EQ(p.right, right);
        ASSERT_NE(nullptr, text(p.first));
        EXPECT_EQ(75, text(p.first)->rect.x());
        if (*p.second) {
            ASSERT_NE(nullptr, text(p.second));
            EXPECT_EQ(190, text(p.second)->rect.x());
        }
        // 54 is the smallest whole travel above 320 / 6 = 53.3.
        swipeLeft(54);
    }
    // Exactly the threshold moves nothing; one point more moves one column back.
    touch({ 20, 200 }, {}, { 73, 200 });
    EXPECT_EQ(4, grid->m_colindex);
    touch({ 20, 200 }, {}, { 74, 200 });
    EXPECT_EQ(3, grid->m_colindex);
    // One long swipe moves a column per threshold of travel, measured from the last step.
    touch({ 10, 200 }, { { 64, 200 }, { 100, 200 }, { 118, 200 } }, { 173, 200 });
    EXPECT_EQ(0, grid->m_colindex);
    EXPECT_TRUE(receiver.tapped.empty());
    EXPECT_EQ(0, grid->pagesUp + grid->pagesDown);
}

TEST_F(Grid, TouchesDecideBetweenPageTapAndNothing)
{
    // The row area is 357 high: a swipe must travel more than 119 points to turn the page.
    const struct {
        const char* name;
        gfx::Point from, to;
        int pagesDown, pagesUp;
        const char* tapped; // the row handed to the receiver, "" for none
        int selected;       // the highlighted row afterwards
    } cases[] = {
        { "up exactly a third", { 160, 300 }, { 160, 181 }, 0, 0, "r4c0", 7 },
        { "up a point more", { 160, 300 }, { 160, 180 }, 1, 0, "", 7 },
        { "down a point more", { 160, 60 }, { 160, 180 }, 0, 1, "", 0 },
        { "drift of four points", rowPoint(3, 100), rowPoint(3, 104), 0, 0, "r3c0", 3 },
        { "drift of six points", rowPoint(3, 100), rowPoint(3, 106), 0, 0, "", 3 },
        { "drift left of six points", rowPoint(3, 100), rowPoint(3, 94), 0, 0, "", 3 },
        { "row 2 slid to row 4", rowPoint(2), rowPoint(4), 0, 0, "r4c0", 2 },
        { "diagonal page", { 160, 300 }, { 164, 170 }, 1, 0, "", 7 },
        { "ends below the view", rowPoint(8), { 160, 420 }, 0, 0, "", 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid for each case starts the counters and the highlight afresh; the receiver is
        // shared and is cleared by hand below.
        show(6, 10);
        touch(c.from, {}, c.to);
        EXPECT_EQ(c.pagesDown, grid->pagesDown);
        EXPECT_EQ(c.pagesUp, grid->pagesUp);
        EXPECT_EQ(*c.tapped ? std::vector<std::string> { c.tapped } : std::vector<std::string> {}, receiver.tapped);
        EXPECT_EQ(c.selected, grid->m_rowidx);
        EXPECT_EQ(0, grid->m_colindex);
        receiver.tapped.clear();
        grid->removeFromSuperview();
    }
}

TEST_F(Grid, HighlightFollowsTheTouchedRowUnderTheTexts)
{
    show(6, 3);
    host.touchDown(rowPoint(2));
    host.step();
    auto fills = drawn(Kind::FillRect);
    const gfx::DrawOp* band = nullptr;
    for (const gfx::DrawOp* op : fills)
        if (op->color == colour("clrBkSel"))
            band = op;
    ASSERT_NE(nullptr, band);
    // Row 2 spans 105 to 140; the band leaves 2 points free above and below, so it runs from 107
    // to 138.
    EXPECT_EQ((gfx::Rect { 0, 35 + 2 * 35 + 2, 320, 31 }), band->rect);
    // Drawn before the row texts, so they stay readable on it.
    const auto& ops = recording.ops();
    // Comparing addresses works because nothing has been recorded since the band was found. Should
    // the text be missing, textAt stays 0 and the comparison below fails.
    size_t bandAt = 0, textAt = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        if (&ops[i] == band)
            bandAt = i;
        if (ops[i].kind == Kind::Text && ops[i].text == "r2c0")
            textAt = i;
    }
    EXPECT_LT(bandAt, textAt);
    host.touchUp(rowPoint(2));
    host.step();
    EXPECT_EQ(std::vector<std::string> { "r2c0" }, receiver.tapped);

    // The header band neither moves nor clears the highlight, and asks for nothing.
    touch({ 200, 15 }, {}, { 200, 15 });
    EXPECT_EQ(2, grid->m_rowidx);
    EXPECT_EQ(0, grid->requests);
    // Below the last row: no row, no highlight, no tap.
    touch(rowPoint(5), {}, rowPoint(5));
    // Row 5 would be inside the view, but only three rows exist, so the old highlight on row 2 is
    // dropped rather than kept.
    EXPECT_EQ(-1, grid->m_rowidx);
    EXPECT_EQ(1u, receiver.tapped.size());
    for (const gfx::DrawOp* op : drawn(Kind::FillRect))
        EXPECT_NE(colour("clrBkSel"), op->color);
}

TEST_F(Grid, WithoutAReceiverATapOnlyMovesTheHighlight)
{
    show(6, 3);
    // Detaching the receiver must leave the touch handling working: the highlight is still set
    // though there is nobody to tell.
    grid->attachOperation(nullptr);
    touch(rowPoint(1), {}, rowPoint(1));
    EXPECT_EQ(1, grid->m_rowidx);
    EXPECT_TRUE(receiver.tapped.empty());
}

TEST_F(Grid, CaptionCountsPagesOfTen)
{
    show();
    // The page number is pos / 10 + 1 and the page count is the total rounded up to tens: 23 deals
    // at position 10 give 2 / 3. An empty list still stands on page 1, of 0.
    const struct {
        int total, pos;
        const char* caption;
    } cases[] = {
        { 0, 0, "当日成交 1 / 0" },  { 1, 0, "当日成交 1 / 1" },   { 10, 0, "当日成交 1 / 1" },
        { 11, 10, "当日成交 2 / 2" }, { 23, 10, "当日成交 2 / 3" }, { 23, 20, "当日成交 3 / 3" },
    };
    for (const auto& c : cases) {
        grid->m_pos = c.pos;
        EXPECT_EQ(c.caption, grid->getTitle(c.total, "当日成交"));
        // Asking for the caption also stores the total in the grid, so the call is more than a
        // plain read.
        EXPECT_EQ(c.total, grid->m_stockcount);
    }
}

TEST_F(Grid, ARequestClearsRowsSelectionAndTheMarketQueue)
{
    show(6, 5);
    // The engine is shared by the whole process, so an entry is queued here first; otherwise an
    // already empty queue would prove nothing.
    DataEngine::Instance().outbox().requestQueue().emplace_back();
    touch(rowPoint(1), {}, rowPoint(1));
    ASSERT_EQ(1, grid->m_rowidx);
    grid->requestListData(0, 1, 0, 10, 10);
    EXPECT_TRUE(grid->m_rows.empty());
    EXPECT_EQ(-1, grid->m_rowidx);
    EXPECT_TRUE(DataEngine::Instance().outbox().requestQueue().empty());
    host.step();
    // Only the header is left: the fixed column and the two scrolling columns on show.
    EXPECT_TRUE(texts() == (std::vector<std::string> { "名称", "列1", "列2" }));
    // A tap on the empty list reaches no receiver.
    receiver.tapped.clear();
    touch(rowPoint(0), {}, rowPoint(0));
    EXPECT_TRUE(receiver.tapped.empty());
}

TEST_F(Grid, WithoutColumnsOnlyTheHeaderLineIsDrawnAndSwipesDoNothing)
{
    // No fields and no rows: the header's rule is still stroked, and a swipe far beyond the usual
    // threshold must leave the column index at 0.
    show(0, 0);
    EXPECT_TRUE(drawn(Kind::Text).empty());
    EXPECT_EQ(1u, drawn(Kind::StrokePath).size());
    swipeLeft(200);
    EXPECT_EQ(0, grid->m_colindex);
}

} // namespace
