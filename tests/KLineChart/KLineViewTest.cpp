/*
 * Checks a candlestick chart view by building one in a test host, feeding it bars and comparing
 * its state or the drawing operations it records with exact expected numbers. The tests run from
 * pane layout through item codes, cycle switching and reset to the window of visible bars, the
 * price range and the cursor. The suite names are aliases of one fixture, so they share the same
 * set-up. Tests often write the chart's fields directly, then mark it for redraw and record,
 * because the picture to inspect exists only after that painting.
 */
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/View/KLineCodes.h"
#include "Util/Util.h"
#include "KLineFixture.h"

#include <algorithm>

using gfx::DrawOp;

namespace {

using KLineLayout = KLineTest;
using KLineCodes = KLineTest;
using KLineWindow = KLineTest;
using KLineCursor = KLineTest;

// The rects keep single-precision values.
void expectRect(const gfx::Rect& r, float x, float y, float w, float h)
{
    // The comparison is exact, so the expected value must be a float widened to double: 73.6f
    // matches the stored edge, while the double literal 73.6 would differ in its last digits.
    EXPECT_EQ(r.x(), double(x));
    EXPECT_EQ(r.y(), double(y));
    EXPECT_EQ(r.width(), double(w));
    EXPECT_EQ(r.height(), double(h));
}

} // namespace

