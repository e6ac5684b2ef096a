/*
 * Checks lists that paint their own rows, the scroll container around them and the previous/next
 * button pair. NumberList supplies a count, an extent and numbered texts; the base class adds the
 * grid, the selection and the empty state the tests look for. A test shows a view, taps or drags
 * through the host, then records the drawing and reads its operations. The operation pointers lead
 * into the recording held by the fixture, so each new recording replaces what earlier pointers
 * referred to.
 */
#include "Market/CustomClasses/PreNextBtn.h"
#include "Market/CustomClasses/PreNextBtnEvent.h"
#include "Market/CustomClasses/ScrollListView.h"
#include "Market/CustomClasses/ScrollView.h"
#include "UI/Button.h"
#include "Util/Gdip.h"
#include "tests/Widgets/WidgetFixture.h"

using gfx::DrawOp;
using gfx::Point;
using gfx::Rect;

namespace {

constexpr double R = 19;  // the list font's row height
const gfx::Color kWhite = gfx::Color::whiteColor();

// A list of numbered entries, one text per row in the first column.
class NumberList : public ScrollListView {
public:
    NumberList(const Rect& frame, int entries, double width)
        : ScrollListView(frame, nullptr), m_entries(entries), m_width(width) {}

    int entries() { return getDataCount(); }

protected:
    // The header counts as one row: 3 entries give (3 + 1) * 19 = 76, the height the container
    // test expects the list to shrink to.
    Rect getRealRect() override { return { 0, 0, m_width, (m_entries + 1) * R }; }
    int getDataCount() override { return m_entries; }
    // Non-null even with zero entries, so the case without entries is told by the count and the
    // extent, not by a missing data pointer.
    const void* getData() override { return this; }
    void drawHeadr(gfx::Context*, const Rect& r) override
    {
        Gdip::drawStringInRect2(false, 14, true, "序号", { r.x(), r.y(), 50, R }, gfx::TextAlignment::Left, &kWhite);
    }
    void drawData(gfx::Context*, const Rect& r) override
    {
        // Entry i lies one row below its index because of the header: entry 1 starts at 2 * 19 =
        // 38.
        for (int i = 0; i < m_entries; ++i)
            Gdip::drawStringInRect2(false, 14, true, std::to_string(i), { r.x(), r.y() + (i + 1) * R, 50, R },
                                    gfx::TextAlignment::Left, &kWhite);
    }

private:
    int m_entries;
    double m_width;
};

// Keeps the calls in order, so a test can tell both which button was reported and how often. It
// must outlive its attachment to the pair.
struct StepLog : PreNextBtnEvent {
    std::vector<std::string> steps;
    void preoperation() override { steps.push_back("previous"); }
    void nextoperation() override { steps.push_back("next"); }
};

class PaintedListTest : public WidgetTest {
protected:
    NumberList* makeList(int entries, double width, double height = 200)
    {
        return show(std::make_unique<NumberList>(Rect { 0, 0, width, height }, entries, width));
    }
    std::vector<const DrawOp*> ops(const ui::View* view, DrawOp::Kind kind)
    {
        // Stored in the member rather than a local, because the returned pointers refer to it
        // after this call ends.
        recording = host.record();
        return opsOf(recording, view, kind);
    }

    gfx::Recording recording;
};

} // namespace

