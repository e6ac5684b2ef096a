/*
 * Checks what the K-line chart draws. The tests put bars into the engine through the fixture, let
 * the chart draw, and take a recording of the drawing operations; they then pick operations out by
 * view, kind and colour and compare their coordinates exactly or nearly so. The first test also
 * probes pixels of a 2x shot, to see that the strokes land where the recording says. Expected rows
 * come from the chart's own price range, so a drawing has to come before any row is computed. Some
 * tests then alter the engine's averages or marks directly and draw again.
 */
#include "Graphics/Context.h"
#include "Market/DataProvider/BSItem.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/View/KLineCodes.h"
#include "Util/Util.h"
#include "KLineFixture.h"
#include "tests/Support/Pixels.h"

#include <cmath>

using testing_support::colourWithin;
using gfx::DrawOp;

namespace {

// Shared geometry for the cases below: on the 320-point chart the slots start at x 73, so slot i
// begins at 73 + i * pitch.
class KLineRender : public KLineTest {
protected:
    // A chart whose indicator code draws nothing: these cases count what the price pane draws.
    KLineView* pricePaneOnly()
    {
        KLineView* chart = makeKLine();
        chart->m_seltech = 0;
        return chart;
    }
    // The row of a price in the candles' part of the 320 x 240 chart.
    int row(const KLineView* chart, int v) const
    {
        // Reads the price range the chart holds at the moment of the call, so call it only after
        // the bars under test have been drawn. The result is cut to a whole row, which lets two
        // nearby prices share one.
        return int(Util::mappingAsixYValue(float(chart->maxpricevalue), float(chart->minpricevalue), float(v), 21, 159));
    }
    static constexpr gfx::Color kSeparator { 0.188, 0.188, 0.188, 1 };

    // The separator is not in the colour table, so it passes through single precision.
    static bool isSeparator(const gfx::Color& clr) { return colourWithin(clr, kSeparator, 0.001); }
    // The pixel at a point (in points) of a 2x shot.
    static gfx::Color at(const gfx::Context& shot, double x, double y) { return shot.pixel(int(x * 2), int(y * 2)); }

    // The flat line of the candle in slot 1 at pitch 3, found by its left end.
    static const DrawOp* flatLineAtSlot1(const gfx::Recording& recording, const ui::View* view)
    {
        // Both ends are compared exactly: at pitch 3, slot 1 runs from 73 + 3 = 76 to 79. Grid
        // rows and the averages, which go through the slot middles, have other ends and are passed
        // over. The result points at an operation of the recording, so the recording must outlive
        // it.
        for (const DrawOp* op : opsOf(recording, view, DrawOp::Kind::StrokePath))
            if (op->points.size() == 2 && op->points[0].y == op->points[1].y && op->points[0].x == 76 &&
                op->points[1].x == 79)
                return op;
        // Callers must check for null before reading the colour.
        return nullptr;
    }
};

} // namespace

