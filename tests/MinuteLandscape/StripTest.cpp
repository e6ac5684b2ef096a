/*
 * Checks the landscape minute chart, above all the strip under the price pane, which shows volume,
 * capital-flow bars, order-count difference or buy and sell lines depending on its mode.
 * chartInMode builds a chart with 120 minutes and selects the mode; a case then fills the engine's
 * series directly, marks the chart for display and reads bars, zero line and texts from a
 * recording. Series and their counts live in the engine and are set separately, so a case has to
 * keep the two in step. Expected positions are worked out from the chart's own pane rectangles.
 */
#include "Graphics/Context.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/CapitalInfoItem.h"
#include "Market/DataProvider/Level2MinBuySellVolItem.h"
#include "Market/View/MinuteFullScreenView.h"
#include "Util/Util.h"
#include "tests/MinuteChart/ChartFixture.h"
#include "tests/Support/Pixels.h"

#include <cmath>

using testing_support::colourWithin;
using gfx::DrawOp;
using gfx::Rect;

namespace {

// The landscape screen's chart: the long side less 5 by the short side less the 38-point bar.
const Rect kFrame { 0, 38, 475, 282 };

// Remembers the rectangle of every drawing pass.
struct WatchedChart : MinuteFullScreenView {
    using MinuteFullScreenView::MinuteFullScreenView;
    std::vector<Rect> passes;
    // Notes the rectangle and then draws as usual, so a case can tell a partial redraw from a full
    // one without changing the picture.
    void drawRect(const Rect& rect) override
    {
        passes.push_back(rect);
        MinuteFullScreenView::drawRect(rect);
    }
};

class StripTest : public ChartTest {
protected:
    // Type 5 makes it a stock, so the price scale comes from the quote: the high is 40 from the
    // close and the low 10, giving 1040 to 960. Mode and redraw come last, once the day is loaded.
    WatchedChart* chartInMode(int mode)
    {
        WatchedChart* chart = makeChart<WatchedChart>(kFrame);
        openSecurity(1, 5);
        sendDynamic(1010, 1040, 990, 1000);
        sendMinutes(1000, day(120));
        chart->setRtVolViewType(mode);
        chart->setNeedsDisplay();
        return chart;
    }
    // The strip band s in window coordinates, and its bars (lines as wide as a minute's step).
    Rect strip(const MinuteFullScreenView& chart) const
    {
        // Adds the chart's offset in the window, since recorded points are in window coordinates,
        // and leaves out the top two points of the pane.
        return { chart.rtVol.x(), kFrame.y() + chart.rtVol.y() + 2, chart.rtVol.width(), chart.rtVol.height() - 2 };
    }
    // The pane less a point on either side, shared by the 241 minutes of the day: 393 / 241 is
    // about 1.63.
    double step(const MinuteFullScreenView& chart) const { return (chart.rtVol.width() - 2) / 241; }
    // Bars are recognised by their line width, which equals the step; that separates them from the
    // thinner grid and cursor lines. Copies are returned because the recording is local.
    std::vector<DrawOp> bars(MinuteFullScreenView* chart)
    {
        std::vector<DrawOp> out;
        gfx::Recording recording = host.record();
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
            if (op->points.size() == 2 && std::fabs(op->lineWidth - step(*chart)) < 1e-4)
                out.push_back(*op);
        return out;
    }
    std::vector<double> zeroLines(MinuteFullScreenView* chart)
    {
        std::vector<double> rows;
        const Rect s = strip(*chart);
        // The grid has a dashed line of its own at the middle of the pane, which would be mistaken
        // for a zero line. A zero line at mid-strip is still found, as the strip starts two points
        // lower and its middle is one point below the grid's.
        const double gridMiddle = kFrame.y() + chart->rtVol.y() + chart->rtVol.height() / 2;
        gfx::Recording recording = host.record();
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
            if (!op->dash.empty() && op->points.size() == 2 && op->points[0].y >= s.y() &&
                op->points[0].y != gridMiddle)
                rows.push_back(op->points[0].y);
        return rows;
    }
    std::vector<std::string> texts(MinuteFullScreenView* chart)
    {
        std::vector<std::string> out;
        gfx::Recording recording = host.record();
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::Text))
            out.push_back(op->text);
        return out;
    }
    static bool shows(const std::vector<std::string>& all, const std::string& text)
    {
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Height of the caption line above the bars; the DDX bars and the buy and sell lines begin
    // beneath it.
    static int th13() { return Util::GetSysFontHeight2(13); }
};

} // namespace

