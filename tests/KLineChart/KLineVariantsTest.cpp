/*
 * Runs the portrait and landscape K-line views for stocks and futures over one engine and pins
 * down where they agree and where they differ. The first three tests walk a table with one row per
 * variant: make() builds the view, hold() sends the bars, and layout, drawing, stepping or
 * requests are compared with that row. The tests after them look at single views: the futures
 * panel, quote line and pinch, and the landscape strip, bottom line and rendering. Results are
 * read from recorded draw operations, from the stubbed network's log or from pixels of a snapshot.
 * Views made in a loop are taken out of the window before the next one is built.
 */
#include "Graphics/Context.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/View/FuturesKLineView.h"
#include "Market/View/HFuturesKLineView.h"
#include "Market/View/HKLineView.h"
#include "Market/View/KLineCodes.h"
#include "Util/Util.h"
#include "tests/Support/RequestLog.h"
#include "KLineFixture.h"

#include <cmath>
#include <functional>

using gfx::DrawOp;

namespace {

// Selects a view class and its frame in make(). A new value also needs a row in the tables below.
enum class Variant { Stock, Futures, LandscapeStock, LandscapeFutures };

const char* nameOf(Variant v)
{
    switch (v) {
    case Variant::Stock: return "stock";
    case Variant::Futures: return "futures";
    case Variant::LandscapeStock: return "landscape stock";
    case Variant::LandscapeFutures: return "landscape futures";
    }
    return "";
}

// The four K-line views over one engine: portrait 320 × 240, landscape at the landscape screens'
// chart frame (480 × 247).
class KLineVariants : public KLineTest {
protected:
    void SetUp() override
    {
        KLineTest::SetUp();
        openSecurity(1, 1);
        // The older-bars requests are compared with a payload built from kCode, so the open
        // security has to carry that code.
        engine().securitystaticlist->code = kCode;
        engine().kline_type = kCycleDay;
    }
    void TearDown() override
    {
        // Two tests hand the engine a quote. It is dropped here so that it does not outlast them.
        engine().securitydynamiclist.reset();
        KLineTest::TearDown();
    }

    // The frame goes with the orientation, so the expected rectangles and slot counts hold only
    // for views made with these sizes. The null return is for a value outside the enum.
    KLineView* make(Variant v)
    {
        const gfx::Rect portrait { 0, 0, 320, 240 }, landscape { 0, 0, 480, 247 };
        switch (v) {
        case Variant::Stock: return makeChart<KLineView>(portrait);
        case Variant::Futures: return makeChart<FuturesKLineView>(portrait);
        case Variant::LandscapeStock: return makeChart<HKLineView>(landscape);
        case Variant::LandscapeFutures: return makeChart<HFuturesKLineView>(landscape);
        }
        return nullptr;
    }
    static bool landscape(Variant v) { return v == Variant::LandscapeStock || v == Variant::LandscapeFutures; }
    static bool futures(Variant v) { return v == Variant::Futures || v == Variant::LandscapeFutures; }

    // n bars all of high and low 1000 (a flat range) or rising ones.
    void hold(int n, bool flat = false)
    {
        std::vector<Bar> bars = rising(n);
        // The dates stay and the four prices become equal, which leaves the chart a price range of
        // zero to widen.
        if (flat)
            for (Bar& b : bars)
                b = { b.date, 1000, 1000, 1000, 1000 };
        sendBars(bars);
        // Forgets requests sent up to here, so that a test afterwards sees only what its own steps
        // send. The busy flag is cleared along with them.
        StubNet::reset();
        engine().isbusy = false;
    }

