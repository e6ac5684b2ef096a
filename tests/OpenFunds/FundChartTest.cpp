/*
 * Checks the open-fund trend chart by the operations it draws and by its reaction to touches. A
 * test opens a fund, feeds days of date, net value and cumulative value, and then reads the
 * chart's fields or a recording of its frame. Values are whole numbers of ten-thousandths, so
 * 10250 is shown as 1.0250. The expected positions leave 64 points at the left for labels, 1 at
 * the right and one text height at the bottom for dates. Lines and touches divide the remaining
 * width differently: by n when drawing, by n - 1 when finding the touched day.
 */
#include "OpenFundFixture.h"

#include "Market/CustomClasses/FloatPanel.h"
#include "tests/Support/DrawnOps.h"
#include "Util/ColorConstant.h"
#include "Util/Util.h"

#include <cmath>

using testing_support::opsOf;

// Recorded operations are in window coordinates while touches are given relative to the chart, so
// the helpers convert between the two through chartInWindow().
class FundChartTest : public OpenFundTest {
protected:
    OpenFundMinuteView& chart() { return *fundScreen().minuteView; }
    // A null target view makes the conversion go to the window.
    gfx::Rect chartInWindow() { return chart().convertRectTo(chart().bounds(), nullptr); }
    // The chart's own drawing of the current frame.
    gfx::Recording frame()
    {
        // Marks the chart for redrawing first, so that the recording reflects the data just fed.
        chart().setNeedsDisplay();
        return host.record();
    }
    // Keeps the drawing order, on which the tests rely: five scale labels from top to bottom, then
    // the first and the last date.
    std::vector<std::string> chartTexts(const gfx::Recording& recording)
    {
        std::vector<std::string> out;
        for (const gfx::DrawOp* op : opsOf(recording, &chart(), gfx::DrawOp::Kind::Text))
            out.push_back(op->text);
        return out;
    }
    // Takes a point relative to the chart's corner and presses and lifts there without moving;
    // whatever a test sees afterwards is the state after the lift.
    void touch(double x, double y)
    {
        const gfx::Rect c = chartInWindow();
        host.touchDown({ c.x() + x, c.y() + y });
        host.touchUp({ c.x() + x, c.y() + y });
        host.step();
    }
};

TEST_F(FundChartTest, ScaleRunsFromTheLargestCumulativeToTheSmallestNetValue)
{
    // The top comes from the cumulative line, the bottom from the net value, a day without
    // values is skipped; 2 decimals in the fund, always 4 on the scale.
    openFund(0, 30, 0);
    feedInfo("OF000100", "基金1", 2);
    feedTrend({ { 20260105, 10000, 15000 }, { 20260106, 0, 0 }, { 20260107, 9000, 14000 }, { 20260108, 9500, 16000 } });
    EXPECT_EQ(chart().prciemaxvalue, 16000);
    // Had the day of zeros been counted, the minimum would be 0 instead of 9000.
    EXPECT_EQ(chart().priceminvalue, 9000);
    const gfx::Recording recording = frame();
    const std::vector<std::string> texts = chartTexts(recording);
    // The range of 16000 - 9000 splits into quarters of 1750: 16000, 14250, 12500, 10750, 9000.
    // The dates are those of the first and last day fed.
    EXPECT_EQ(texts, (std::vector<std::string> { "1.6000", "1.4250", "1.2500", "1.0750", "0.9000", "20260105", "20260108" }));

    // Label tops: the chart's top, the quarter rows less half a text height, the bottom less one.
    const gfx::Rect c = chartInWindow();
    // The text height is taken off before dividing by four, since the date row is not part of the
    // scale.
    const double F = Util::GetSysFontHeight(), q = (c.height() - F) / 4;
    const std::vector<const gfx::DrawOp*> ops = opsOf(recording, &chart(), gfx::DrawOp::Kind::Text);
    // Fatal, because the loop and the lines after it index the seven operations directly.
    ASSERT_EQ(ops.size(), 7u);
    // The middle labels are centred on their grid lines. The last one sits two text heights above
    // the chart's bottom: one for the date row, one for itself.
    const double tops[] = { c.y(), c.y() + q - std::floor(F / 2), c.y() + 2 * q - std::floor(F / 2),
                            c.y() + 3 * q - std::floor(F / 2), c.y() + c.height() - F - F };
    for (int i = 0; i < 5; ++i) {
        // One text height of tolerance: this checks which row a label belongs to, not its exact
        // pixel.
        EXPECT_LE(std::abs(ops[size_t(i)]->rect.y() - tops[i]), F) << i;
        EXPECT_LE(ops[size_t(i)]->rect.maxX(), c.x() + 64 + 1) << "in the label column";
        EXPECT_EQ(ops[size_t(i)]->alignment, gfx::TextAlignment::Right);
    }
    EXPECT_EQ(ops[5]->alignment, gfx::TextAlignment::Left);
    EXPECT_EQ(ops[6]->alignment, gfx::TextAlignment::Right);
    EXPECT_GE(ops[5]->rect.y(), c.maxY() - F - 1) << "the dates under the chart";
}