TEST_F(PaintedListTest, GridIsRuledWithSolidEdgesAndDashedEntryLines)
{
    struct Case {
        int entries;
        double width;
        std::vector<double> rows;  // y of each horizontal line
        std::vector<double> columns;
    };
    // Lines sit at 19 * i + 1 except the bottom one, which lies on the full height: 3 entries give
    // 1, 20, 39, 58 and then 76. Columns step by a sixth of the width rounded down, 320 / 6 to 53
    // and 200 / 6 to 33, and the last stands at width - 1.
    const Case cases[] {
        { 3, 320, { 1, 20, 39, 58, 76 }, { 0, 53, 106, 159, 212, 265, 319 } },
        { 1, 200, { 1, 20, 38 }, { 0, 33, 66, 99, 132, 165, 199 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        NumberList* list = makeList(c.entries, c.width);
        std::vector<double> rows, columns;
        std::vector<bool> dashed;
        for (const DrawOp* line : ops(list, DrawOp::Kind::StrokePath)) {
            ASSERT_EQ(line->points.size(), 2u);
            EXPECT_EQ(line->color, colour("clrBorder"));
            EXPECT_EQ(line->lineWidth, 1);
            // Equal y values mark a horizontal line. Its dash state is stored at the same index as
            // its y, which the loop over dashed relies on.
            if (line->points[0].y == line->points[1].y) {
                rows.push_back(line->points[0].y);
                dashed.push_back(!line->dash.empty());
                EXPECT_EQ(line->points[1].x - line->points[0].x, c.width);
            } else {
                columns.push_back(line->points[0].x);
                EXPECT_EQ(line->points[0].y, 0);
                EXPECT_EQ(line->points[1].y, (c.entries + 1) * R);
            }
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(columns, c.columns);
        // Above and below the header and the bottom line solid, the lines between entries dashed.
        for (size_t i = 0; i < dashed.size(); ++i)
            EXPECT_EQ(dashed[i], i >= 2 && i + 1 < dashed.size()) << "line " << i;
        list->removeFromSuperview();
    }
}

TEST_F(PaintedListTest, LiftedFingerSelectsTheEntryUnderIt)
{
    NumberList* list = makeList(3, 320);
    struct Case {
        double y;
        int selected;
    };
    // The taps share one list, so a -1 also shows that the earlier selection was dropped. 2.5 rows
    // is y 47.5, inside 38 to 57, hence entry 1; y 19 exactly still counts as header; 4.5 rows is
    // 85.5, past the end at 76.
    const Case taps[] {
        { 2.5 * R, 1 },
        { R, -1 },        // the header clears it
        { 1.2 * R, 0 },
        { 4.5 * R, -1 },  // below the last entry: nothing there to select
        { 3.9 * R, 2 },
    };
    for (const Case& c : taps) {
        host.tap(Point { 100, c.y });
        EXPECT_EQ(list->selindex, c.selected) << "y " << c.y;
    }
}

TEST_F(PaintedListTest, HighlightLiesUnderTheEntriesTexts)
{
    NumberList* list = makeList(3, 320);
    host.tap(Point { 100, 2.5 * R });
    host.step();
    recording = host.record();
    const auto fills = opsOf(recording, list, DrawOp::Kind::FillRect);
    const DrawOp* bar = nullptr;
    for (const DrawOp* fill : fills)
        if (fill->color == colour("clrBkSel"))
            bar = fill;
    ASSERT_NE(bar, nullptr);
    // Entry 1 fills 38 to 57; the bar runs from 39 to 56, leaving one point free at either edge
    // for the grid lines.
    EXPECT_EQ(bar->rect, (Rect { 0, R + R + 1, 320, R - 2 }));
    const DrawOp* entry = recording.findText("1");
    ASSERT_NE(entry, nullptr);
    // Comparing addresses works as a comparison of paint order because both operations belong to
    // the same recording.
    EXPECT_LT(bar, entry) << "the bar is painted before the entries";
    EXPECT_GT(bar, recording.findText("序号"));

    host.tap(Point { 100, 5 });
    host.step();
    recording = host.record();
    for (const DrawOp* fill : opsOf(recording, list, DrawOp::Kind::FillRect))
        EXPECT_NE(fill->color, colour("clrBkSel"));
}

// Covers two kinds of empty: a list flagged as having no data while it still counts 3 entries,
// which paints a note, and a list of zero entries without the flag, which paints no text at all,
// not even the header.
TEST_F(PaintedListTest, EmptyListsPaintNoGrid)
{
    NumberList* answeredEmpty = makeList(3, 320);
    answeredEmpty->isnodata = true;
    // The flag is a plain field here, so the repaint is requested separately.
    answeredEmpty->setNeedsDisplay();
    host.step();
    EXPECT_TRUE(ops(answeredEmpty, DrawOp::Kind::StrokePath).empty());
    const DrawOp* note = recording.findText("暂无数据!");
    ASSERT_NE(note, nullptr);
    EXPECT_LT(note->rect.y(), R);
    answeredEmpty->removeFromSuperview();

    NumberList* noEntries = makeList(0, 320);
    EXPECT_TRUE(ops(noEntries, DrawOp::Kind::StrokePath).empty());
    EXPECT_TRUE(opsOf(recording, noEntries, DrawOp::Kind::Text).empty());
}

TEST_F(PaintedListTest, ContainerFollowsTheSizeTheListReports)
{
    auto container = std::make_unique<ScrollView>(Rect { 0, 0, 320, 300 });
    ScrollView* box = show(std::move(container));
    EXPECT_TRUE(box->scrollsToTop());
    EXPECT_EQ(box->indicatorStyle(), ui::ScrollIndicatorStyle::White);
    NumberList* list = box->addView(std::make_unique<NumberList>(Rect { 0, 0, 320, 500 }, 3, 320));
    // Until the list reports its extent, the content takes the size of the frame it was added
    // with.
    EXPECT_EQ(box->contentSize(), (gfx::Size { 320, 500 }));
    host.step();
    // Four rows of 19: shorter than the container, which then has nothing to scroll.
    EXPECT_EQ(list->frame(), (Rect { 0, 0, 320, 76 }));
    EXPECT_EQ(box->contentSize(), (gfx::Size { 320, 76 }));
    host.drag({ 160, 250 }, { 160, 50 });
    host.step(2);
    EXPECT_EQ(box->contentOffset(), (Point { 0, 0 }));

    // A longer content lets it scroll to the bottom.
    box->onReSize({ 40, 40, 320, 900 });
    // Only the size counts for the content; the origin 40, 40 leaves it at 320 by 900. With a
    // container 300 high there is now something to scroll.
    EXPECT_EQ(box->contentSize(), (gfx::Size { 320, 900 }));
    host.drag({ 160, 250 }, { 160, 50 }, 0.5);
    host.step(3);
    EXPECT_GT(box->contentOffset().y, 0);
}

TEST_F(PaintedListTest, PreviousAndNextSplitThePairAndReachTheReceiver)
{
    PreNextBtn* pair = show(std::make_unique<PreNextBtn>(Rect { 100, 0, 120, 30 }));
    // The halves are in the pair's own coordinates, so its x of 100 does not appear: 120 wide
    // gives 0 to 60 and 60 to 120.
    EXPECT_EQ(pair->prebtn->frame(), (Rect { 0, 0, 60, 30 }));
    EXPECT_EQ(pair->nextbtn->frame(), (Rect { 60, 0, 60, 30 }));
    EXPECT_EQ(pair->prebtn->title(), "上一条");
    EXPECT_EQ(pair->nextbtn->title(), "下一条");
    EXPECT_EQ(pair->prebtn->buttonType(), ui::ButtonType::RoundedRect);
    EXPECT_TRUE(pair->backgroundColor().isClear());

    host.tap(pair->nextbtn);  // no receiver yet: nothing happens
    StepLog log;
    pair->attachEvent(&log);
    host.tap(pair->nextbtn);
    host.tap(pair->prebtn);
    host.tap(pair->prebtn);
    EXPECT_EQ(log.steps, (std::vector<std::string> { "next", "previous", "previous" }));
    // The log is destroyed at the end of this test while the pair is still held by the host, so it
    // is detached first.
    pair->attachEvent(nullptr);
}