TEST_F(StripTest, DdxBarsAroundAZeroLineSharedByTheirExtremes)
{
    struct Case {
        const char* name;
        std::vector<float> values;
        // With a high of 1 and a low of -2 the share is 2 / (1 + 2). When nothing is negative, or
        // nothing is positive, it is 1 and the line lies at the bottom.
        double zeroShare;  // of the band below the caption line
        bool flat;         // every bar without height
    } cases[] = {
        { "both signs: the positive part takes M / (|hi| + |lo|)", { 0.5f, -0.25f, 1.0f, -2.0f }, 2.0 / 3, false },
        { "no negative value: zero line at the bottom", { 0.5f, 1.0f, 0.0f }, 1, false },
        { "no positive value: bottom, and the bars have no height", { -0.5f, -1.0f }, 1, true },
        { "all zero: bottom, no height, no NaN", { 0, 0, 0 }, 1, true },
    };
    WatchedChart* chart = chartInMode(MinuteFullScreenView::kDDX);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().minddx_ddx = c.values;
        engine().minddx_count = int(c.values.size());
        chart->setNeedsDisplay();
        const Rect s = strip(*chart);
        const double top = s.y() + th13(), bottom = s.maxY();
        // One point up from the computed place, so that a share of 1 still leaves the line inside
        // the strip.
        const double z = (bottom - top) * c.zeroShare + top - 1;
        auto rows = zeroLines(chart);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(rows[0], z, 1e-3);
        auto drawn = bars(chart);
        ASSERT_EQ(drawn.size(), c.values.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            const float v = c.values[i];
            const DrawOp& bar = drawn[i];
            EXPECT_NEAR(bar.points[0].x, s.x() + 1 + i * step(*chart), 1e-4) << i;
            EXPECT_NEAR(bar.points[0].y, z, 1e-3) << i;
            // An all-zero series would divide zero by zero if its extremes were used as they are.
            EXPECT_TRUE(std::isfinite(bar.points[1].y)) << i;
            // Zero counts as a rise for the colour, though its bar has no height and so meets
            // neither direction test below.
            EXPECT_EQ(bar.color, *colour(v >= 0 ? "clrRise" : "clrFall")) << i;
            if (c.flat) {
                EXPECT_NEAR(bar.points[1].y, z, 1e-3) << i;
            } else if (v > 0) {
                EXPECT_LT(bar.points[1].y, z - 1) << i;
            } else if (v < 0) {
                EXPECT_GT(bar.points[1].y, z) << i;
            }
        }
        if (!c.flat) {
            // Each side reaches its own extreme.
            EXPECT_NEAR(drawn[c.values.size() == 4 ? 2 : 1].points[1].y, top, 1) << "largest positive";
            // The largest positive value is at index 2 in the four-value case and at index 1 in
            // the three-value one. The two signs are scaled apart: 1 reaches the top and -2 the
            // bottom.
            if (c.values.size() == 4) {
                EXPECT_NEAR(drawn[3].points[1].y, bottom - 1, 1) << "largest negative";
            }
        }
    }
}