TEST_F(FundChartTest, LinesStepByAnNthOfTheWidthTheNetValueTwoPointsInside)
{
    openFund(0, 30, 0);
    // The extremes on the first day; the last day's cumulative value lies below the scale.
    feedTrend({ { 20260105, 9000, 13000 }, { 20260106, 10000, 12000 }, { 20260107, 9500, 11000 }, { 20260108, 9800, 8500 } });
    const gfx::Recording recording = frame();
    // The two value lines are told from grid strokes by their width of 1.2. Their order matters,
    // as the cumulative line is drawn first.
    std::vector<const gfx::DrawOp*> curves;
    for (const gfx::DrawOp* op : opsOf(recording, &chart(), gfx::DrawOp::Kind::StrokePath))
        if (std::abs(op->lineWidth - 1.2) < 1e-6)
            curves.push_back(op);
    ASSERT_EQ(curves.size(), 2u) << "cumulative, then net value";

    const gfx::Rect c = chartInWindow();
    const double left = c.x() + 64, width = c.width() - 64 - 1, top = c.y(), bottom = c.maxY() - Util::GetSysFontHeight();
    const gfx::DrawOp& cumulative = *curves[0];
    const gfx::DrawOp& net = *curves[1];
    EXPECT_EQ(cumulative.color, *ColorConstant::Instance().getColorWith("clrPriceAve"));
    EXPECT_EQ(net.color, *ColorConstant::Instance().getColorWith("clrPriceLine"));
    ASSERT_FALSE(cumulative.points.empty());
    EXPECT_DOUBLE_EQ(cumulative.points.front().x, left);
    // Four days make steps of width / 4 from the left edge, so the fourth day stands at 3 * width
    // / 4.
    EXPECT_DOUBLE_EQ(cumulative.points.back().x, left + 3 * width / 4) << "one step short of the right edge";
    EXPECT_DOUBLE_EQ(net.points.back().x, left + 3 * width / 4);
    EXPECT_DOUBLE_EQ(cumulative.points.front().y, top) << "the largest cumulative value at the top";
    EXPECT_DOUBLE_EQ(net.points.front().y, bottom - 2) << "the smallest net value 2 points inside";
    // The scale runs from 13000 to 9000, so 8500 would fall 4500 / 4000 = 1.125 heights down; it
    // is held 1 point under the bottom instead.
    EXPECT_DOUBLE_EQ(cumulative.points.back().y, bottom + 1) << "a cumulative value below the scale";
}

TEST_F(FundChartTest, TouchesMapAcrossTheWidthAndTheCursorStays)
{
    struct Case {
        int points;
        double x;  // within the chart rectangle
        int index;
    };
    openFund(0, 30, 0);
    const double width = chart().bounds().width() - 64 - 1;
    // With 5 points a step is width / 4 and the index rounds down: one point before the first step
    // is still day 0, one point after it is day 1. A single point has no step at all, and a touch
    // near the right edge still finds it.
    const Case cases[] = {
        { 0, 10, -1 },  // no point: no cursor
        { 1, width - 5, 0 },
        { 5, 0, 0 },
        { 5, width / 4 - 1, 0 },
        { 5, width / 4 + 1, 1 },  // a step of width / (n - 1)
        { 5, width, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points at " << c.x);
        feedTrend(trend(c.points));
        chart().reset();
        touch(64 + c.x, 50);
        EXPECT_EQ(chart().selindex, c.index);
        // The panel pointer may be null as long as no cursor has been shown, hence the test before
        // isHidden().
        FloatPanelFund* panel = chart().m_floatpanel;
        EXPECT_EQ(panel && !panel->isHidden(), c.index >= 0) << "the panel stays after the lift";
    }

    // The panel shows the touched day; a touch on the labels or the dates hides it.
    feedTrend({ { 20260105, 10000, 12000 }, { 20260106, 10250, 12345 } });
    touch(64 + width, 50);
    FloatPanelFund& panel = *chart().m_floatpanel;
    ASSERT_EQ(panel.itemCount(), 3u);
    const std::pair<const char*, const char*> rows[] = { { "日期", "20260106" }, { "净值", "1.0250" }, { "累计", "1.2345" } };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel.itemAt(i)->title, rows[i].first);
        EXPECT_EQ(panel.itemAt(i)->value, rows[i].second);
    }
    EXPECT_EQ(panel.itemAt(2)->clr, ColorConstant::Instance().getColorWith("clrPriceAve"));
    // The panel covers the upper half of the label column: 64 wide, and half the height without
    // the date row, plus 1.
    EXPECT_EQ(panel.frame(), (gfx::Rect { 0, 0, 64, (chart().bounds().height() - Util::GetSysFontHeight()) * 0.5 + 1 }));
    touch(20, 50);
    EXPECT_EQ(chart().selindex, -1);
    EXPECT_TRUE(panel.isHidden());
    touch(64 + 10, chart().bounds().height() - 5);
    EXPECT_EQ(chart().selindex, -1) << "the date row";
}