    // The scale labels of the indicator pane in the left column.
    static std::vector<std::string> paneLabels(const gfx::Recording& recording, const KLineView* chart)
    {
        // The chart is a parameter because the tests make their own views. Middles exactly on the
        // pane's edge do not count.
        std::vector<std::string> out;
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::Text))
            if (op->rect.x() < chart->rtLeftText.maxX() && op->rect.midY() > chart->rtTech.y() &&
                op->rect.midY() < chart->rtTech.maxY())
                out.push_back(op->text);
        return out;
    }
    // Solid horizontal grid rows and dashed ones in the border colour.
    static std::pair<std::vector<double>, std::vector<double>> gridRows(const gfx::Recording& recording,
                                                                        const KLineView* chart)
    {
        // Takes border-coloured strokes of two points at equal height, which leaves out the
        // frame's vertical lines. An empty dash pattern puts the row into the first list.
        std::vector<double> solid, dashed;
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
            if (op->color == *colour("clrBorder") && op->points.size() == 2 && op->points[0].y == op->points[1].y)
                (op->dash.empty() ? solid : dashed).push_back(op->points[0].y);
        return { solid, dashed };
    }
    // Pixels of that colour (to the 8 bits a pixel keeps) inside a rectangle of the view at y offset
    // top, in a 2x shot.
    static int inks(const gfx::Context& shot, const gfx::Rect& r, const gfx::Color& ink, double top)
    {
        // One step of an 8-bit channel is 1 / 255, about 0.004, so 0.01 accepts rounding but not a
        // visibly different colour. Pixels blended at the edge of a glyph or line are not counted,
        // which is why the callers ask for a minimum and not for an exact number.
        auto near = [](double a, double b) { return std::fabs(a - b) < 0.01; };
        int n = 0;
        for (int y = int(2 * (top + r.y())); y < int(2 * (top + r.maxY())); ++y)
            for (int x = int(2 * r.x()); x < int(2 * r.maxX()); ++x) {
                const gfx::Color c = shot.pixel(x, y);
                n += near(c.r, ink.r) && near(c.g, ink.g) && near(c.b, ink.b);
            }
        return n;
    }
    static bool contains(const std::vector<double>& rows, double y)
    {
        // Compares exactly, so the row asked for must be computed from the same rectangles the
        // chart draws with.
        return std::find(rows.begin(), rows.end(), y) != rows.end();
    }
};

} // namespace

// Checks panes, pitch and slot count of a fresh view. Only the orientation matters here, not the
// security type. The slots are the whole pitches that fit into the pane: 246.4 / 3 gives 82 and
// 401.4 / 6 gives 66.
TEST_F(KLineVariants, Layouts)
{
    // The layout keeps floats, so an expected 73.6 has to lose the same digits before it can equal
    // the view's value.
    auto f = [](double v) { return double(float(v)); };
    const struct {
        Variant v;
        gfx::Rect kline, tech, bottom;
        int pitch, slots;
    } cases[] = {
        { Variant::Stock, { f(73.6), 20, f(246.4), f(140.7) }, { f(73.6), f(160.7), f(246.4), f(60.3) }, { 0, 221, 320, 19 }, 3, 82 },
        { Variant::Futures, { f(73.6), 20, f(246.4), f(140.7) }, { f(73.6), f(160.7), f(246.4), f(60.3) }, { 0, 221, 320, 19 }, 3, 82 },
        { Variant::LandscapeStock, { f(73.6), 35, f(401.4), f(134.4) }, { f(73.6), f(170.4), f(401.4), f(57.6) }, { 0, 228, 475, 19 }, 6, 66 },
        { Variant::LandscapeFutures, { f(73.6), 35, f(401.4), f(134.4) }, { f(73.6), f(170.4), f(401.4), f(57.6) }, { 0, 228, 475, 19 }, 6, 66 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.v));
        KLineView* chart = make(c.v);
        EXPECT_EQ(chart->rtKLine, c.kline);
        EXPECT_EQ(chart->rtTech, c.tech);
        EXPECT_EQ(chart->rtBottomText, c.bottom);
        // The indicator pane ends where the bottom line starts, not a point into it; in
        // landscape its lowest row is so not the frame's bottom edge.
        EXPECT_NEAR(chart->rtTech.maxY(), chart->rtBottomText.y(), 1e-4);
        EXPECT_EQ(chart->m_ksize, c.pitch);
        EXPECT_EQ(chart->getNumDraw(), c.slots);
        // A pitch that no variant starts with, so that reset() has something to put back.
        chart->m_ksize = 2;
        chart->reset();
        EXPECT_EQ(chart->m_ksize, c.pitch) << "reset keeps the variant's pitch";
        chart->removeFromSuperview();
    }
}