TEST_F(StripTest, OrderCountDifferenceLeavesRoomOnBothSides)
{
    struct Case {
        const char* name;
        std::vector<int32_t> values;
        double zeroShare;  // of the band height, plus one point
    } cases[] = {
        { "both signs", { 5, -10, 3 }, 5.0 / 15 },
        { "positive only: still room below", { 5, 10 }, 10.0 / 15 },
        { "all zero: mid-height", { 0, 0 }, -1 },
        { "none: only the zero line", {}, 9999.0 / 19998 },
    };
    WatchedChart* chart = chartInMode(MinuteFullScreenView::kVolDiff);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().mindiffer_value = c.values;
        engine().mindiffer_count = int(c.values.size());
        chart->setNeedsDisplay();
        const Rect s = strip(*chart);
        // A negative share marks the all-zero series, whose line is at exact mid-height without
        // the extra point that the other cases add.
        const double z = c.zeroShare < 0 ? s.y() + s.height() * 0.5 : s.y() + s.height() * c.zeroShare + 1;
        auto rows = zeroLines(chart);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(rows[0], z, 1e-6);
        auto drawn = bars(chart);
        ASSERT_EQ(drawn.size(), c.values.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            const int32_t v = c.values[i];
            EXPECT_EQ(drawn[i].color, *colour(v >= 0 ? "clrRise" : "clrFall")) << i;
            if (v > 0) {
                EXPECT_LT(drawn[i].points[1].y, z) << i;
            } else if (v < 0) {
                EXPECT_GT(drawn[i].points[1].y, z) << i;
            }
        }
    }
}

TEST_F(StripTest, BuyAndSellLinesStopAtTheDaysMinutes)
{
    WatchedChart* chart = chartInMode(MinuteFullScreenView::kBuySellVol);
    // 300 records for a day of 241 minutes: the lines have to stop at the day's end, although the
    // series goes on.
    for (int i = 0; i < 300; ++i) {
        Level2MinBuySellVolItem item;
        item.numbuy = 1000 + i;
        item.numsell = 20000 - i;
        engine().level2minbuysellvollist.push_back(item);
    }
    chart->setNeedsDisplay();
    gfx::Recording recording = host.record();
    std::vector<const DrawOp*> lines;
    // Grid, bars and cursor lines have two points, so longer paths are the curves, in drawing
    // order: average, price, buy, sell.
    for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
        if (op->points.size() > 2)
            lines.push_back(op);
    ASSERT_EQ(lines.size(), 4u) << "average, price, buy, sell";
    const DrawOp& buy = *lines[2];
    const DrawOp& sell = *lines[3];
    EXPECT_EQ(buy.points.size(), 241u);
    EXPECT_EQ(sell.points.size(), 241u);
    EXPECT_EQ(buy.color, *colour("clrRise"));
    EXPECT_EQ(sell.color, *colour("clrFall"));
    EXPECT_FALSE(buy.antialias);
    const Rect s = strip(*chart);
    // Sell volumes fall from 20000, so the first is the largest of both series, and it sets the
    // scale that buy and sell share.
    EXPECT_NEAR(sell.points[0].y, s.y() + th13(), 1) << "the largest volume at the top of the scale";
    EXPECT_NEAR(buy.points[240].x, s.x() + 1 + 240 * step(*chart), 1e-4);
    // Without a cursor panel the texts show the last minute.
    EXPECT_NE(recording.findText("总买 1299"), nullptr);
    // The captions use record 299, past the end of the lines: 1000 + 299 is 1299, and 20000 - 299
    // is 19701, shortened to 1.97 of ten thousand.
    EXPECT_NE(recording.findText("总卖 1.97万"), nullptr);
}

