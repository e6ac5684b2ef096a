/*
 * Loads bars into the engine, draws a portrait K-line chart and checks its indicator pane: scale
 * labels, bars, lines, ticks, the explanation text and the line of text under the chart. A test
 * fills the series through hold(), picks an indicator code through paint() and gets back the
 * recorded draw operations, which the filters sort by place, kind and colour. Expected rows are
 * worked out by hand or with Util::mappingAsixYValue, and one test also reads pixels from a
 * snapshot. The engine and the chart are shared by the cases of a table, so offset, pitch and
 * cursor carry over from one case to the next unless set again. Values written straight into an
 * indicator's series have to come after hold(), which sends new bars.
 */
#include "Graphics/Context.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/BSItem.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Market/Tech/CVolume.h"
#include "Market/Tech/KLineIndicators.h"
#include "Util/Util.h"
#include "Market/View/KLineCodes.h"
#include "KLineFixture.h"
#include "tests/Support/Pixels.h"

#include <cmath>
#include <functional>

using testing_support::colourWithin;
using gfx::DrawOp;

namespace {

// A 320 × 339 chart: whole-point panes, the indicator pane at (73.6, 230, 246.4, 90) with its
// inner band from row 231 to row 319; slot 0 starts at x 73.
class KLineTechPane : public KLineTest {
protected:
    // Top and bottom rows both belong to the band: 231 to 319 is 89 rows, but a value mapped
    // between them moves over 88 steps. That is why a filled bar can end at 320 while a line's
    // lowest point lies at 319.
    static constexpr double kPaneTop = 230, kPaneHeight = 90;
    static constexpr int kTop = 231, kBottom = 319;
    static constexpr int kSlot0 = 73;

    // The security and the day cycle are in place before the chart is made, so the chart starts on
    // the same state in each test. A frame of another size would invalidate the constants above.
    void SetUp() override
    {
        KLineTest::SetUp();
        openSecurity(1, 1);
        engine().kline_type = kCycleDay;
        chart = makeKLine({ 0, 0, 320, 339 });
    }

    // n rising day bars whose values the case then sets, with the indicators recomputed.
    void hold(int n, const std::function<void(KLineItem&, int)>& set = {})
    {
        // The callback changes fields of bars the engine already holds, so the indicators worked
        // out from the plain rising bars are stale afterwards. The recompute from bar 0 brings
        // volume averages and the like in line with the new values; without a callback it is not
        // needed.
        sendBars(rising(n));
        if (set) {
            for (int i = 0; i < n; ++i)
                set(engine().stk_kline[size_t(i)], i);
            KLineIndicators::of(engine()).recompute(0);
        }
    }

    gfx::Recording paint(int tech)
    {
        // The code stays selected after the call, so a later host.record() without paint() draws
        // the same pane again.
        chart->switchKtech(tech);
        return host.record();
    }

    // The pane's scale labels in the left column, top to bottom.
    std::vector<const DrawOp*> paneLabels(const gfx::Recording& recording) const
    {
        // Picks texts that start in the left column and whose middle lies within the pane's 90
        // points, which leaves out the price scale above and the dates below. The pointers refer
        // to operations of the recording, so callers keep it alive while they read them.
        std::vector<const DrawOp*> out;
        for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::Text))
            if (op->rect.x() < chart->rtLeftText.maxX() && op->rect.midY() >= kPaneTop &&
                op->rect.midY() < kPaneTop + kPaneHeight)
                out.push_back(op);
        return out;
    }
    static std::vector<std::string> textsIn(const std::vector<const DrawOp*>& labels)
    {
        std::vector<std::string> out;
        for (const DrawOp* op : labels)
            out.push_back(op->text);
        return out;
    }

    // What the chart drew inside the pane (grid lines excepted), of one kind.
    std::vector<const DrawOp*> inPane(const gfx::Recording& recording, DrawOp::Kind kind) const
    {
        // The limits leave a point or two of slack, because outlines and strokes may reach just
        // over the pane's edge. Both ends of an operation must fit, so a line running through the
        // whole chart is not counted, and neither is anything in the border colour.
        std::vector<const DrawOp*> out;
        const gfx::Color border = *colour("clrBorder");
        for (const DrawOp* op : ops(recording, chart, kind))
            if (op->rect.minX() >= chart->rtTech.x() - 1 && op->rect.minY() >= kPaneTop - 1 &&
                op->rect.maxY() <= kPaneTop + kPaneHeight + 2 && op->color != border)
                out.push_back(op);
        return out;
    }

    // Antialiased lines of one colour inside the pane.
    std::vector<const DrawOp*> paneLines(const gfx::Recording& recording, const gfx::Color& clr) const
    {
        // The antialias test separates the curves from the histogram, whose bars are stroked
        // without it. The colour is compared with a small tolerance, so a colour rounded on its
        // way still matches.
        std::vector<const DrawOp*> out;
        for (const DrawOp* op : inPane(recording, DrawOp::Kind::StrokePath))
            if (colourWithin(op->color, clr, 0.02) && op->antialias)
                out.push_back(op);
        return out;
    }

    // The text of the line under the chart.
    std::vector<const DrawOp*> bottomLine(const gfx::Recording& recording) const
    {
        std::vector<const DrawOp*> out;
        for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::Text))
            if (op->rect.midY() >= chart->rtBottomText.y())
                out.push_back(op);
        return out;
    }

    // A finger lifted off bar i of the window: the cursor and its panel stay up.
    void touchBar(int i)
    {
        // The position assumes the pitch of 3 and lands inside slot i: for bar 2 it is 73 + 6 +
        // 1.6 = 80.6. A test that changes m_ksize can't use this helper. The height of 100 lies in
        // the price pane, above the indicator pane.
        host.touchDown({ kSlot0 + 3.0 * i + 1.6, 100 });
        host.touchUp({ kSlot0 + 3.0 * i + 1.6, 100 });
        host.step();
    }

    // Made anew by SetUp for each test and not deleted by this class.
    KLineView* chart { nullptr };
};

} // namespace