// Lists the drawing details in which the variants differ. The landscape futures view is a mixture:
// wick, cursor, label, flat range and unit count are those of the futures view, while the pane's
// top line and the missing DDX dash are those of the stock views.
TEST_F(KLineVariants, DrawingDeltas)
{
    struct Expected {
        // Slot 0 starts at 73, so half of the pitch 7 puts the wick at 76.5, or at 76 when the
        // half is cut to a whole number.
        double wick;           // bar 0's wick at pitch 7
        int cursor;            // cursor line of window position 0
        bool topPaneLine;      // a solid line along the price pane's top
        bool ddxMiddleDash;    // the indicator pane's middle dash with DDX chosen
        const char* kdjTop;    // KDJ scale, top label
        // The flat bars lie at 1000. The stock views widen that by 10 to each side, the futures
        // views by 100.
        int flatMax, flatMin;  // a flat window's range
        int unitLabels;        // "X10" labels of a nine-digit volume maximum
    };
    const struct {
        Variant v;
        Expected e;
    } cases[] = {
        { Variant::Stock, { 76.5, 78, true, false, "100.00", 1010, 990, 1 } },
        { Variant::Futures, { 76, 76, false, true, "100.0", 1100, 900, 2 } },
        { Variant::LandscapeStock, { 76.5, 78, true, false, "100.00", 1010, 990, 1 } },
        { Variant::LandscapeFutures, { 76, 76, true, false, "100.0", 1100, 900, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.v));
        KLineView* chart = make(c.v);
        hold(3);
        chart->m_ksize = 7;
        chart->switchKtech(kTechKDJ);
        chart->placeCursor(0);
        gfx::Recording recording = host.record();
        double wick = 0;
        for (const DrawOp* op : strokesIn(recording, chart, *colour("clrRise")))
            if (op->points.size() == 2 && op->points[0].x == op->points[1].x && !op->antialias) {
                wick = op->points[0].x;
                break;
            }
        EXPECT_EQ(wick, c.e.wick);
        double cursor = -1;
        for (const DrawOp* op : strokesIn(recording, chart, *colour("clrCursor")))
            if (op->points[0].x == op->points[1].x)
                cursor = op->points[0].x;
        EXPECT_EQ(cursor, c.e.cursor);
        const std::vector<std::string> kdj = paneLabels(recording, chart);
        ASSERT_EQ(kdj.size(), 3u);
        EXPECT_EQ(kdj[0], c.e.kdjTop);
        EXPECT_EQ(kdj[1], "50.00");
        EXPECT_EQ(kdj[2], "0.00");
        EXPECT_EQ(contains(gridRows(recording, chart).first, chart->rtKLine.y()), c.e.topPaneLine);

        chart->switchKtech(kTechDDX);
        const gfx::Recording ddx = host.record();
        EXPECT_EQ(contains(gridRows(ddx, chart).second, chart->rtTech.y() + chart->rtTech.height() / 2),
                  c.e.ddxMiddleDash);

        hold(3, true);
        chart->setNeedsDisplay();
        // The recording itself is not needed. The chart has to draw the flat bars before its price
        // range is read.
        host.record();
        EXPECT_EQ(chart->maxpricevalue, c.e.flatMax);
        EXPECT_EQ(chart->minpricevalue, c.e.flatMin);

        hold(3);
        // Nine digits, one more than is printed whole, so the scale is divided by 10. The
        // indicators are recomputed because the volume was changed behind their back.
        engine().stk_kline[1].vol = 123456789;
        KLineIndicators::of(engine()).recompute(0);
        chart->switchKtech(kTechVOL);
        int units = 0;
        const gfx::Recording volume = host.record();
        for (const DrawOp* op : opsOf(volume, chart, DrawOp::Kind::Text))
            units += op->text == "X10";
        EXPECT_EQ(units, c.e.unitLabels);
        chart->removeFromSuperview();
    }
}