// One rising and one falling candle, 15 points a slot.
TEST_F(KLineRender, RisingHollowFallingFilled)
{
    KLineView* chart = pricePaneOnly();
    // The prices span 1118 - 980 = 138, as many units as there are rows between 21 and 159, so a
    // row is one unit: 1118 falls on row 21, 1080 on 59, 1000 on 139 and 980 on 159. The pixel
    // probes below rely on this: row 35 is in the first candle's upper wick, row 150 in its lower
    // one.
    sendBars({ { 20260105, 1000, 1118, 980, 1080 }, { 20260106, 1070, 1090, 990, 1000 } });
    chart->m_ksize = 15;
    ASSERT_TRUE(host.renderPNG("kline_two_candles.png", 2));
    ASSERT_EQ(chart->maxpricevalue, 1118);
    ASSERT_EQ(chart->minpricevalue, 980);
    const int yo0 = row(chart, 1000), yc0 = row(chart, 1080), yh0 = row(chart, 1118), yl0 = row(chart, 980);
    const int yo1 = row(chart, 1070), yc1 = row(chart, 1000), yh1 = row(chart, 1090), yl1 = row(chart, 990);

    const gfx::Color rise = *colour("clrRise"), kfall = *colour("clrkfall"), back = *colour("clrBK");
    auto shot = host.window().snapshot(2);
    // Probes clear of the dashed rows at 48, 76, 104 and 132.
    EXPECT_TRUE(colourWithin(at(*shot, 81, 90), back, 0.02)) << "inside the hollow body";
    // A quarter point down is still the first pixel row of the edge: doubling gives 2 * yc0 + 0.5,
    // which is cut to 2 * yc0.
    EXPECT_TRUE(colourWithin(at(*shot, 76, yc0 + 0.25), rise, 0.02)) << "top edge of the hollow body";
    EXPECT_TRUE(colourWithin(at(*shot, 96, 100), kfall, 0.02)) << "on the filled body";
    // The wick is one point wide around 80.5, covering pixels 160 and 161 of the shot; 80.75 * 2 =
    // 161.5 picks the second.
    EXPECT_TRUE(colourWithin(at(*shot, 80.75, 35), rise, 0.02)) << "upper wick of the rising candle";
    EXPECT_TRUE(colourWithin(at(*shot, 80.75, 150), rise, 0.02)) << "lower wick of the rising candle";
    EXPECT_TRUE(colourWithin(at(*shot, 95.75, 60), kfall, 0.02)) << "upper wick of the falling candle";
    EXPECT_TRUE(colourWithin(at(*shot, 95.75, 145), kfall, 0.02)) << "lower wick of the falling candle";
    EXPECT_TRUE(colourWithin(at(*shot, 90, 35), back, 0.02)) << "between the candles";

    gfx::Recording recording = host.record();
    const auto rects = ops(recording, chart, DrawOp::Kind::StrokeRect);
    // The frame first, then the two bodies.
    ASSERT_EQ(rects.size(), 3u);
    // At pitch 15 slot 0 runs from 73 to 88. The body starts one point in and is 14 wide, so it
    // ends at the slot's edge and a point stays free before the next body at 89. Rows grow
    // downwards, so a rising body has its close as the top.
    EXPECT_EQ(rects[1]->rect, (gfx::Rect { 74, double(yc0), 14, double(yo0 - yc0) }));
    EXPECT_EQ(rects[1]->color, rise);
    EXPECT_FALSE(rects[1]->antialias);
    EXPECT_EQ(rects[2]->rect, (gfx::Rect { 89, double(yo1), 14, double(yc1 - yo1) }));
    EXPECT_EQ(rects[2]->color, kfall);
    EXPECT_FALSE(rects[2]->antialias);
    // Background fills are left out, so what remains is the candle bodies.
    std::vector<const DrawOp*> fills;
    for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::FillRect))
        if (op->color != back)
            fills.push_back(op);
    ASSERT_EQ(fills.size(), 1u) << "only the falling body is filled";
    EXPECT_EQ(fills[0]->rect, rects[2]->rect);
    EXPECT_EQ(fills[0]->color, kfall);
    EXPECT_FALSE(fills[0]->antialias);

    // Wicks are aliased two-point strokes; the averages through the bars (one in "clrLine1", the
    // colour of falling bodies) are antialiased.
    auto wicks = [&](const gfx::Color& clr) {
        std::vector<const DrawOp*> out;
        for (const DrawOp* op : strokesIn(recording, chart, clr))
            if (!op->antialias)
                out.push_back(op);
        return out;
    };
    const auto riseStrokes = wicks(rise);
    ASSERT_EQ(riseStrokes.size(), 2u);
    // A wick is two strokes, one from the body's top to the high and one from its bottom to the
    // low. A single stroke from high to low would show through the hollow body.
    EXPECT_EQ(riseStrokes[0]->points, (std::vector<gfx::Point> { { 80.5, double(yc0) }, { 80.5, double(yh0) } }));
    EXPECT_EQ(riseStrokes[1]->points, (std::vector<gfx::Point> { { 80.5, double(yo0) }, { 80.5, double(yl0) } }));
    const auto fallStrokes = wicks(kfall);
    ASSERT_EQ(fallStrokes.size(), 2u);
    EXPECT_EQ(fallStrokes[0]->points, (std::vector<gfx::Point> { { 95.5, double(yo1) }, { 95.5, double(yh1) } }));
    EXPECT_EQ(fallStrokes[1]->points, (std::vector<gfx::Point> { { 95.5, double(yc1) }, { 95.5, double(yl1) } }));
    for (const DrawOp* op : { riseStrokes[0], riseStrokes[1], fallStrokes[0], fallStrokes[1] }) {
        EXPECT_FALSE(op->antialias);
        EXPECT_EQ(op->lineWidth, 1);
    }
}