// Each host differs in size, and the frame's origin must not leak into the pane rects, which are
// relative to the chart. The label column stays 73.6 wide in each case, so extra width goes to the
// pane: 320 - 73.6 = 246.4 and 480 - 73.6 = 406.4.
TEST_F(KLineLayout, RectsFromTheFrameOfEachHost)
{
    struct Case {
        const char* host;
        gfx::Rect frame;
        // The two panes share the height left after 39 pixels, split 70 to 30. For 240 that is
        // 201, giving 140.7 and 60.3, and the lower pane starts at 20 + 140.7 = 160.7.
        float paneWidth, klineHeight, techTop, techHeight;
        int slots;
    } cases[] = {
        { "bare 320 x 240", { 0, 0, 320, 240 }, 246.4f, 140.7f, 160.7f, 60.3f, 82 },
        { "K-line screen", { 0, 75, 320, 264 }, 246.4f, 157.5f, 177.5f, 67.5f, 82 },
        { "embedded K-line page", { 0, 36, 320, 303 }, 246.4f, 184.8f, 204.8f, 79.2f, 82 },
        { "landscape K-line screen", { 0, 38, 480, 247 }, 406.4f, 145.6f, 165.6f, 62.4f, 135 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        KLineView* chart = makeKLine(c.frame);
        const float W = float(c.frame.width()), H = float(c.frame.height());
        expectRect(chart->rtTopText, 0, 0, W, 19);
        expectRect(chart->rtLeftText, 0, 19, 73.6f, H);
        expectRect(chart->rtBottomText, 0, H - 19, W, 19);
        expectRect(chart->rtKLine, 73.6f, 20, c.paneWidth, c.klineHeight);
        expectRect(chart->rtTech, 73.6f, c.techTop, c.paneWidth, c.techHeight);
        EXPECT_EQ(chart->m_ksize, 3);
        // Slots are whole pitches that fit the pane: 246.4 / 3 = 82.13 gives 82, and 406.4 / 3 =
        // 135.47 gives 135.
        EXPECT_EQ(chart->getNumDraw(), c.slots);
        // The chart leaves the host before the next case makes its own, so the cases do not pile
        // up in one view tree.
        chart->removeFromSuperview();
    }
}

// The pane rects come from the first frame and survive a later one. At 480 wide a fresh layout
// would give 135 slots, so 82 shows that the old rects are still in force.
TEST_F(KLineLayout, NotLaidOutAgainOnResize)
{
    KLineView* chart = makeKLine();
    chart->setFrame({ 0, 0, 480, 300 });
    host.step();
    expectRect(chart->rtKLine, 73.6f, 20, 246.4f, 140.7f);
    EXPECT_EQ(chart->getNumDraw(), 82);
}

// A width of 60 less the 73.6 label column is negative, -13.6. The slot count must stop at 0
// instead of going below it, and with no slots the three loaded bars paint nothing.
TEST_F(KLineLayout, ChartNarrowerThanItsLabelColumnHasNoSlots)
{
    KLineView* chart = makeKLine({ 0, 0, 60, 60 });
    sendBars(rising(3));
    EXPECT_EQ(chart->getNumDraw(), 0);
    EXPECT_EQ(chart->getNumCanDraw(), 0);
    gfx::Recording recording = host.record();
    EXPECT_TRUE(strokesIn(recording, chart, *colour("clrRise")).empty());
    EXPECT_EQ(ops(recording, chart, DrawOp::Kind::StrokeRect).size(), 1u) << "the frame only";
}

// The mapping from bar item to code is total: an item outside the range still gives a usable
// result. For cycles that is the day cycle, as items 8 and -1 show; for indicators and DDE items
// it is 0.
TEST_F(KLineCodes, BarItemsGiveTheirCodesAndLabels)
{
    const struct {
        int item, code;
        const char* label;
    } cycles[] = { { 0, kCycleMin1, "1分钟" },   { 1, kCycleMin5, "5分钟" }, { 2, kCycleMin15, "15分钟" },
                   { 3, kCycleMin30, "30分钟" }, { 4, kCycleMin60, "60分钟" }, { 5, kCycleDay, "日K线" },
                   { 6, kCycleWeek, "周K线" },   { 7, kCycleMonth, "月K线" }, { 8, kCycleDay, "日K线" },
                   { -1, kCycleDay, "日K线" } };
    for (const auto& c : cycles) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(kline_codes::cycleOfItem(c.item), c.code);
        EXPECT_STREQ(kline_codes::cycleName(c.code), c.label);
    }
    // The row position is the item number in the loops below, so the order of these rows is part
    // of what is checked.
    const struct {
        int code;
        const char* label;
    } indicators[] = { { kTechVOL, "VOL" }, { kTechMACD, "MACD" }, { kTechKDJ, "KDJ" },
                       { kTechRSI, "RSI" }, { kTechBIAS, "BIAS" }, { kTechCCI, "CCI" } },
      dde[] = { { kTechDDX, "DDX" }, { kTechDDY, "DDY" }, { kTechDDZ, "DDZ" }, { kTechCapital, "主力资金" },
                { kTechBS, "BS点" } };
    for (int item = 0; item < 6; ++item) {
        EXPECT_EQ(kline_codes::techOfIndicatorItem(item), indicators[item].code);
        EXPECT_STREQ(kline_codes::techName(indicators[item].code), indicators[item].label);
    }
    EXPECT_EQ(kline_codes::techOfIndicatorItem(6), 0);
    for (int item = 0; item < 5; ++item) {
        EXPECT_EQ(kline_codes::techOfDDEItem(item), dde[item].code);
        EXPECT_STREQ(kline_codes::techName(dde[item].code), dde[item].label);
    }
    EXPECT_EQ(kline_codes::techOfDDEItem(5), 0);
    // Several items lead to the day cycle, but the way back gives its own item, 5. A cycle without
    // an item gives -1.
    EXPECT_EQ(kline_codes::itemOfCycle(kCycleDay), 5);
    EXPECT_EQ(kline_codes::itemOfCycle(kCycleUnused), -1);
}

// A period without a name must give an empty string and not a null pointer, since EXPECT_STREQ
// treats the two as different.
TEST_F(KLineCodes, CycleNameOfTheViewsPeriod)
{
    KLineView* chart = makeKLine();
    const struct {
        int cycle;
        const char* name;
    } cases[] = { { kCycleDay, "日K线" }, { kCycleMonth, "月K线" }, { kCycleMin1, "1分钟" }, { kCycleUnused, "" },
                  { 0, "" },           { 10, "" },           { -3, "" } };
    for (const auto& c : cases) {
        chart->switchCycle(c.cycle);
        EXPECT_STREQ(chart->getCycleName(), c.name) << c.cycle;
    }
}

TEST_F(KLineCodes, SwitchCycleOnlyStoresSwitchKtechRedraws)
{
    KLineView* chart = makeKLine();
    EXPECT_EQ(chart->m_selcycle, kCycleDay);
    EXPECT_EQ(chart->m_seltech, kTechVOL);
    // Uses up the redraw still pending from creation. Without it the check after switchCycle could
    // see that old request and fail.
    host.step();
    chart->switchCycle(kCycleMin60);
    EXPECT_EQ(chart->m_selcycle, kCycleMin60);
    EXPECT_FALSE(chart->needsDisplay());
    // Neither switch sends a request by itself, so a caller that wants bars of the new period has
    // to ask for them separately.
    EXPECT_TRUE(StubNet::sent.empty());
    chart->switchKtech(kTechMACD);
    EXPECT_EQ(chart->m_seltech, kTechMACD);
    EXPECT_TRUE(chart->needsDisplay());
    EXPECT_TRUE(StubNet::sent.empty());
}