// Runs a table of volume, fixed and signed scales through one chart and compares the three label
// texts and their rows. Volumes of up to eight digits are printed whole. From nine digits on, the
// value is divided until eight digits are left and the divisor takes the place of the bottom 0:
// 1234567890 becomes 12345678 with "X100", and its half 617283945 becomes 6172839. The middle
// label is half the maximum for volume, a plain 0 for DDX, DDY and DDZ, and the mean for the
// capital line, (12.5 + 2.5) / 2 = 7.5.
TEST_F(KLineTechPane, ScaleLabelsPerCode)
{
    struct Case {
        const char* what;
        int tech;
        std::function<void(KLineItem&, int)> set;
        std::vector<std::string> labels;
        const char* unitLabel;  // at three quarters of the pane, in place of the 0
    } cases[] = {
        { "seven-digit volume", kTechVOL, [](KLineItem& b, int i) { b.vol = i == 1 ? 1234567 : 1000; },
          { "1234567", "617283", "0" }, nullptr },
        { "volume just under the eight-digit limit", kTechVOL, [](KLineItem& b, int i) { b.vol = i == 1 ? 99999999 : 5; },
          { "99999999", "49999999", "0" }, nullptr },
        { "volume at nine digits", kTechVOL, [](KLineItem& b, int i) { b.vol = i == 1 ? 100000000 : 5; },
          { "10000000", "5000000" }, "X10" },
        { "ten-digit volume", kTechVOL, [](KLineItem& b, int i) { b.vol = i == 2 ? 1234567890 : 5; },
          { "12345678", "6172839" }, "X100" },
        { "volume near the top of its range", kTechVOL, [](KLineItem& b, int i) { b.vol = i == 2 ? 2147483646 : 5; },
          { "21474836", "10737418" }, "X100" },
        { "KDJ fixed", kTechKDJ, {}, { "100.00", "50.00", "0.00" }, nullptr },
        { "RSI fixed", kTechRSI, {}, { "100.00", "50.00", "0.00" }, nullptr },
        { "DDX asymmetric, middle 0", kTechDDX, [](KLineItem& b, int i) { b.ddxvalue = i == 0 ? -0.5f : i == 1 ? 2 : 1; },
          { "2.00", "0.00", "-0.50" }, nullptr },
        { "DDY", kTechDDY, [](KLineItem& b, int i) { b.ddyvalue = i == 0 ? 1.25f : 0.5f; }, { "1.25", "0.00", "0.50" }, nullptr },
        { "DDZ symmetric", kTechDDZ, [](KLineItem& b, int i) { b.ddzvalue = i == 0 ? -3.0f : 1; },
          { "3.00", "0.00", "-3.00" }, nullptr },
        { "capital line over the non-zero values", kTechCapital,
          [](KLineItem& b, int i) { b.suplvalue = i == 0 ? 0 : i == 1 ? 12.5f : 2.5f; }, { "12.50", "7.50", "2.50" }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold(4, c.set);
        const gfx::Recording recording = paint(c.tech);
        const std::vector<const DrawOp*> labels = paneLabels(recording);
        std::vector<std::string> texts = textsIn(labels);
        if (c.unitLabel) {
            ASSERT_EQ(texts.size(), 3u);
            EXPECT_EQ(texts.back(), c.unitLabel);
            // The unit comes last because it lies lowest. It sits at three quarters of the pane,
            // not in the bottom label's row, so it is checked here and then taken off the texts
            // before the comparison with the table.
            const DrawOp* unit = labels.back();
            // Two width units for a text of 3 or 4 characters, or wider to hold it, centred in the column.
            EXPECT_GE(unit->rect.width(), 32);
            // The column's width was kept as a float, and 73.6f widened to double is not 73.6.
            // Half of the literal 73.6 would miss by more than this comparison allows.
            EXPECT_DOUBLE_EQ(unit->rect.midX(), double(73.6f) / 2);
            EXPECT_EQ(unit->rect.midY(), kPaneTop + 0.75 * kPaneHeight - 9 + 9.5);
            texts.pop_back();
        }
        EXPECT_EQ(texts, c.labels);
        // The vector of labels still holds the unit, so the count of rows stops the loop before
        // it.
        const size_t rows = c.unitLabel ? 2 : 3;
        const double expected[3] = { kPaneTop, kPaneTop + kPaneHeight / 2 - 9, kPaneTop + kPaneHeight - 19 };
        for (size_t k = 0; k < std::min(rows, labels.size()); ++k) {
            // Vertically centred in rows of 19.
            EXPECT_EQ(labels[k]->rect.midY(), expected[k] + 9.5) << k;
            EXPECT_EQ(labels[k]->color, *colour("clrRise"));
        }
    }
}

// Checks that the MACD scale is taken from the bars in view and not from the newest ones. With 120
// bars, 82 slots at pitch 3 and an offset of 20, the window covers bars 18 to 99. The expected
// labels are built from the indicator's own extremes for that window.
TEST_F(KLineTechPane, ComputedScalesComeFromTheIndicatorWindow)
{
    // An accelerating climb: the MACD of a later window reaches higher.
    hold(120, [](KLineItem& b, int i) {
        // Integer division: bar 40 closes at 1000 + 1600 / 8 = 1200 and bar 80 at 1800, so the
        // climb steepens and the extremes depend on where the window lies.
        b.close = 1000 + i * i / 8;
        b.open = b.close - 3;
        b.high = b.close + 5;
        b.low = b.open - 5;
    });
    chart->m_offset = 20;
    // Asked for after the offset is set, since the number of bars that can be drawn depends on it.
    const int n = chart->getNumCanDraw();
    float max = 0, min = 0;
    ASSERT_TRUE(KLineIndicators::of(engine()).m_macd->getMaxMinInfo(n, 20, max, min));
    const std::vector<std::string> expected = { Util::FormatDStr2(max, 7, 2).str(),
                                                Util::FormatDStr2((max + min) / 2, 7, 2).str(),
                                                Util::FormatDStr2(min, 7, 2).str() };
    EXPECT_EQ(textsIn(paneLabels(paint(kTechMACD))), expected);
    float whole = 0, wholeMin = 0;
    KLineIndicators::of(engine()).m_macd->getMaxMinInfo(n, 0, whole, wholeMin);
    // Guards the test itself. If both windows gave the same top label, a chart that ignored the
    // offset would pass the comparison above.
    ASSERT_NE(Util::FormatDStr2(whole, 7, 2).str(), expected[0]) << "the fixture tells the windows apart";
}

// Covers panes that have nothing to draw: an indicator object that is gone, values that are all
// zero, and a window beyond the bars. None of them may leave a line, fill or outline. KDJ alone
// keeps its three labels, because its scale of 100, 50 and 0 is fixed and needs no values.
TEST_F(KLineTechPane, EmptyPanes)
{
    struct Case {
        const char* what;
        int tech;
        std::function<void()> prepare;
        bool labels;
    } cases[] = {
        { "MACD without its object", kTechMACD, [] { KLineIndicators::of(engine()).m_macd.reset(); }, false },
        { "BIAS without its object", kTechBIAS, [] { KLineIndicators::of(engine()).m_bias.reset(); }, false },
        { "CCI without its object", kTechCCI, [] { KLineIndicators::of(engine()).m_cci.reset(); }, false },
        { "volume without its object", kTechVOL, [] { KLineIndicators::of(engine()).m_vol.reset(); }, false },
        { "KDJ labels even without lines", kTechKDJ, [] { KLineIndicators::of(engine()).m_kdj.reset(); }, true },
        { "DDX all zero", kTechDDX, [] {}, false },
        { "DDZ all zero", kTechDDZ, [] {}, false },
        { "capital line without values", kTechCapital, [] {}, false },
        { "window scrolled past the bars", kTechVOL, [this] { chart->m_offset = 10; }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold(10);
        // Put back before prepare() runs, so that the last case can set its own offset. There the
        // 10 bars are all scrolled out by an offset of 10.
        chart->m_offset = 0;
        c.prepare();
        const gfx::Recording recording = paint(c.tech);
        EXPECT_EQ(paneLabels(recording).size(), c.labels ? 3u : 0u);
        EXPECT_TRUE(inPane(recording, DrawOp::Kind::StrokePath).empty());
        EXPECT_TRUE(inPane(recording, DrawOp::Kind::FillRect).empty());
        EXPECT_TRUE(inPane(recording, DrawOp::Kind::StrokeRect).empty());
    }
}

// Checks the DDX bars by their recorded rectangles and again by pixels. A positive value grows up
// from the zero row and a negative one down from it, and the two must meet there without a gap or
// an overlap.
TEST_F(KLineTechPane, DDXBarsAroundTheZeroRow)
{
    hold(2, [](KLineItem& b, int i) { b.ddxvalue = i == 0 ? 2.0f : -0.5f; });
    chart->m_ksize = 15;
    chart->switchKtech(kTechDDX);
    ASSERT_TRUE(host.renderPNG("kline_ddx_pane.png", 2));

    // Span 2.5 and largest 2.0: the zero row lies at 80 % of the band, 71 rows below its top.
    const int zero = kTop + 71;
    const gfx::Recording recording = host.record();
    const auto fills = inPane(recording, DrawOp::Kind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    // A bar starts one point into its slot and is one point narrower than the pitch: 15 gives a
    // width of 14. The heights of 71 and 18 add up to the 89 rows of the band, so the fall ends at
    // 320, just past row 319.
    EXPECT_EQ(fills[0]->rect, (gfx::Rect { kSlot0 + 1, kTop, 14, 71 }));
    EXPECT_EQ(fills[0]->color, *colour("clrRise"));
    EXPECT_EQ(fills[1]->rect, (gfx::Rect { kSlot0 + 16, double(zero), 14, 18 }));
    EXPECT_EQ(fills[1]->color, *colour("clrkfall"));
    EXPECT_FALSE(fills[1]->antialias);

    auto shot = host.window().snapshot(2);
    // The snapshot has two pixels per point. Half a point is then exactly one pixel row, which
    // lets the probes below look directly above and below the zero row.
    auto at = [&](double x, double y) { return shot->pixel(int(x * 2), int(y * 2)); };
    EXPECT_TRUE(colourWithin(at(kSlot0 + 8, zero - 0.5), *colour("clrRise"), 0.02)) << "just above the zero row";
    EXPECT_TRUE(colourWithin(at(kSlot0 + 23, zero + 0.5), *colour("clrkfall"), 0.02)) << "just below the zero row";
    EXPECT_TRUE(colourWithin(at(kSlot0 + 8, zero + 0.5), *colour("clrBK"), 0.02)) << "the rise stops at the zero row";
    EXPECT_TRUE(colourWithin(at(kSlot0 + 23, zero - 0.5), *colour("clrBK"), 0.02)) << "the fall starts at it";
    EXPECT_TRUE(colourWithin(at(kSlot0 + 8, kTop + 20), *colour("clrRise"), 0.02));
    EXPECT_TRUE(colourWithin(at(kSlot0 + 23, kBottom - 2), *colour("clrkfall"), 0.02));
    // No dashed middle line where the other panes have one.
    const double middle = kPaneTop + kPaneHeight / 2;
    // The probes lie right of the two bars, which end at x 103, so only a grid line could colour
    // them.
    for (double x : { 200.0, 202.0, 260.0, 262.0 })
        EXPECT_TRUE(colourWithin(at(x, middle), *colour("clrBK"), 0.02)) << x;
    chart->switchKtech(kTechVOL);
    auto volume = host.window().snapshot(2);
    bool dashed = false;
    // A single x could fall into a gap of the dash pattern, so one hit among five neighbouring
    // points is enough.
    for (double x : { 200.0, 201.0, 202.0, 203.0, 204.0 })
        dashed |= colourWithin(volume->pixel(int(x * 2), int(middle * 2)), *colour("clrBorder"), 0.02);
    EXPECT_TRUE(dashed) << "the probe sees the dash where there is one";
}

// Gives both indicators values outside 0 to 100 and compares where their third lines end up. J is
// held on the band's first and last row, 231 and 319. RSI3 is expected one row further out, at 230
// and 320, though 110 lies a tenth of the scale, almost 9 rows, above the top.
TEST_F(KLineTechPane, KDJHeldInThePaneRSIWhereItFalls)
{
    hold(3);
    for (int i = 1; i < 3; ++i) {
        KLineIndicators::of(engine()).m_kdj->m_kdjValue[size_t(i)].J = 110;
        KLineIndicators::of(engine()).m_rsi->m_rsiValue[size_t(i)].dRSI3 = 110;
    }
    KLineIndicators::of(engine()).m_kdj->m_kdjValue[0].J = -10;
    KLineIndicators::of(engine()).m_rsi->m_rsiValue[0].dRSI3 = -10;
    chart->m_ksize = 15;

    // The J or RSI3 line: the only two-point-wide lines in "clrLine3".
    auto third = [&](const gfx::Recording& recording) {
        // Colour alone does not identify the line, so the width is checked as well. These lines
        // are stroked bar to bar: three bars give two operations of two points.
        std::vector<const DrawOp*> lines;
        for (const DrawOp* op : paneLines(recording, *colour("clrLine3")))
            if (op->lineWidth == 2)
                lines.push_back(op);
        return lines;
    };
    chart->switchKtech(kTechKDJ);
    ASSERT_TRUE(host.renderPNG("kline_kdj_pane.png", 2));
    const gfx::Recording kdjRecording = host.record();
    const auto kdj = third(kdjRecording);
    ASSERT_EQ(kdj.size(), 2u);
    // From bar 0's point (x + 7) at the bottom, then along the top.
    EXPECT_EQ(kdj[0]->points.front(), (gfx::Point { kSlot0 + 7, kBottom }));
    EXPECT_EQ(kdj[0]->points.back(), (gfx::Point { kSlot0 + 22, kTop }));
    EXPECT_EQ(kdj[1]->points.front(), (gfx::Point { kSlot0 + 22, kTop }));
    EXPECT_EQ(kdj[1]->points.back(), (gfx::Point { kSlot0 + 37, kTop }));

    const gfx::Recording rsiRecording = paint(kTechRSI);
    const auto rsi = third(rsiRecording);
    ASSERT_EQ(rsi.size(), 2u);
    EXPECT_EQ(rsi[0]->points.front(), (gfx::Point { kSlot0 + 7, kBottom + 1 }));
    EXPECT_EQ(rsi[0]->points.back(), (gfx::Point { kSlot0 + 22, kTop - 1 }));
    EXPECT_EQ(rsi[1]->points.back(), (gfx::Point { kSlot0 + 37, kTop - 1 }));
}

// Writes DIF and DEA by hand and checks the histogram and both curves. A histogram bar runs from
// the zero row to twice the difference: 2 × (1 - 0.5) = 1 for bar 0 and 2 × (0.5 - 1) = -1 for bar
// 1. Bar 2 has no difference and still takes the falling colour.
TEST_F(KLineTechPane, MACDHistogramAndLines)
{
    hold(3);
    const float values[3][2] = { { 1, 0.5f }, { 0.5f, 1 }, { 2, 2 } };
    for (int i = 0; i < 3; ++i) {
        KLineIndicators::of(engine()).m_macd->m_macdValue[size_t(i)].dDIF = values[i][0];
        KLineIndicators::of(engine()).m_macd->m_macdValue[size_t(i)].dDEA = values[i][1];
    }
    chart->m_ksize = 6;
    const gfx::Recording recording = paint(kTechMACD);
    float max = 0, min = 0;
    KLineIndicators::of(engine()).m_macd->getMaxMinInfo(3, 0, max, min);
    // Repeats the chart's rounding: the mapped row is cut to a whole number, so the points can be
    // compared exactly. Maximum and minimum must come from the same three bars that are drawn.
    auto rowOf = [&](float v) { return double(int(Util::mappingAsixYValue(max, min, v, kTop, kBottom))); };
    std::vector<const DrawOp*> bars;
    for (const DrawOp* op : inPane(recording, DrawOp::Kind::StrokePath))
        if (!op->antialias)
            bars.push_back(op);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0]->points, (std::vector<gfx::Point> { { kSlot0 + 3, rowOf(0) }, { kSlot0 + 3, rowOf(1) } }));
    EXPECT_EQ(bars[0]->color, *colour("clrRise"));
    EXPECT_EQ(bars[1]->points, (std::vector<gfx::Point> { { kSlot0 + 9, rowOf(0) }, { kSlot0 + 9, rowOf(-1) } }));
    EXPECT_EQ(bars[1]->color, *colour("clrkfall"));
    EXPECT_EQ(bars[2]->color, *colour("clrkfall")) << "no difference is not a rise";
    // Each line is joined through the bars' points and stroked once.
    const auto dif = paneLines(recording, *colour("clrLine1"));
    ASSERT_EQ(dif.size(), 1u);
    EXPECT_EQ(dif[0]->points,
              (std::vector<gfx::Point> { { kSlot0 + 3, rowOf(1) }, { kSlot0 + 9, rowOf(0.5f) }, { kSlot0 + 15, rowOf(2) } }));
    EXPECT_EQ(dif[0]->lineWidth, 1);
    const auto dea = paneLines(recording, *colour("clrLine2"));
    ASSERT_EQ(dea.size(), 1u);
    EXPECT_EQ(dea[0]->points.back(), (gfx::Point { kSlot0 + 15, rowOf(2) }));
}

// Checks place and colour of the volume bars when older and newer bars lie outside the window. Bar
// 59 would have a volume of 5100 but is scrolled out, so the scale ends at bar 58's 1000 + 100 ×
// 40 = 5000. The first drawn bar has no drawn predecessor and is judged by its own open, the
// others by the close before them, where level counts as a fall.
TEST_F(KLineTechPane, VolumeBarsStandOnZeroColouredAgainstThePreviousDrawnBar)
{
    // At pitch 6, 41 slots: bars 18 to 58 drawn with the newest hidden.
    hold(60, [](KLineItem& b, int i) { b.vol = i < 18 ? 500 : 1000 + 100 * (i - 18); });
    KLineSeries& bars = engine().stk_kline;
    bars[18].open = bars[18].close + 2;  // below its own open, above the hidden bar 17's close
    bars[19].close = bars[18].close;     // level with the previous drawn close, above its own open
    bars[19].open = bars[19].close - 50;
    chart->m_ksize = 6;
    chart->m_offset = 1;
    // Follows from 60 bars, less 1 hidden and 41 slots. If it changed, the two bars altered above
    // would no longer be the first ones drawn.
    ASSERT_EQ(chart->firstDrawnIndex(), 18);
    const gfx::Recording recording = paint(kTechVOL);
    const auto outlines = inPane(recording, DrawOp::Kind::StrokeRect);
    const auto fills = inPane(recording, DrawOp::Kind::FillRect);
    ASSERT_EQ(outlines.size(), 41u);
    // Max 5000 over the window; the bars stand on the band's bottom.
    auto top = [](int vol) { return double(int(Util::mappingAsixYValue(5000, 0, float(vol), kTop, kBottom))); };
    for (int i = 0; i < 3; ++i) {
        const int vol = 1000 + 100 * i;
        EXPECT_EQ(outlines[size_t(i)]->rect, (gfx::Rect { double(kSlot0 + 6 * i + 1), top(vol), 5, kBottom - top(vol) }))
            << i;
        EXPECT_FALSE(outlines[size_t(i)]->antialias);
    }
    EXPECT_EQ(outlines[0]->color, *colour("clrkfall")) << "first drawn bar against its own open";
    EXPECT_EQ(outlines[1]->color, *colour("clrkfall")) << "level with the previous close";
    EXPECT_EQ(outlines[2]->color, *colour("clrRise"));
    ASSERT_EQ(fills.size(), 2u) << "rising bars are hollow";
    // A falling bar is filled and outlined with the same rectangle, a rising one only outlined.
    // Two fills thus mean that the other 39 bars count as rising.
    EXPECT_EQ(fills[0]->rect, outlines[0]->rect);
    EXPECT_EQ(fills[1]->rect, outlines[1]->rect);
    EXPECT_EQ(textsIn(paneLabels(recording)), (std::vector<std::string> { "5000", "2500", "0" }));
}

// The average lines use another scale than the bars: from the window's smallest to its largest
// volume, not from 0. For bar 39 the five-bar average is (1350 + ... + 1390) / 5 = 1370, which
// lies 20 / 390 of the 88 steps below row 231, at 235.5, cut to 235.
TEST_F(KLineTechPane, VolumeAveragesBetweenTheWindowsExtremes)
{
    hold(40, [](KLineItem& b, int i) { b.vol = 1000 + 10 * i; });
    chart->m_ksize = 6;
    const gfx::Recording recording = paint(kTechVOL);
    const CVolume& vol = *KLineIndicators::of(engine()).m_vol;
    // The five-bar average between bars 38 and 39, scaled from 1000 to 1390.
    auto rowOf = [](float v) { return double(int(Util::mappingAsixYValue(1390, 1000, v, kTop, kBottom))); };
    const auto lines = paneLines(recording, *colour("clrLine2"));
    ASSERT_FALSE(lines.empty());
    // The five-bar line, joined: it ends on the segment from bar 38 to bar 39.
    const std::vector<gfx::Point>& points = lines.back()->points;
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points[points.size() - 2], (gfx::Point { kSlot0 + 6 * 38 + 3, rowOf(vol.getValue(38)->dVol1) }));
    EXPECT_EQ(points.back(), (gfx::Point { kSlot0 + 6 * 39 + 3, rowOf(vol.getValue(39)->dVol1) }));
}