TEST_F(KLineRender, FrameAndGridRows)
{
    KLineView* chart = makeKLine();
    sendBars(rising(3));
    chart->m_seltech = kTechVOL;
    gfx::Recording recording = host.record();
    const gfx::Color border = *colour("clrBorder");
    std::vector<double> dashedRows, solidRows;
    for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::StrokePath)) {
        // Keeps the horizontal lines in the border colour. The dash pattern then tells the inner
        // grid rows from the solid edges of the panes.
        if (op->color != border || op->points[0].y != op->points[1].y)
            continue;
        (op->dash.empty() ? solidRows : dashedRows).push_back(op->points[0].y);
        EXPECT_FALSE(op->antialias);
    }
    // Multiples of the truncated fifth of 140.7, then the middle of the indicator pane.
    const gfx::Rect& tech = chart->rtTech;
    // 140.7 / 5 is 28.14, cut to 28, and the pane starts at 20: 20 + 28 = 48, then 76, 104 and
    // 132.
    EXPECT_EQ(dashedRows, (std::vector<double> { 48, 76, 104, 132, tech.y() + tech.height() / 2 }));
    EXPECT_EQ(solidRows, (std::vector<double> { 20, chart->rtKLine.maxY(), tech.maxY() }));
    const DrawOp* frame = ops(recording, chart, DrawOp::Kind::StrokeRect).front();
    EXPECT_EQ(frame->rect, (gfx::Rect { 0, 19, 319, 202 }));
    std::vector<const DrawOp*> top;
    for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::StrokePath))
        if (isSeparator(op->color))
            top.push_back(op);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->points, (std::vector<gfx::Point> { { 0, 1 }, { 320, 1 } }));

    // Under these two codes only the four price rows are dashed. The loop's code hides the
    // rectangle of the same name above.
    for (int tech : { 7, 8 }) {
        chart->switchKtech(tech);
        gfx::Recording ddx = host.record();
        int dashes = 0;
        for (const DrawOp* op : ops(ddx, chart, DrawOp::Kind::StrokePath))
            dashes += op->color == border && !op->dash.empty();
        EXPECT_EQ(dashes, 4) << "no dashed middle in the indicator pane for " << tech;
    }
}

TEST_F(KLineRender, PriceLabels)
{
    // Prices are whole numbers with the decimals implied: 1000 reads 10.00 with two, 12345 reads
    // 12.345 with three. Labels step down from the high by a fifth of the range cut to a whole
    // unit, and the last is the low itself. For the index, 34567 / 5 gives 6913, so the second
    // label is 1234567 - 6913 = 1227654, shown as 12276.54; five such steps would end at 1200002,
    // yet the last label reads 12000.00. A flat 1000 is widened to 990 and 1010.
    struct Case {
        const char* what;
        int type, decimals;
        std::vector<Bar> bars;
        std::vector<std::string> labels;
    } cases[] = {
        { "range of 15", 1, 2, { { 1, 990, 1000, 985, 995 } },
          { "10.00", "9.97", "9.94", "9.91", "9.88", "9.85" } },
        { "range divisible by 5", 1, 2, { { 1, 1100, 1500, 1000, 1400 } },
          { "15.00", "14.00", "13.00", "12.00", "11.00", "10.00" } },
        { "flat range widened", 1, 2, { { 1, 1000, 1000, 1000, 1000 } },
          { "10.10", "10.06", "10.02", "9.98", "9.94", "9.90" } },
        { "low of 0 skipped", 1, 2, { { 1, 990, 1000, 985, 995 }, { 2, 1100, 1200, 0, 1150 } },
          { "12.00", "11.57", "11.14", "10.71", "10.28", "9.85" } },
        { "stock with three decimals", 1, 3, { { 1, 11500, 12345, 11345, 12000 } },
          { "12.345", "12.145", "11.945", "11.745", "11.545", "11.345" } },
        { "index, eight wide", 0, 2, { { 1, 1210000, 1234567, 1200000, 1230000 } },
          { "12345.67", "12276.54", "12207.41", "12138.28", "12069.15", "12000.00" } },
    };
    KLineView* chart = pricePaneOnly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openSecurity(1, c.type, c.decimals);
        sendBars(c.bars);
        chart->setNeedsDisplay();
        gfx::Recording recording = host.record();
        std::vector<const DrawOp*> labels;
        for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::Text))
            if (op->color == *colour("clrRise") && op->alignment == gfx::TextAlignment::Right)
                labels.push_back(op);
        // Stops the test on a wrong count, since the loop below indexes six labels.
        ASSERT_EQ(labels.size(), 6u);
        for (size_t k = 0; k < 6; ++k)
            EXPECT_EQ(labels[k]->text, c.labels[k]) << k;
    }
}