TEST_F(StripTest, CaptionsFollowTheCursorOnceItWasPlaced)
{
    WatchedChart* chart = chartInMode(MinuteFullScreenView::kDDX);
    engine().minddx_ddx = { 0.25f, -0.5f, 1.125f };
    engine().minddx_count = 3;
    engine().mindiffer_value = { 4, -7, 12 };
    engine().mindiffer_count = 3;
    struct Case {
        const char* name;
        int selindex;
        bool capital;
        // The word capital in total stands for the text of the capital-flow record and is replaced
        // further down; an empty text means nothing is expected.
        std::string ddx, total, diff;
    } cases[] = {
        { "no cursor yet, no capital flow", -1, false, "DDX:0.000", "", "" },
        { "no cursor yet: the day's capital-flow figures", -1, true, "DDX:0.000", "capital", "单数差:-56" },
        { "cursor on minute 2", 2, true, "DDX:1.125", "0.875", "单数差:12" },
        { "cursor past the series", 3, true, "DDX:0.000", "capital", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().capitalinfoitem.reset();
        if (c.capital) {
            engine().capitalinfoitem = std::make_unique<CapitalInfoItem>();
            engine().capitalinfoitem->ddx = 1234;
            engine().capitalinfoitem->dc = -56;
        }
        // Set directly, without a touch, because the captions depend on the index and not on a
        // visible panel.
        chart->selindex = c.selindex;
        EXPECT_EQ(chart->getMinDDX(), c.ddx);
        EXPECT_EQ(chart->getVolDiff(), c.diff);
        chart->setRtVolViewType(MinuteFullScreenView::kDDX);
        chart->setNeedsDisplay();
        auto shown = texts(chart);
        EXPECT_TRUE(shows(shown, c.ddx));
        EXPECT_TRUE(shows(shown, "累积:"));
        const std::string total = c.total == "capital" ? engine().capitalinfoitem->getDDXString() : c.total;
        if (!total.empty()) {
            EXPECT_TRUE(shows(shown, total)) << total;
        }
        chart->setRtVolViewType(MinuteFullScreenView::kVolDiff);
        chart->setNeedsDisplay();
        if (!c.diff.empty()) {
            EXPECT_TRUE(shows(texts(chart), c.diff));
        }
    }
}

TEST_F(StripTest, LabelColumnAndVolumeLabelsOnlyInVolumeMode)
{
    WatchedChart* chart = chartInMode(MinuteFullScreenView::kVolume);
    // The 80-point label column takes its width from the panes, 475 - 80 = 395. The panes share
    // 282 - 5 = 277 points of height in the ratio 0.7 to 0.3.
    EXPECT_EQ(chart->rtLeftText, (Rect { 0, 0, 80, 282 - 19 - 5 }));
    EXPECT_EQ(chart->rtMin, (Rect { 80, 0, 395, 0.7 * 277 }));
    EXPECT_EQ(chart->rtVol, (Rect { 80, 0.7 * 277, 395, 0.3 * 277 }));
    gfx::Recording recording = host.record();
    auto labels = opsOf(recording, chart, DrawOp::Kind::Text);
    ASSERT_EQ(labels.size(), 7u);
    for (const DrawOp* label : labels) {
        EXPECT_EQ(label->alignment, gfx::TextAlignment::Right) << label->text;
        EXPECT_EQ(label->rect.x(), 0) << label->text;
        EXPECT_EQ(label->rect.width(), 77) << label->text;
    }
    // Minutes of this day climb to 10.49, but a stock's scale follows the quote, whose high is
    // 10.40.
    EXPECT_EQ(labels[0]->text, "10.40") << "no widening to the day's high";
    EXPECT_EQ(labels[5]->text, "100");
    for (int mode : { 1, 2, 3 }) {
        chart->setRtVolViewType(mode);
        chart->setNeedsDisplay();
        // Whole texts are compared, so the price label 10.00 cannot pass for the volume label of
        // 100 lots.
        EXPECT_FALSE(shows(texts(chart), "100")) << mode;
    }
}

TEST_F(StripTest, PanelCoversTheLabelColumnWhereverTheCursorIs)
{
    WatchedChart* chart = chartInMode(MinuteFullScreenView::kVolume);
    host.tap({ 150, 38 + 50 });
    ASSERT_NE(chart->m_floatpanel, nullptr);
    // One point wider than the label column and exactly as high as the price pane, so it hides the
    // price labels and leaves the strip readable. A second tap further left does not move it.
    EXPECT_EQ(chart->m_floatpanel->frame(), (Rect { 0, 0, 81, 0.7 * 277 }));
    host.tap({ 100, 38 + 50 });
    EXPECT_EQ(chart->m_floatpanel->frame(), (Rect { 0, 0, 81, 0.7 * 277 }));
    EXPECT_FALSE(chart->m_floatpanel->isHidden());
}

TEST_F(StripTest, Level2AnswerRedrawsOnlyTheStripBand)
{
    WatchedChart* chart = chartInMode(MinuteFullScreenView::kDDX);
    host.step();
    // The first full drawing has to be over and forgotten before the notification, or it would be
    // counted as a pass.
    chart->passes.clear();
    chart->setUserInteractionEnabled(false);
    engine().observer.fireLevel2MinDDX();
    host.step();
    ASSERT_EQ(chart->passes.size(), 1u);
    const Rect band = chart->passes[0];
    EXPECT_EQ(band.x(), 0);
    EXPECT_EQ(band.width(), 475);
    EXPECT_NEAR(band.y(), chart->rtVol.y(), 1e-9);
    // The band runs from the top of the strip to the lower edge of the chart, 193.9 + 88.1 = 282,
    // and over the full width, so the label column beside the strip is repainted as well. Passes
    // are in the chart's own coordinates, hence no offset of 38.
    EXPECT_NEAR(band.height(), chart->rtVol.height() + 5, 1e-9);
    EXPECT_TRUE(chart->isUserInteractionEnabled());
}

TEST_F(StripTest, ClearViewDataReleasesEveryRecordOfTheChart)
{
    WatchedChart* chart = chartInMode(MinuteFullScreenView::kDDX);
    engine().minddx_ddx = { 1 };
    engine().minddx_count = 1;
    engine().mindiffer_value = { 1 };
    engine().mindiffer_count = 1;
    engine().level2minbuysellvollist.resize(3);
    chart->clearViewData();
    EXPECT_FALSE(engine().securitystaticlist);
    EXPECT_FALSE(engine().stk_minute);
    EXPECT_TRUE(engine().minddx_ddx.empty());
    // Vector and count have to be cleared together: a count left behind would promise values that
    // the vector no longer holds.
    EXPECT_EQ(engine().minddx_count, 0);
    EXPECT_TRUE(engine().mindiffer_value.empty());
    EXPECT_EQ(engine().mindiffer_count, 0);
    EXPECT_TRUE(engine().level2minbuysellvollist.empty());
    // Draws once more with the records gone, which has to work without static data, minutes or
    // strip series.
    host.step();
}

TEST_F(StripTest, LandscapeChartInDdxModeRendersItsZeroLine)
{
    // Widens the window to landscape size before the chart is made, so the whole 475 by 282 frame
    // lies within the picture.
    host.window().setFrame({ 0, 0, 480, 320 });
    WatchedChart* chart = chartInMode(MinuteFullScreenView::kDDX);
    for (int i = 0; i < 120; ++i)
        engine().minddx_ddx.push_back(float(std::sin(i / 9.0) * (i % 7 + 1) * 0.1 - 0.2));
    engine().minddx_count = 120;
    ASSERT_TRUE(host.renderPNG("minute_landscape_ddx.png", 2));
    // lo starts at 0 so that it can only become negative, while hi starts far below any value of
    // the series.
    float hi = -9999, lo = 0;
    for (float v : engine().minddx_ddx) {
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    const Rect s = strip(*chart);
    const double top = s.y() + th13();
    // The same rule as for the short series: the larger extreme over the sum of both, measured
    // beneath the caption line and moved up one point.
    const double z = (s.maxY() - top) * std::max(hi, -lo) / (hi - lo) + top - 1;
    auto shot = host.window().snapshot(2);
    const gfx::Color border = *colour("clrBorder");
    // Past the last minute the dashed zero line shows on its own: 2 points on, 3 off.
    int onRow = 0;
    // Minute 119 ends near x = 275, so from 300 to 320 no bar covers the line. Pixels are twice
    // the points.
    for (int x = 2 * 300; x < 2 * 320; ++x)
        for (int y = int(2 * z) - 1; y <= int(2 * z) + 1; ++y)
            if (colourWithin(shot->pixel(x, y), border, 0.01)) {
                ++onRow;
                break;
            }
    // Twenty points hold four dash periods of five, with two points drawn in each: 8 points or 16
    // pixels. The limits allow for where the pattern starts and for soft dash ends.
    EXPECT_GE(onRow, 12);
    EXPECT_LE(onRow, 20);
    EXPECT_TRUE(colourWithin(shot->pixel(2 * 310, int(2 * z) - 8), *colour("clrBK"), 0.01)) << "nothing above the line there";
}