// The points sit at x 73, 76 and 79, the slots' left edges and not their centres. The scale is
// symmetric around 0, so -3 lies on row 319. For 1 the row is 231 + 2 / 6 × 88 = 260.3, cut to
// 260, and for 0.5 it is 267.
TEST_F(KLineTechPane, DDZLineJoinsTheSlotsLeftEdges)
{
    hold(3, [](KLineItem& b, int i) { b.ddzvalue = i == 0 ? -3.0f : i == 1 ? 1.0f : 0.5f; });
    const gfx::Recording recording = paint(kTechDDZ);
    const auto lines = paneLines(recording, *colour("clrPriceLine"));
    ASSERT_EQ(lines.size(), 1u);
    // Rows between 3 and -3 over the band 231 to 319.
    EXPECT_EQ(lines[0]->points, (std::vector<gfx::Point> { { kSlot0, kBottom }, { kSlot0 + 3, 260 }, { kSlot0 + 6, 267 } }));
    EXPECT_TRUE(lines[0]->antialias);
    EXPECT_EQ(lines[0]->lineWidth, 1);
}

// A capital value of 0 means that the bar has none. Bars 1 and 3 get no point, so the line goes
// from bar 0 to bar 2 and on to bar 4, and a change is measured against the last bar with a value.
// The tick of a change starts at the new point, up for a rise and down for a fall.
TEST_F(KLineTechPane, CapitalLineBridgesBarsWithoutValueAndTicksTheChange)
{
    hold(5, [](KLineItem& b, int i) {
        const float values[5] = { 10, 0, 12, 0, 11 };
        b.suplvalue = values[i];
    });
    const gfx::Recording recording = paint(kTechCapital);
    const gfx::Color orange { 0.961, 0.576, 0, 1 };
    const auto lines = paneLines(recording, orange);
    ASSERT_EQ(lines.size(), 2u);
    // Slot centres at pitch 3 from 74.6 down to 74; rows between 12 and 10 inside 8-point margins.
    auto rowOf = [](float v) { return double(int(Util::mappingAsixYValue(12, 10, v, kTop + 8, kBottom - 8))); };
    EXPECT_EQ(lines[0]->points.front(), (gfx::Point { 74, rowOf(10) }));
    EXPECT_EQ(lines[0]->points.back(), (gfx::Point { 80, rowOf(12) }));
    EXPECT_EQ(lines[1]->points.front(), (gfx::Point { 80, rowOf(12) }));
    EXPECT_EQ(lines[1]->points.back(), (gfx::Point { 86, rowOf(11) }));

    // A rise of 2 over a half range of 1: 9 points up; a fall of 1, the half range: 8 down.
    const auto up = paneLines(recording, *colour("clrRise"));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0]->points.front(), (gfx::Point { 80, rowOf(12) }));
    EXPECT_EQ(up[0]->points.back(), (gfx::Point { 80, rowOf(12) - 9 }));
    EXPECT_EQ(up[0]->lineWidth, 2);
    const auto down = paneLines(recording, *colour("clrkfall"));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0]->points.back(), (gfx::Point { 86, rowOf(11) + 8 }));
    EXPECT_EQ(down[0]->lineWidth, 1);
}