TEST_F(KLineRender, PriceLabelRowsAtExactFifths)
{
    KLineView* chart = pricePaneOnly();
    sendBars({ { 1, 990, 1000, 985, 995 } });
    gfx::Recording recording = host.record();
    // About 28.14, not cut to 28 as for the dashed rows, so labels and grid drift apart by
    // fractions of a point. The first box hangs from the pane's top, the last ends at its bottom,
    // and the four between start 9 points above their fifth: 20 + 28.14 - 9 = 39.14.
    const double fifth = double(140.7f) / 5;
    const double tops[] = { 20, 20 + fifth - 9, 20 + 2 * fifth - 9, 20 + 3 * fifth - 9, 20 + 4 * fifth - 9,
                            20 + double(140.7f) - 19 };
    std::vector<const DrawOp*> labels;
    for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::Text))
        if (op->alignment == gfx::TextAlignment::Right)
            labels.push_back(op);
    ASSERT_EQ(labels.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        // Vertically centred in the label's box (x 0, width of the column, 19 high).
        EXPECT_NEAR(labels[k]->rect.midY(), tops[k] + 9.5, 0.5) << k;
        EXPECT_LE(labels[k]->rect.maxX(), double(73.6f) + 0.01) << k;
        EXPECT_EQ(labels[k]->fontSize, 16);
    }
}

TEST_F(KLineRender, FlatCandleColour)
{
    // The bar's own direction comes first, even when open and close share a row; then its close
    // against the previous close; then, if level, the previous bar's direction, where only a
    // rising one gives the rising colour. The last case shows the first rule: it closes at 1000,
    // level with a bar that rose, but opened at 1001 and so counts as falling.
    struct Case {
        const char* what;
        Bar previous, flat;
        const char* colour;
    } cases[] = {
        { "above the previous close", { 1, 990, 1005, 985, 1000 }, { 2, 1010, 1015, 1005, 1010 }, "clrRise" },
        { "below the previous close", { 1, 990, 1005, 985, 1000 }, { 2, 990, 995, 985, 990 }, "clrkfall" },
        { "level after a rising bar", { 1, 990, 1005, 985, 1000 }, { 2, 1000, 1005, 995, 1000 }, "clrRise" },
        { "level after a falling bar", { 1, 1010, 1015, 995, 1000 }, { 2, 1000, 1005, 995, 1000 }, "clrkfall" },
        { "level after a flat bar", { 1, 1000, 1005, 995, 1000 }, { 2, 1000, 1005, 995, 1000 }, "clrkfall" },
        { "one row, closing higher", { 1, 1010, 1015, 995, 1000 }, { 2, 1000, 1005, 995, 1001 }, "clrRise" },
        { "one row, closing lower", { 1, 990, 1005, 985, 1000 }, { 2, 1001, 1005, 995, 1000 }, "clrkfall" },
    };
    // A wide third bar keeps one price unit well under a row.
    const Bar wide { 3, 1000, 9000, 100, 1000 };
    KLineView* chart = makeKLine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sendBars({ c.previous, c.flat, wide });
        chart->setNeedsDisplay();
        gfx::Recording recording = host.record();
        // The case means something only if open and close land on one row. The wide bar spans 8900
        // units over 138 rows, about 64 a row, so 1000 and 1001 both fall on row 145.
        ASSERT_EQ(row(chart, c.flat.open), row(chart, c.flat.close));
        const DrawOp* line = flatLineAtSlot1(recording, chart);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->color, *colour(c.colour));
        EXPECT_FALSE(line->antialias);
    }
}