// Compares stepping, zooming and loading between the variants. The stock views move by the
// acceleration number, 3 bars here, and keep the cursor when zooming. The futures views move by
// one bar and drop it, which leaves -1. A step over a short series asks for older bars.
TEST_F(KLineVariants, StepsZoomAndHistory)
{
    struct Expected {
        int offsetAfterStep;   // one left step with AccelerationNum 3
        int selposAfterZoom;   // the cursor position after a zoom-in step
        SentRequest older;     // a left step over a short series
    };
    auto stockOlder = [](int count) {
        Bytes p = RequestLog::codePayload(kCode);
        put8(p, 7);
        // The request carries the date of the oldest bar held, the first one of rising(). The
        // count behind it is the only part in which the variants differ.
        put32(p, 20260101);
        put16(p, count);
        return SentRequest { 2944, 0, p };
    };
    const struct {
        Variant v;
        Expected e;
    } cases[] = {
        { Variant::Stock, { 3, 5, stockOlder(100) } },
        { Variant::Futures, { 1, -1, stockOlder(80) } },
        { Variant::LandscapeStock, { 3, 5, stockOlder(100) } },
        { Variant::LandscapeFutures, { 1, -1, stockOlder(66) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.v));
        KLineView* chart = make(c.v);
        hold(300);
        chart->setAccelerationNum(3);
        chart->drawPrevKline();
        EXPECT_EQ(chart->m_offset, c.e.offsetAfterStep);
        // At most 82 slots plus an offset of 3 are needed, far fewer than 300, so the step has no
        // reason to load.
        EXPECT_TRUE(StubNet::sent.empty()) << "300 bars cover the window";

        chart->placeCursor(5);
        chart->zoomInKLine();
        EXPECT_EQ(chart->m_selpos, c.e.selposAfterZoom);

        // Too few for the 82 portrait slots. In landscape they do fill the 66 slots, and a step
        // still asks for older ones.
        hold(80);
        chart->reset();
        engine().isbusy = false;
        chart->drawPrevKline();
        const std::vector<SentRequest> sent = RequestLog::read();
        ASSERT_FALSE(sent.empty());
        // Only the first request is compared, so others may follow it.
        EXPECT_EQ(sent.front(), c.e.older);
        chart->removeFromSuperview();
    }
}

// Position 40 has no bar behind it. Updating the panel then must leave its rows as they were and
// not read past the three bars.
TEST_F(KLineVariants, FuturesPanelRowsAndAnIndexOutsideTheBars)
{
    FuturesKLineView* chart = makeChart<FuturesKLineView>({ 0, 0, 320, 240 });
    hold(3);
    chart->placeCursor(1);
    ASSERT_NE(chart->m_floatpanel, nullptr);
    ASSERT_EQ(chart->m_floatpanel->itemCount(), 8u);
    EXPECT_EQ(chart->m_floatpanel->itemAt(6)->title, "持");
    EXPECT_EQ(chart->m_floatpanel->itemAt(7)->title, "增");
    const std::string date = chart->m_floatpanel->itemAt(0)->value;
    EXPECT_EQ(date, engine().stk_kline[1].getDateString());
    chart->m_selpos = 40;  // past the three bars
    chart->modifyFloatPanelValue(0);
    EXPECT_EQ(chart->m_floatpanel->itemAt(0)->value, date) << "rows kept";
}