// Goes through the steps of the tick's width on both sides of each limit. Rise and fall are not
// mirror images: a rise of exactly 1 is 1.5 wide, a fall of exactly 1 only 1.
TEST_F(KLineTechPane, CapitalTickWidthAtEveryBoundary)
{
    const struct {
        float diff, width;
    } cases[] = {
        { 0.25f, 0.5f }, { 0.5f, 1 }, { 0.75f, 1 },  { 1, 1.5f },   { 1.5f, 1.5f }, { 2, 2 },    { 3, 2 },
        { -0.25f, 0.5f }, { -0.5f, 1 }, { -0.75f, 1 }, { -1, 1 }, { -1.5f, 1.5f }, { -2, 2 }, { -3, 2 },
        { 1.2f, 1.5f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diff);
        // With only two values the half range is half the change, whatever its size. The change is
        // then beyond the half range in each case, so the length stays at 9 while the width
        // varies.
        hold(2, [&](KLineItem& b, int i) { b.suplvalue = i == 0 ? 10 : 10 + c.diff; });
        const gfx::Recording recording = paint(kTechCapital);
        const auto ticks = paneLines(recording, *colour(c.diff > 0 ? "clrRise" : "clrkfall"));
        ASSERT_EQ(ticks.size(), 1u);
        EXPECT_EQ(ticks[0]->lineWidth, c.width);
        EXPECT_TRUE(ticks[0]->antialias);
        const double length = ticks[0]->points.back().y - ticks[0]->points.front().y;
        EXPECT_EQ(length, c.diff > 0 ? -9 : 9) << "beyond the half range";
    }
}