// There is no earlier close to compare with here, and the falling colour is the fallback.
TEST_F(KLineRender, FirstBarFlatIsFalling)
{
    KLineView* chart = makeKLine();
    sendBars({ { 1, 1000, 1010, 990, 1000 } });
    chart->m_ksize = 6;
    gfx::Recording recording = host.record();
    std::vector<const DrawOp*> flat;
    for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::StrokePath))
        if (op->points.size() == 2 && op->points[0].y == op->points[1].y && op->color == *colour("clrkfall"))
            flat.push_back(op);
    ASSERT_EQ(flat.size(), 1u);
    // One point in from both sides of the slot at a pitch above 4.
    EXPECT_EQ(flat[0]->points[0].x, 74);
    EXPECT_EQ(flat[0]->points[1].x, 78);
}

// The bar without prices still takes its slot: at pitch 3 the slots start at 73, 76 and 79, and no
// body appears at 76. Closing up the gap would put the third candle at 76.
TEST_F(KLineRender, ZeroBarLeavesAnEmptySlot)
{
    KLineView* chart = pricePaneOnly();
    sendBars({ { 1, 990, 1005, 985, 1000 }, { 2, 0, 0, 0, 1000 }, { 3, 1000, 1010, 995, 1005 } });
    gfx::Recording recording = host.record();
    std::vector<double> xs;
    for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::StrokeRect))
        if (op->color == *colour("clrRise"))
            xs.push_back(op->rect.x());
    EXPECT_EQ(xs, (std::vector<double> { 73, 79 }));
}

TEST_F(KLineRender, AveragesBreakWhereUndefinedOrOutOfRange)
{
    KLineView* chart = makeKLine();
    sendBars(rising(8));
    // Each unbroken piece of a line is one stroke through the middles of its slots.
    auto segments = [&](const char* line) {
        // The averages are altered in the engine without telling the chart, so every count asks
        // for a fresh drawing first.
        chart->setNeedsDisplay();
        const gfx::Recording recording = host.record();
        size_t count = 0;
        for (const DrawOp* piece : strokesIn(recording, chart, *colour(line)))
            count += piece->points.size() - 1;
        return count;
    };
    // The engine averages what it has from the first bar on: seven segments per line.
    for (const char* line : { "clrLine1", "clrLine2", "clrLine3", "clrLine4" })
        EXPECT_EQ(segments(line), 7u) << line;

    gfx::Recording recording = host.record();
    const DrawOp* piece = strokesIn(recording, chart, *colour("clrLine2")).front();
    EXPECT_TRUE(piece->antialias);
    EXPECT_EQ(piece->lineWidth, 1);
    ASSERT_EQ(piece->points.size(), 8u);
    for (size_t i = 1; i < piece->points.size(); ++i)
        EXPECT_EQ(piece->points[i].x - piece->points[i - 1].x, chart->m_ksize) << i;

    // Line colours do not follow the field numbers: dMA1 is drawn in clrLine2, dMA2 in clrLine3
    // and dMA4 in clrLine1. With bar 6 of 0 to 7 undefined, bars 0 to 5 give five segments and bar
    // 7 alone gives none.
    KLineIndicators::of(engine()).m_ma->m_maValue[6].dMA1 = 0;
    EXPECT_EQ(segments("clrLine2"), 5u) << "undefined at bar 6: none into or out of it";
    // Bars 0 to 2 leave two segments and bars 4 to 7 three.
    KLineIndicators::of(engine()).m_ma->m_maValue[3].dMA2 = 99999;
    EXPECT_EQ(segments("clrLine3"), 5u) << "out of range at bar 3";
    // The limit itself is excluded: a value equal to the highest price drops the point at bar 0,
    // leaving bars 1 to 7 with six segments.
    KLineIndicators::of(engine()).m_ma->m_maValue[0].dMA4 = float(chart->maxpricevalue);
    EXPECT_EQ(segments("clrLine1"), 6u) << "on the pane's top row counts as outside";
}