// The cursor stays after the lift: a trend answered again (a refresh, the program active again)
// under it shows that trend's point there, or no cursor when the trend no longer reaches it.
TEST_F(FundChartTest, ATrendAnsweredUnderTheCursorShowsWhatTheChartHoldsThen)
{
    openFund(0, 30, 250);
    const double width = chart().bounds().width() - 64 - 1;
    // Counts the strokes in the cursor's colour, so a leftover or doubled line shows as well as a
    // missing one.
    auto cursorLines = [this] {
        const gfx::Recording recording = frame();
        int n = 0;
        for (const gfx::DrawOp* op : opsOf(recording, &chart(), gfx::DrawOp::Kind::StrokePath))
            n += op->color == *ColorConstant::Instance().getColorWith("clrCursor");
        return n;
    };
    // With 250 days a step is width / 249. Aiming at 10.5 steps lands between two days, clear of
    // rounding, and gives index 10, which is 20260111 as the days start at 20260101.
    touch(64 + width * 10.5 / 249, 50);
    ASSERT_EQ(chart().selindex, 10);
    FloatPanelFund& panel = *chart().m_floatpanel;
    ASSERT_EQ(panel.itemAt(0)->value, "20260111");
    std::vector<Point> later = trend(250);
    for (Point& p : later)
        p.date += 1;
    feedTrend(later);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.itemAt(0)->value, "20260112") << "the day now at the cursor";
    EXPECT_EQ(cursorLines(), 1);

    // Half a point past the last day, inside the 1 point left free at the right. A step is wider
    // than that, so the index is still 249.
    touch(64 + width + 0.5, 50);
    ASSERT_EQ(chart().selindex, 249);
    feedTrend(trend(200));
    EXPECT_TRUE(panel.isHidden()) << "no point 249 in a trend of 200";
    EXPECT_EQ(cursorLines(), 0);
}

TEST_F(FundChartTest, OnlyTheGridWithoutInformationOrPoints)
{
    openFund(0, 30, 1);
    EXPECT_FALSE(chartTexts(frame()).empty());
    // A single day is enough for a scale, but the two dates appear only with more than one.
    EXPECT_EQ(chartTexts(frame()).size(), 5u) << "one point: labels, no dates";

    for (bool withInfo : { false, true }) {
        SCOPED_TRACE(withInfo);
        if (withInfo)
            feedTrend({});
        else
            engine().openfund_static.reset();
        const gfx::Recording recording = frame();
        EXPECT_TRUE(chartTexts(recording).empty());
        // Outline, the 2-point middle line, two dashed quarters, bottom and two verticals.
        const std::vector<const gfx::DrawOp*> strokes = opsOf(recording, &chart(), gfx::DrawOp::Kind::StrokePath);
        int dashed = 0, thick = 0;
        for (const gfx::DrawOp* op : strokes) {
            // Each comparison adds 0 or 1, so these are counts of the dashed and of the 2-point
            // strokes.
            dashed += !op->dash.empty();
            thick += op->lineWidth == 2;
        }
        EXPECT_EQ(dashed, 2);
        EXPECT_EQ(thick, 1);
        for (const gfx::DrawOp* op : strokes)
            EXPECT_NE(op->lineWidth, 1.2) << "no line";
    }
}