// Checks that the explanation of the last touched bar with one remains when the cursor goes to a
// bar without. The text outlives the touch in the engine's strBSInfo, which is why that is cleared
// before the first look.
TEST_F(KLineTechPane, BuySellExplanationStaysWhileTheCursorMovesOntoABarWithoutOne)
{
    hold(6);
    auto item = std::make_shared<BSItem>();
    item->bs = 1;
    item->p1 = 1;
    item->udd = 1234;
    item->bit = 2;
    engine().stk_kline[2].bsitem = item;
    engine().strBSInfo.clear();
    chart->switchKtech(kTechBS);
    auto explanation = [&] {
        const gfx::Recording recording = host.record();
        for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::Text))
            if (op->color == *colour("clrWhiteText"))
                return op->text;
        return std::string();
    };
    EXPECT_EQ(explanation(), "") << "the newest bar has none and none was met";
    touchBar(2);
    const std::string text = item->getBSString();
    EXPECT_EQ(explanation(), text);
    ASSERT_TRUE(host.renderPNG("kline_bs_pane.png", 2));
    touchBar(4);
    // Proves that the cursor did move to bar 4. Otherwise the unchanged text would say nothing.
    ASSERT_EQ(chart->m_selpos, 4);
    EXPECT_EQ(explanation(), text);
    EXPECT_EQ(engine().strBSInfo, text);

    const gfx::Recording recording = host.record();
    const auto fills = inPane(recording, DrawOp::Kind::FillRect);
    ASSERT_FALSE(fills.empty());
    const gfx::Rect& pane = chart->rtTech;
    // The pane is first filled one point inside its border, in the background colour, and the text
    // is drawn from the top of that area.
    EXPECT_EQ(fills[0]->rect, (gfx::Rect { pane.x() + 1, pane.y() + 1, pane.width() - 2, pane.height() - 2 }));
    EXPECT_EQ(fills[0]->color, *colour("clrBK"));
    for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::Text))
        if (op->color == *colour("clrWhiteText")) {
            EXPECT_EQ(op->rect.y(), kPaneTop + 1) << "from the top";
            EXPECT_EQ(op->fontSize, 13);
        }
}