// The top line holds three quote texts, and four averages while a bar is selected. After the
// cursor is hidden, the same three texts must come back, compared as a whole with the first
// reading.
TEST_F(KLineVariants, FuturesTopLineShowsTheQuoteUntilABarIsTouched)
{
    FuturesKLineView* chart = makeChart<FuturesKLineView>({ 0, 0, 320, 240 });
    engine().securitystaticlist->totalequity = 1000;
    auto quote = std::make_unique<SecurityDynamic>();
    quote->newprice = 1050;
    engine().securitydynamiclist = std::move(quote);
    hold(3);
    auto topTexts = [&] {
        std::vector<std::string> out;
        const gfx::Recording recording = host.record();
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::Text))
            if (op->rect.midY() < chart->rtTopText.maxY())
                out.push_back(op->text);
        return out;
    };
    ASSERT_TRUE(host.renderPNG("futures_kline_quote.png", 2));
    const std::vector<std::string> line = topTexts();
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0], engine().securitydynamiclist->getNewPriceString());
    chart->placeCursor(1);
    const std::vector<std::string> averages = topTexts();
    ASSERT_EQ(averages.size(), 4u);
    EXPECT_EQ(averages[0].substr(0, 2), "5:");
    chart->enableHideCursor = true;
    chart->hideCursor();
    EXPECT_EQ(topTexts(), line) << "the quote returns";
}

// The averages in landscape stand in a strip above the chart, in four cells of 92 points from x
// 10. They belong to the bar under the cursor, or to the newest bar without one.
TEST_F(KLineVariants, LandscapeStripCellsAndRecord)
{
    HKLineView* chart = makeChart<HKLineView>({ 0, 0, 480, 247 });
    hold(120);
    auto strip = [&] {
        std::vector<DrawOp> out;
        const gfx::Recording recording = host.record();
        // The strip is a view of its own, so its texts are found by their owner topView and not
        // among the chart's operations. They are copied because the recording ends with this
        // lambda.
        for (const DrawOp& op : recording.ops())
            if (op.owner == chart->topView && op.kind == DrawOp::Kind::Text)
                out.push_back(op);
        return out;
    };
    const std::vector<DrawOp> cells = strip();
    ASSERT_EQ(cells.size(), 4u);
    const double xs[] = { 10, 102, 194, 286 };
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(cells[k].rect.x(), xs[k]);
        EXPECT_EQ(cells[k].rect.width(), 92);
    }
    CMA& ma = *KLineIndicators::of(engine()).m_ma;
    EXPECT_EQ(cells[0].text, "5:" + ma.m_maValue[119].getMa1String()) << "the newest bar without a cursor";

    chart->m_offset = 14;  // the window starts at bar 120 - 14 - 66 = 40
    chart->placeCursor(0);
    const std::vector<DrawOp> cursor = strip();
    ASSERT_EQ(cursor.size(), 4u);
    EXPECT_EQ(cursor[3].text, "30:" + ma.m_maValue[40].getMa4String());
}

// In landscape both dates stay while the cursor is up, and the title in the middle changes: it
// names the indicator, or shows its values at the selected bar. With the buy/sell pane only the
// cycle's name is left. Two bars give no line, three are enough.
TEST_F(KLineVariants, LandscapeBottomLineForms)
{
    HKLineView* chart = makeChart<HKLineView>({ 0, 0, 480, 247 });
    auto bottom = [&] {
        std::vector<std::string> out;
        const gfx::Recording recording = host.record();
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::Text))
            if (op->rect.midY() > chart->rtBottomText.y()) {
                out.push_back(op->text);
                // Checked inside the lambda, so font and size are verified at each reading of the
                // line and not just once.
                EXPECT_EQ(op->fontName, "Helvetica-Bold");
                EXPECT_EQ(op->fontSize, 14);
            }
        return out;
    };
    hold(2);
    EXPECT_TRUE(bottom().empty()) << "two bars";
    hold(3);
    chart->switchKtech(kTechMACD);
    EXPECT_EQ(bottom(), (std::vector<std::string> { "260101", "260103", "日K线 - MACD" }));
    chart->placeCursor(1);
    MACD_VALUE& macd = KLineIndicators::of(engine()).m_macd->m_macdValue[1];
    EXPECT_EQ(bottom(), (std::vector<std::string> { "260101", "260103",
                                                    "日K线 - DIFF:" + macd.getDifString() + " DEA:" + macd.getDeaString() }));
    chart->switchKtech(kTechBS);
    EXPECT_EQ(bottom().back(), "日K线");
    chart->switchKtech(kTechVOL);
    EXPECT_EQ(bottom().back(), "日K线 - VOL");
    chart->switchKtech(kTechMACD);
    chart->zoomInKLine();  // hides the panel, keeps the position
    // The position survives the zoom but the values are gone from the title. So the panel decides
    // between the two forms, not m_selpos.
    EXPECT_EQ(chart->m_selpos, 1);
    EXPECT_EQ(bottom().back(), "日K线 - MACD");
}