// The adjustment needs all three inputs to agree. In these rows it holds for cycle 7 with mode 0
// or 1 and type 1 or 7; changing the cycle to 8 or 5, the mode to 2, or the type to 0 or 8 turns
// it off.
TEST_F(KLineCodes, ExRightAdjustmentInForce)
{
    const struct {
        int cycle, mode, type;
        bool inForce;
    } cases[] = {
        { 7, 0, 1, true }, { 7, 1, 1, true }, { 7, 2, 1, false }, { 8, 0, 1, false }, { 5, 1, 1, false },
        { 7, 0, 0, false }, { 7, 1, 8, false }, { 7, 0, 7, true },
    };
    KLineView* chart = makeKLine();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cycle << " " << c.mode << " " << c.type);
        EXPECT_EQ(kline_codes::isExRightInForce(c.cycle, c.mode, c.type), c.inForce);
        // The view's version takes no arguments: the cycle comes from the chart, the mode and type
        // from the shared engine. All three are set before the call, and the result must match the
        // free function.
        chart->switchCycle(c.cycle);
        engine().stockERType = c.mode;
        engine().stk_type = c.type;
        EXPECT_EQ(chart->isExRightInForce(), c.inForce);
    }
}

TEST_F(KLineCodes, ResetReturnsTheStartStateAndEnablesTouches)
{
    KLineView* chart = makeKLine();
    sendBars(rising(10));
    // The chart takes ownership of the panel through the unique_ptr; the returned raw pointer
    // stays usable as long as the panel remains a subview.
    FloatPanelEx* panel = chart->addSubview(std::make_unique<FloatPanelEx>(gfx::Rect { 80, 25, 80, 100 }));
    chart->m_floatpanel = panel;
    // The fields are moved off their start values first, so that the checks after reset prove a
    // write and not a value that was there already.
    chart->m_ksize = 9;
    chart->m_offset = 4;
    chart->m_selpos = 2;
    chart->maxpricevalue = 5;
    chart->minpricevalue = 1;
    chart->m_selcycle = kCycleMonth;
    chart->m_seltech = kTechBS;
    chart->AccelerationNum = 6;
    chart->setUserInteractionEnabled(false);
    chart->reset();
    EXPECT_EQ(chart->m_ksize, 3);
    EXPECT_EQ(chart->m_offset, 0);
    EXPECT_EQ(chart->m_selpos, -1);
    EXPECT_EQ(chart->maxpricevalue, 0);
    EXPECT_EQ(chart->minpricevalue, 0);
    EXPECT_EQ(chart->m_selcycle, kCycleDay);
    EXPECT_EQ(chart->m_seltech, kTechVOL);
    EXPECT_EQ(chart->AccelerationNum, 6) << "kept through reset";
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(chart->isUserInteractionEnabled());
    expectRect(chart->rtKLine, 73.6f, 20, 246.4f, 140.7f);
}

// Unused slots sit on the right at the newest end but on the left once scrolled back. With 40 bars
// and offset 5, 35 are drawn and the shift is 82 - 35 = 47; at offset 0 the shift is 0 although 42
// slots are free.
TEST_F(KLineWindow, ShortWindowLeftAlignedAtTheNewestEndRightAlignedScrolledBack)
{
    KLineView* chart = makeKLine();
    chart->m_seltech = 0;  // candle bodies only, no volume bars
    sendBars(rising(40));
    struct Case {
        int offset, drawn, first, shift;
    } cases[] = { { 0, 40, 0, 0 }, { 5, 35, 0, 47 }, { 39, 1, 0, 81 }, { 40, 0, 0, 82 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        chart->m_offset = c.offset;
        EXPECT_EQ(chart->getNumDraw(), 82);
        EXPECT_EQ(chart->getNumCanDraw(), c.drawn);
        EXPECT_EQ(chart->firstDrawnIndex(), c.first);
        EXPECT_EQ(chart->slotShift(), c.shift);
        // Writing m_offset directly does not ask for a repaint, so the test does it before
        // recording.
        chart->setNeedsDisplay();
        gfx::Recording recording = host.record();
        std::vector<double> bodies;
        for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::StrokeRect))
            if (op->color == *colour("clrRise"))
                bodies.push_back(op->rect.x());
        // Stops the test on a wrong count, because front() and back() below need a filled vector.
        // The colour filter above keeps the chart's frame out of the count.
        ASSERT_EQ(int(bodies.size()), c.drawn);
        if (c.drawn > 0) {
            // A body's x is 73 plus 3 for each slot before it. At offset 5 the first is at 73 + 3
            // * 47 = 214 and the last at 73 + 3 * 81 = 316.
            EXPECT_EQ(bodies.front(), 73 + 3 * c.shift);
            EXPECT_EQ(bodies.back(), 73 + 3 * (c.shift + c.drawn - 1));
        }
    }
}