TEST_F(KLineRender, WithoutAveragesCandlesOnly)
{
    KLineView* chart = pricePaneOnly();
    sendBars(rising(8));
    // Done after the bars arrive, so the chart holds candles but a null averages pointer, which
    // drawing has to tolerate.
    KLineIndicators::of(engine()).m_ma.reset();
    chart->setNeedsDisplay();
    gfx::Recording recording = host.record();
    EXPECT_EQ(ops(recording, chart, DrawOp::Kind::StrokeRect).size(), 9u) << "the frame and eight bodies";
    for (const char* line : { "clrLine1", "clrLine2", "clrLine3", "clrLine4" })
        EXPECT_TRUE(strokesIn(recording, chart, *colour(line)).empty()) << line;
    EXPECT_EQ(textsOf(recording, chart).size(), 8u) << "the price labels and the two dates, no values line";
}

TEST_F(KLineRender, WithoutBarsGridOnlyAndTouchesStayOff)
{
    KLineView* chart = makeKLine();
    // Switched off by hand, so that the check after the drawing shows that a chart without bars
    // does not switch it back on.
    chart->setUserInteractionEnabled(false);
    gfx::Recording recording = host.record();
    EXPECT_TRUE(textsOf(recording, chart).empty());
    for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::FillRect))
        EXPECT_EQ(op->color, *colour("clrBK")) << "the background only";
    for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::StrokePath))
        EXPECT_TRUE(op->color == *colour("clrBorder") || isSeparator(op->color));
    EXPECT_EQ(ops(recording, chart, DrawOp::Kind::StrokeRect).size(), 1u);
    EXPECT_FALSE(chart->isUserInteractionEnabled());

    sendBars(rising(2));
    chart->setNeedsDisplay();
    host.step();
    EXPECT_TRUE(chart->isUserInteractionEnabled()) << "bars bring touches";
}

TEST_F(KLineRender, BuySellLettersOnlyUnderTheirCode)
{
    KLineView* chart = makeKLine();
    sendBars({ { 1, 1000, 1020, 990, 1010 }, { 2, 1010, 1030, 1000, 1020 }, { 3, 1020, 1040, 1010, 1030 } });
    // The second flag decides whether a letter is drawn at all, the first which one: true gives B,
    // false gives S. The middle bar has the second flag off and must stay bare.
    auto mark = [](bool bs, bool p1) {
        auto item = std::make_shared<BSItem>();
        item->bs = bs;
        item->p1 = p1;
        return item;
    };
    engine().stk_kline[0].bsitem = mark(true, true);
    engine().stk_kline[1].bsitem = mark(true, false);
    engine().stk_kline[2].bsitem = mark(false, true);
    chart->m_ksize = 10;
    chart->setNeedsDisplay();
    // The recording ends with each call, so the operations are copied out rather than returned as
    // pointers.
    auto letters = [&] {
        std::vector<DrawOp> out;
        gfx::Recording recording = host.record();
        for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::Text))
            if (op->text == "B" || op->text == "S")
                out.push_back(*op);
        return out;
    };
    EXPECT_TRUE(letters().empty()) << "not under VOL";
    chart->switchKtech(kTechBS);
    const std::vector<DrawOp> found = letters();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text, "B");
    EXPECT_EQ(found[0].color, *colour("clrText"));
    EXPECT_EQ(found[0].alignment, gfx::TextAlignment::Center);
    EXPECT_EQ(found[0].rect.y(), row(chart, 1000)) << "hangs below the open";
    EXPECT_EQ(found[1].text, "S");
    EXPECT_EQ(found[1].color, *colour("clrFall"));
    EXPECT_EQ(found[1].rect.y(), row(chart, 1010) - 19) << "sits above the open";
}