// Switches touches off on two futures views and resets both. The portrait view turns them on
// again, the landscape view leaves them off.
TEST_F(KLineVariants, LandscapeResetKeepsTouchesAsTheyWere)
{
    HFuturesKLineView* chart = makeChart<HFuturesKLineView>({ 0, 0, 480, 247 });
    chart->setUserInteractionEnabled(false);
    chart->reset();
    EXPECT_FALSE(chart->isUserInteractionEnabled());
    KLineView* portrait = make(Variant::Futures);
    portrait->setUserInteractionEnabled(false);
    portrait->reset();
    EXPECT_TRUE(portrait->isUserInteractionEnabled());
}

// Checks that a new pinch does not measure itself against the last one. The first closes from 100
// to 60 points and takes the pitch from 6 to 5.
TEST_F(KLineVariants, FuturesPinchStartsFromItsOwnFingers)
{
    FuturesKLineView* chart = makeChart<FuturesKLineView>({ 0, 0, 320, 240 });
    hold(100);
    chart->m_ksize = 6;
    // A pinch that closes by 40 points zooms out once, then the fingers lift.
    const double y = 100;
    host.touches(ui::TouchPhase::Began, { { 0, { 100, y } }, { 1, { 200, y } } });
    host.touches(ui::TouchPhase::Moved, { { 0, { 120, y } }, { 1, { 180, y } } });
    host.touches(ui::TouchPhase::Ended, { { 0, { 120, y } }, { 1, { 180, y } } });
    ASSERT_EQ(chart->m_ksize, 5);
    // The next pinch's fingers land one after the other: its first move measures its own spread.
    host.touches(ui::TouchPhase::Began, { { 0, { 60, y } } });
    // The second finger arrives in an event of its own, so no Began event ever holds both. The
    // spread is now 240, and 239 after the move; against the 60 left from the first pinch it would
    // look like a wide opening.
    host.touches(ui::TouchPhase::Began, { { 1, { 300, y } } });
    host.touches(ui::TouchPhase::Moved, { { 0, { 61, y } }, { 1, { 300, y } } });
    EXPECT_EQ(chart->m_ksize, 5) << "no zoom against the previous pinch's distance";
    EXPECT_EQ(chart->originSpace, 239);
    host.touches(ui::TouchPhase::Ended, { { 0, { 61, y } }, { 1, { 300, y } } });
}