// With 300 bars the window ends offset bars before the newest: 300 - 82 = 218, and 300 - 100 - 82
// = 118. At offset 250 only 50 bars remain, so the start stops at 0 and the shift becomes 82 - 50
// = 32.
TEST_F(KLineWindow, LongHistoryShowsTheNewestBarsOrThoseLeftOfTheOffset)
{
    KLineView* chart = makeKLine();
    sendBars(rising(300));
    EXPECT_EQ(chart->getNumCanDraw(), 82);
    EXPECT_EQ(chart->firstDrawnIndex(), 218);
    chart->m_offset = 100;
    EXPECT_EQ(chart->getNumCanDraw(), 82);
    EXPECT_EQ(chart->firstDrawnIndex(), 118);
    EXPECT_EQ(chart->slotShift(), 0);
    chart->m_offset = 250;
    EXPECT_EQ(chart->getNumCanDraw(), 50);
    EXPECT_EQ(chart->firstDrawnIndex(), 0);
    EXPECT_EQ(chart->slotShift(), 32);
}

// A low of 0 counts as absent unless no bar has another one. A flat range is widened so that
// prices can be scaled, with fractions cut off: 999 gives 1008.99 and 989.01, hence 1008 and 989.
TEST_F(KLineWindow, PriceRangeOfTheDrawnBars)
{
    KLineView* chart = makeKLine();
    struct Case {
        const char* what;
        std::vector<Bar> bars;
        int offset, max, min;
    } cases[] = {
        { "highs and lows", { { 1, 990, 1000, 985, 995 }, { 2, 995, 1020, 992, 1010 } }, 0, 1020, 985 },
        { "a low of 0 is skipped", { { 1, 990, 1000, 985, 995 }, { 2, 1100, 1200, 0, 1150 } }, 0, 1200, 985 },
        { "all lows 0 give 0", { { 1, 990, 1000, 0, 995 }, { 2, 1100, 1200, 0, 1150 } }, 0, 1200, 0 },
        { "flat widened by 1 %", { { 1, 1000, 1000, 1000, 1000 } }, 0, 1010, 990 },
        { "flat and odd", { { 1, 999, 999, 999, 999 } }, 0, 1008, 989 },
        { "hidden newest bar left out", { { 1, 990, 1000, 985, 995 }, { 2, 995, 1300, 992, 1010 } }, 1, 1000, 985 },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call replaces the series, so no bar of an earlier case affects the range.
        sendBars(c.bars);
        chart->m_offset = c.offset;
        int max = -1, min = -1;
        chart->getKlineMaxMinValue(engine().stk_kline, max, min);
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(min, c.min);
    }
}

// When the offset hides the whole series, or the series is empty, the outputs keep what the caller
// put in. Callers must therefore initialise both values before the call.
TEST_F(KLineWindow, PriceRangeUntouchedWhenTheOffsetReachesTheBars)
{
    KLineView* chart = makeKLine();
    sendBars(rising(5));
    chart->m_offset = 5;
    int max = 77, min = 66;
    chart->getKlineMaxMinValue(engine().stk_kline, max, min);
    EXPECT_EQ(max, 77);
    EXPECT_EQ(min, 66);
    KLineSeries none;
    chart->m_offset = 0;
    chart->getKlineMaxMinValue(none, max, min);
    EXPECT_EQ(max, 77);
}