// The line under the chart has two forms: the dates of the first and last bar in view, or, while
// the cursor's panel is up, one centred text with the chosen indicator's value at that bar. Bar 3
// gets known values to make the texts predictable. DDX, DDY and DDZ are printed with three
// decimals, and J's 104.5 with only one.
TEST_F(KLineTechPane, BottomLinePerCodeWithAndWithoutCursor)
{
    hold(6, [](KLineItem& b, int) {
        b.ddxvalue = 1.234f;
        b.ddyvalue = -0.5f;
        b.ddzvalue = 2.5f;
        b.suplvalue = 12.5f;
    });
    MACD_VALUE& macd = KLineIndicators::of(engine()).m_macd->m_macdValue[3];
    macd.dDIF = 0.12f;
    macd.dDEA = -0.05f;
    KDJ_VALUE& kdj = KLineIndicators::of(engine()).m_kdj->m_kdjValue[3];
    kdj.K = 81.5f;
    kdj.D = 70;
    kdj.J = 104.5f;
    RSI_VALUE& rsi = KLineIndicators::of(engine()).m_rsi->m_rsiValue[3];
    rsi.dRSI1 = 55;
    rsi.dRSI2 = 60.25f;
    rsi.dRSI3 = 70;

    auto line = [&](int tech) {
        const gfx::Recording recording = paint(tech);
        std::vector<std::pair<std::string, gfx::TextAlignment>> out;
        for (const DrawOp* op : bottomLine(recording))
            out.emplace_back(op->text, op->alignment);
        return out;
    };
    using Line = std::vector<std::pair<std::string, gfx::TextAlignment>>;
    const Line dates { { "260101", gfx::TextAlignment::Left }, { "260106", gfx::TextAlignment::Right } };

    // Shows that a selected position alone does not bring up the value line.
    chart->m_selpos = 3;  // set, but the chart was never touched: no panel, no cursor
    EXPECT_EQ(line(kTechRSI), dates) << "before any touch";

    touchBar(3);
    const struct {
        int tech;
        const char* text;
    } cases[] = {
        { kTechVOL, "VOL" },
        { kTechMACD, "DIFF:0.12 DEA:-0.05" },
        { kTechKDJ, "K:81.50 D:70.00 J:104.5" },
        { kTechRSI, "RSI1:55.00 RSI2:60.25 RSI3:70.00" },
        { kTechDDX, "DDX:1.234" },
        { kTechDDY, "DDY:-0.500" },
        { kTechDDZ, "DDZ:2.500" },
        { kTechCapital, "SUPL:12.50" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tech);
        EXPECT_EQ(line(c.tech), (Line { { c.text, gfx::TextAlignment::Center } }));
    }
    EXPECT_TRUE(line(kTechBS).empty()) << "the explanation pane has no value line";
    chart->enableHideCursor = true;
    chart->hideCursor();
    EXPECT_EQ(line(kTechRSI), dates) << "after the cursor went";

    // Hiding the two newest bars moves the right date back from 260106 to 260104, while the left
    // one stays at the first bar.
    chart->m_offset = 2;
    EXPECT_EQ(line(kTechVOL), (Line { { "260101", gfx::TextAlignment::Left }, { "260104", gfx::TextAlignment::Right } }));
    sendBars(rising(2));
    EXPECT_TRUE(line(kTechVOL).empty()) << "two bars are too few";
}