// Checks by pixel counts that quote, candles and KDJ lines really reach the window. The chart
// starts 20 points down, and the helper adds that to the view's own coordinates.
TEST_F(KLineVariants, FuturesRenderShowsTheQuoteLineCandlesAndPane)
{
    // Below the host's status bar.
    const double top = 20;
    FuturesKLineView* chart = makeChart<FuturesKLineView>({ 0, top, 320, 240 });
    engine().securitystaticlist->totalequity = 1000;
    auto quote = std::make_unique<SecurityDynamic>();
    quote->newprice = 1050;
    engine().securitydynamiclist = std::move(quote);
    hold(120);
    chart->switchKtech(kTechKDJ);
    ASSERT_TRUE(host.renderPNG("futures_kline_render.png", 2));
    auto shot = host.window().snapshot(2);
    SecurityDynamic& q = *engine().securitydynamiclist;
    // The width of one quote cell: (320 - 30) / 3 = 96.7, cut to 96. The last price is looked for
    // from x 15 and the change from x 111.
    const double third = int((320 - 30) / 3.0);
    const double line = chart->rtTopText.height();
    EXPECT_GT(inks(*shot, { 15, 0, third, line }, *q.getNewPriceColor(), top), 10) << "last price";
    EXPECT_GT(inks(*shot, { 15 + third, 0, third, line }, *q.getZFColor(), top), 10) << "change";
    EXPECT_GT(inks(*shot, chart->rtKLine, *colour("clrRise"), top), 100) << "rising candles";
    const gfx::Rect pane = chart->rtTech;
    int kdj = 0;
    for (const char* key : { "clrLine1", "clrLine2", "clrLine3" })
        kdj += inks(*shot, pane, *colour(key), top);
    EXPECT_GT(kdj, 20) << "the KDJ lines";
}

// Renders the landscape view and looks for ink in the strip, the candles and the MACD pane.
// Averages are matched by colour, so a cell drawn in its neighbour's colour is noticed.
TEST_F(KLineVariants, LandscapeRender)
{
    // Below the host's status bar, as the landscape screens place it.
    const double top = 20;
    HKLineView* chart = makeChart<HKLineView>({ 0, top, 480, 247 });
    // The view is 480 points wide, so the window is given a landscape frame that holds it.
    host.window().setFrame({ 0, 0, 480, 320 });
    hold(120);
    chart->switchKtech(kTechMACD);
    ASSERT_TRUE(host.renderPNG("kline_landscape.png", 2));
    auto shot = host.window().snapshot(2);
    auto at = [&](double x, double y) { return shot->pixel(int(x * 2), int((top + y) * 2)); };
    const gfx::Color back = *colour("clrBK");
    const gfx::Color border = *colour("clrBorder");
    // Anything but the background, the frame and the strip's own backdrop inside a rectangle.
    auto drawnIn = [&](const gfx::Rect& r, gfx::Color backdrop) {
        // Two points are left out on each side to keep clear of the frame. Steps of half a point
        // visit each pixel of the 2x snapshot.
        for (double y = r.y() + 2; y < r.maxY() - 2; y += 0.5)
            for (double x = r.x() + 2; x < r.maxX() - 2; x += 0.5) {
                const gfx::Color c = at(x, y);
                if (c != back && c != border && c != backdrop)
                    return true;
            }
        return false;
    };
    // Sampled near the corner, left of the first cell at x 10, so it shows the backdrop and no
    // text.
    const gfx::Color strip = at(1, 1);
    EXPECT_NE(strip, back) << "the strip's backdrop";
    EXPECT_TRUE(drawnIn({ 0, 0, 480, HKLineView::kStripHeight }, strip)) << "the strip's averages";
    // Each cell's text in its average's colour, over the strip's backdrop.
    MA_VALUE& newest = KLineIndicators::of(engine()).m_ma->m_maValue.back();
    const gfx::Color* cellColours[] = { newest.getMa1Color(), newest.getMa2Color(), newest.getMa3Color(),
                                        newest.getMa4Color() };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(inks(*shot, { 10.0 + 92 * k, 0, 60, HKLineView::kStripHeight }, *cellColours[k], top), 10);
    }
    EXPECT_TRUE(drawnIn(chart->rtKLine, back)) << "the candles";
    EXPECT_TRUE(drawnIn(chart->rtTech, back)) << "the MACD pane";
    // Both panes end at 73.6 + 401.4 = 475, so x 478 lies beside the candles where nothing may be
    // drawn.
    EXPECT_EQ(at(478, 100), back) << "the right margin";
}