// One percent above 2147483647 does not fit an int, so the upper bound stays at the limit while
// the lower one still drops, which keeps the range from being empty.
TEST_F(KLineWindow, FlatRangeAtTheTopOfTheIntegersStaysInRange)
{
    KLineView* chart = makeKLine();
    sendBars({ { 1, 2147483647, 2147483647, 2147483647, 2147483647 } });
    int max = 0, min = 0;
    chart->getKlineMaxMinValue(engine().stk_kline, max, min);
    EXPECT_EQ(max, 2147483647);
    EXPECT_LT(min, max);
    host.record();  // painting such a bar must not overflow either
}

// Bar 5 of six rising bars at each pitch, on a pane whose left edge is 73.6.
TEST_F(KLineCursor, SlotGeometryAtSmallMiddleAndLargestPitch)
{
    KLineView* chart = makeKLine();
    sendBars(rising(6));
    // For bar 5 at pitch 3 the body starts at 73 + 15 = 88, the wick is at its middle, 89.5, and
    // the average line uses that cut to 89. Up to pitch 4 the body fills its slot; at 6 and 15 it
    // is one pixel narrower, leaving a gap.
    struct Case {
        int pitch;
        double bodyLeft, bodyWidth, wick, linePoint;
        int cursor;
    } cases[] = {
        { 2, 83, 2, 84, 84, 84 },
        { 3, 88, 3, 89.5, 89, 90 },
        { 4, 93, 4, 95, 95, 96 },
        { 6, 104, 5, 106, 106, 107 },
        { 15, 149, 14, 155.5, 155, 158 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        chart->m_ksize = c.pitch;
        chart->m_selpos = 5;
        chart->setNeedsDisplay();
        gfx::Recording recording = host.record();
        // Relies on painting order: bars go from old to new, so the last stroked rect belongs to
        // bar 5.
        const DrawOp* body = ops(recording, chart, DrawOp::Kind::StrokeRect).back();
        EXPECT_EQ(body->rect.x(), c.bodyLeft);
        EXPECT_EQ(body->rect.width(), c.bodyWidth);
        EXPECT_FALSE(body->antialias);
        const auto rise = strokesIn(recording, chart, *colour("clrRise"));
        ASSERT_GE(rise.size(), 2u);
        const DrawOp* lowerWick = rise.back();
        EXPECT_EQ(lowerWick->points[0].x, c.wick);
        EXPECT_EQ(lowerWick->points[1].x, c.wick);
        const auto ma5 = strokesIn(recording, chart, *colour("clrLine2"));
        ASSERT_EQ(ma5.size(), 1u);
        const std::vector<gfx::Point>& points = ma5.front()->points;
        ASSERT_EQ(points.size(), 6u) << "segments into bars 1 to 5";
        EXPECT_EQ(points[5].x, c.linePoint);
        EXPECT_EQ(points[4].x, c.linePoint - c.pitch);
        EXPECT_TRUE(ma5.front()->antialias);
        const auto cursor = strokesIn(recording, chart, *colour("clrCursor"));
        ASSERT_EQ(cursor.size(), 2u);
        EXPECT_EQ(cursor[0]->points[0].x, c.cursor);
        EXPECT_EQ(cursor[0]->points[1].x, c.cursor);
    }
}

// The expected x fits the pane's left edge plus 3 per slot plus 2, cut to a whole number. At
// offset 5 the shift of 47 counts as well: 73.6 + 141 + 2 gives 216 for position 0, and position
// 34 gives 318.
TEST_F(KLineCursor, LinesThroughBothPanesAtTheMappedClose)
{
    KLineView* chart = makeKLine();
    sendBars(rising(40));
    struct Case {
        const char* what;
        int offset, selpos, x, bar;
    } cases[] = {
        { "newest end", 0, 3, 84, 3 },
        { "scrolled back, shifted right", 5, 0, 216, 0 },
        { "scrolled back, last drawn bar", 5, 34, 318, 34 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chart->m_offset = c.offset;
        chart->m_selpos = c.selpos;
        chart->setNeedsDisplay();
        gfx::Recording recording = host.record();
        const auto cursor = strokesIn(recording, chart, *colour("clrCursor"));
        // The vertical line comes first and the horizontal one second; the indices below depend on
        // that order.
        ASSERT_EQ(cursor.size(), 2u);
        EXPECT_EQ(cursor[0]->points[0], (gfx::Point { double(c.x), 20 }));
        // The heights are widened before they are added, because a sum made in float could differ
        // in the last digits and fail the exact comparison.
        EXPECT_EQ(cursor[0]->points[1], (gfx::Point { double(c.x), 20 + (double(140.7f) + double(60.3f)) }));
        // The price range is read after recording, so it matches the painting under test. The
        // close is scaled between 20 and 160.7, the top and bottom of the upper pane, then cut to
        // a whole pixel.
        const int y = int(Util::mappingAsixYValue(float(chart->maxpricevalue), float(chart->minpricevalue),
                                                  float(engine().stk_kline[size_t(c.bar)].close), 20, 160.7f));
        EXPECT_EQ(cursor[1]->points[0], (gfx::Point { double(73.6f), double(y) }));
        EXPECT_EQ(cursor[1]->points[1], (gfx::Point { double(73.6f) + double(246.4f), double(y) }));
        EXPECT_FALSE(cursor[1]->antialias);
    }
}

// The cursor needs a position, and a panel that is hidden suppresses it even when a position is
// set. Showing the panel again brings both lines back without setting the position anew.
TEST_F(KLineCursor, HiddenPanelOrNoPositionDrawsNoCursor)
{
    KLineView* chart = makeKLine();
    sendBars(rising(10));
    chart->setNeedsDisplay();
    EXPECT_TRUE(strokesIn(host.record(), chart, *colour("clrCursor")).empty()) << "no position";
    chart->m_selpos = 2;
    chart->m_floatpanel = chart->addSubview(std::make_unique<FloatPanelEx>(gfx::Rect { 80, 25, 80, 100 }));
    chart->m_floatpanel->setHidden(true);
    chart->setNeedsDisplay();
    EXPECT_TRUE(strokesIn(host.record(), chart, *colour("clrCursor")).empty()) << "panel hidden";
    chart->m_floatpanel->setHidden(false);
    chart->setNeedsDisplay();
    EXPECT_EQ(strokesIn(host.record(), chart, *colour("clrCursor")).size(), 2u);
}

TEST_F(KLineCursor, ValuesLineShowsTheNewestBarOrTheCursorBar)
{
    KLineView* chart = makeKLine();
    sendBars(rising(30));
    // Builds the expected texts from the shared indicator values, so the test checks which bar is
    // shown and not the averaging itself.
    auto expected = [&](int bar) {
        MA_VALUE& v = KLineIndicators::of(engine()).m_ma->m_maValue[size_t(bar)];
        return std::vector<std::string> { "5:" + v.getMa1String(), "10:" + v.getMa2String(), "20:" + v.getMa3String(),
                                          "30:" + v.getMa4String() };
    };
    auto valuesLine = [&] {
        chart->setNeedsDisplay();
        gfx::Recording recording = host.record();
        // The operations are copied because the recording they point into ends with this lambda.
        std::vector<DrawOp> line;
        for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::Text))
            if (op->fontSize == 13)
                line.push_back(*op);
        return line;
    };
    auto textsOfLine = [](const std::vector<DrawOp>& line) {
        std::vector<std::string> out;
        for (const DrawOp& op : line)
            out.push_back(op.text);
        return out;
    };

    auto line = valuesLine();
    ASSERT_EQ(line.size(), 4u);
    EXPECT_EQ(textsOfLine(line), expected(29));
    const char* colours[] = { "clrLine2", "clrLine3", "clrLine4", "clrLine1" };
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(line[size_t(k)].color, *colour(colours[k]));
        EXPECT_EQ(line[size_t(k)].alignment, gfx::TextAlignment::Left);
        // Four cells of (320 - 30) / 4 from x 15.
        EXPECT_EQ(line[size_t(k)].rect.x(), 15 + 72 * k);
    }

    chart->m_offset = 10;
    EXPECT_EQ(textsOfLine(valuesLine()), expected(29)) << "scrolled back, still the newest bar";
    chart->m_offset = 0;
    chart->m_selpos = 5;
    EXPECT_EQ(textsOfLine(valuesLine()), expected(5)) << "the cursor bar";
    // Position 40 lies past the 30 bars. The line is left out entirely, with no fallback to the
    // newest bar and no read beyond the series.
    chart->m_selpos = 40;
    EXPECT_TRUE(valuesLine().empty()) << "a cursor beyond the series";
}
