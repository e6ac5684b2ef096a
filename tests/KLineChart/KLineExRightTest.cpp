/*
 * Checks how ex-rights records turn the plain prices of day bars into adjusted ones, and how the
 * averages, the value range, the float panel and the event tags follow. Bars and records enter the
 * engine as answers or by setting its fields; stockERType selects forward (0), backward (1) or no
 * adjustment (2), and results are read from the er fields of stk_kline. Order matters: an arriving
 * answer, adjustERRun and the panel update each work with the mode and records held at that
 * moment. The last tests draw the chart and inspect recorded operations or pixels.
 */
#include "Graphics/Context.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/View/KLineCodes.h"
#include "Util/Util.h"
#include "KLineFixture.h"

#include <cmath>

using gfx::DrawOp;

namespace {

// Dates are integers in year-month-day form, so comparing them as numbers gives calendar order.
// Bars on 20260105, 20260115 and 20260125 lie before, between and after the two events.
constexpr int D1 = 20260110, D2 = 20260120;

// The factor is in ten-thousandths, so 5000 halves a price and 10000 keeps it. The addend is on a
// finer scale than the price: 250 turns 1234 into 1236.
struct Record {
    int date, mutiplier, addnumber;
};

// A stock's day chart with ex-rights records from the answer, in the mode the screens store.
class KLineExRight : public KLineTest {
protected:
    // The base set-up leaves mode 2, so a test that wants adjusted prices has to choose a mode
    // itself.
    void SetUp() override
    {
        KLineTest::SetUp();
        openSecurity(1, 1);
        chart = makeKLine();
    }
    // The payload is a 16-bit count followed by three 32-bit numbers per record. Delivering it
    // replaces the list left by an earlier case, also when the count is 0.
    void sendRecords(const std::vector<Record>& records)
    {
        Bytes p;
        put16(p, int(records.size()));
        for (const Record& r : records) {
            put32(p, r.date);
            put32(p, r.mutiplier);
            put32(p, r.addnumber);
        }
        deliver(2958, p);
    }
    // Bars whose four prices are one price.
    static std::vector<Bar> flatBars(const std::vector<std::pair<int, int>>& datesAndPrices)
    {
        // With four equal prices, one expected number serves for open, high, low and close.
        std::vector<Bar> out;
        for (auto [date, price] : datesAndPrices)
            out.push_back({ date, price, price, price, price });
        return out;
    }
    // Needs a panel: m_floatpanel stays null until a cursor has been placed on a security type
    // that has one.
    const FloatItem* row(int n) const { return chart->m_floatpanel->itemAt(size_t(n)); }

    KLineView* chart { nullptr };
};

} // namespace

// A bar takes one record; factors are not multiplied up. Forward uses the first event after the
// bar's date: 20260105 takes D1, 2000 * 0.5 = 1000, and 20260115 takes D2, 2000 * 0.8 = 1600.
// Backward uses the last event on or before it, so a bar on D1 already takes D1. A bar with no
// such event keeps its price. Fractions are cut: 1500 * 0.018 is 27 exactly, but the single
// precision product ends at 26.
TEST_F(KLineExRight, RunsAdjustedForwardAndBackward)
{
    const std::vector<Record> twoEvents { { D1, 5000, 0 }, { D2, 8000, 0 } };
    struct Case {
        const char* what;
        int mode;
        std::vector<Record> records;
        std::vector<std::pair<int, int>> bars;
        // One expected price per entry of bars, in the same order.
        std::vector<int> adjusted;
    } cases[] = {
        { "forward over both events", 0, twoEvents, { { 20260105, 2000 }, { 20260115, 2000 }, { 20260125, 2000 } },
          { 1000, 1600, 2000 } },
        { "forward from an event day", 0, twoEvents, { { D1, 2000 } }, { 1600 } },
        { "backward after the first event", 1, twoEvents, { { 20260115, 2000 }, { 20260125, 2000 } }, { 1000, 1600 } },
        { "backward from before the first event", 1, twoEvents,
          { { 20260105, 2000 }, { 20260115, 2000 }, { 20260125, 2000 } }, { 2000, 1000, 1600 } },
        { "backward from an event day", 1, twoEvents, { { D1, 2000 }, { D2, 2000 } }, { 1000, 1600 } },
        { "an addend", 0, { { D1, 10000, 250 } }, { { 20260105, 1234 } }, { 1236 } },
        { "a factor single precision holds inexactly", 0, { { D1, 180, 0 } }, { { 20260105, 1500 } }, { 26 } },
        { "no records", 0, {}, { { 20260105, 1500 } }, { 1500 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sendBars(flatBars(c.bars));
        // Set between the two answers, so that the records' answer is what adjusts the bars under
        // this case's mode.
        engine().stockERType = c.mode;
        sendRecords(c.records);  // adjusts every bar held
        for (size_t i = 0; i < c.bars.size(); ++i) {
            const KLineItem& bar = engine().stk_kline[i];
            EXPECT_EQ(bar.erclose, c.adjusted[i]) << i;
            EXPECT_EQ(bar.eropen, c.adjusted[i]) << i;
            EXPECT_EQ(bar.erhigh, c.adjusted[i]) << i;
            EXPECT_EQ(bar.erlow, c.adjusted[i]) << i;
            EXPECT_EQ(bar.close, c.bars[i].second) << "plain prices kept";
        }
    }
}

// The bar before a run is needed for the change of the run's first bar, so the run adjusts its
// close too. Here bar 0 takes D1, 3000 * 0.5 = 1500, while bar 1 takes D2, 2000 * 0.8 = 1600.
TEST_F(KLineExRight, RunPredecessorTakesItsOwnRecord)
{
    sendBars(flatBars({ { 20260105, 3000 }, { 20260115, 2000 }, { 20260125, 2000 } }));
    // Chosen after the bars arrived in mode 2, so the er fields are still 0 and whatever they hold
    // later was written by the call below.
    engine().stockERType = 0;
    engine().stockERList = { { D1, 5000, 0 }, { D2, 8000, 0 } };
    chart->adjustERRun(engine().stk_kline, 1, 2);
    EXPECT_EQ(engine().stk_kline[0].erclose, 1500) << "adjusted by the record of its own date";
    EXPECT_EQ(engine().stk_kline[0].eropen, 0) << "only its close is written";
    EXPECT_EQ(engine().stk_kline[1].erclose, 1600);
    EXPECT_EQ(engine().stk_kline[2].erclose, 2000);
}

// A bonus issue on D1 halves the price: the raw close falls by half, the adjusted one by 1 %. The
// event day's adjusted change is the same whether the drawn run starts on it or before it.
TEST_F(KLineExRight, EventDayChangeDoesNotDependOnWhereTheRunStarts)
{
    // Forward lowers the earlier close, 4040 to 2020, against 2000 on the event day. Backward
    // raises the event day to 4000 against 4040. Both give -0.99%.
    struct Case {
        const char* what;
        int mode;
        stockERListItem record;
    } cases[] = {
        { "forward", 0, { D1, 5000, 0 } },
        { "backward", 1, { D1, 20000, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sendBars(flatBars({ { 20260102, 4000 }, { 20260105, 4040 }, { D1, 2000 }, { 20260112, 2040 } }));
        engine().stockERType = c.mode;
        engine().stockERList = { c.record };
        KLineSeries& bars = engine().stk_kline;
        std::vector<std::string> changes;
        // The run that starts on the event day goes first: bar 1 then lies outside it, and its
        // adjusted close has to come from the predecessor step.
        for (int first : { 2, 1, 0 }) {
            chart->adjustERRun(bars, first, int(bars.size()) - first);
            changes.push_back(bars[2].getERZFString());
            EXPECT_EQ(bars[2].getERZFColor(), Util::getColorFromPrice(bars[2].erclose, bars[1].erclose));
        }
        EXPECT_EQ(changes[0], "-0.99%") << "against the close before the event, adjusted";
        EXPECT_EQ(changes[1], changes[0]);
        EXPECT_EQ(changes[2], changes[0]);
        EXPECT_EQ(bars[3].getERZFString(), "2.00%");
    }
}

// Where a condition fails, erclose stays 0 and the averages and the value range use the plain
// prices. Halving gives 1000 and 1050 from 2000 and 2100.
TEST_F(KLineExRight, OnlyStockDayBarsInAnAdjustingModeAreAdjusted)
{
    struct Case {
        const char* what;
        int mode, type, cycle;
        bool adjusted;
    } cases[] = {
        { "stock, forward", 0, 1, 7, true },   { "stock, none", 2, 1, 7, false },
        { "index, forward", 0, 0, 7, false },  { "type 8, backward", 1, 8, 7, false },
        { "weekly bars", 0, 1, 8, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openSecurity(1, c.type);
        chart->switchCycle(c.cycle);
        // Mode and records are in place before the bars, since the arriving bars are adjusted and
        // averaged at once.
        engine().stockERType = c.mode;
        engine().stockERList = { { D1, 5000, 0 } };
        sendBars(flatBars({ { 20260105, 2000 }, { 20260106, 2100 } }));
        EXPECT_EQ(engine().stk_kline[0].erclose, c.adjusted ? 1000 : 0);
        // The averages follow the prices drawn.
        EXPECT_FLOAT_EQ(KLineIndicators::of(engine()).m_ma->m_maValue[0].dMA1, c.adjusted ? 1000 : 2000);
        int max = 0, min = 0;
        chart->getKlineMaxMinValue(engine().stk_kline, max, min);
        EXPECT_EQ(max, c.adjusted ? 1050 : 2100);
        EXPECT_EQ(min, c.adjusted ? 1000 : 2000);
    }
}

// Only the visible run is adjusted on arrival. The pane is 246.4 wide, so a pitch of 100 leaves
// two slots, and offset 1 puts bars 0 and 1 into them.
TEST_F(KLineExRight, HiddenNewestBarsWaitUntilTheyComeIntoView)
{
    engine().stockERType = 0;
    engine().stockERList = { { D2, 5000, 0 } };
    chart->m_ksize = 100;  // two slots: the window can leave the newest of three bars out
    chart->m_offset = 1;
    sendBars(flatBars({ { 20260105, 2000 }, { 20260106, 2000 }, { 20260107, 2000 } }));
    EXPECT_EQ(engine().stk_kline[1].erclose, 1000);
    EXPECT_EQ(engine().stk_kline[2].erclose, 0);
}

// The panel reads the bar under m_selpos, clamps a position past the end to the newest bar and
// prints prices in hundredths, 1040 as 10.40.
TEST_F(KLineExRight, PanelShowsTheCursorBarsFigures)
{
    sendBars({ { 20260105, 1000, 1020, 990, 1010 }, { 20260106, 1010, 1050, 1000, 1040 } });
    // Creates the panel, so it has to come before the first use of row().
    chart->placeCursor(1);
    ASSERT_NE(chart->m_floatpanel, nullptr);
    ASSERT_EQ(chart->m_floatpanel->itemCount(), 9u);
    const char* titles[] = { "时", "开", "高", "低", "收", "量", "额", "幅", "换" };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(row(i)->title, titles[i]);
    KLineItem& bar = engine().stk_kline[1];
    EXPECT_EQ(row(0)->value, bar.getDateString());
    EXPECT_EQ(row(1)->value, "10.10");
    EXPECT_EQ(row(2)->value, "10.50");
    EXPECT_EQ(row(4)->value, "10.40");
    EXPECT_EQ(row(4)->clr, bar.getCloseColor());
    EXPECT_EQ(row(7)->value, bar.getZFString());
    EXPECT_EQ(row(8)->value, "--") << "no quote held";

    chart->m_selpos = 40;  // beyond the bars: the newest
    chart->modifyFloatPanelValue(1);
    EXPECT_EQ(row(4)->value, "10.40");
    chart->m_selpos = 0;
    chart->modifyFloatPanelValue(1);
    EXPECT_EQ(row(4)->value, "10.10");

    openSecurity(1, 0);
    chart->modifyFloatPanelValue(0);
    EXPECT_EQ(row(8)->value, "--") << "an index has no turnover";

    // With no bars left the update must not index the series; row 4 keeps the text of bar 0 from
    // the calls before.
    engine().clearKlineData();
    chart->modifyFloatPanelValue(1);  // nothing to clamp to: the rows stay
    EXPECT_EQ(row(4)->value, "10.10");
}

// In an adjusting mode the close and change rows come from the er values: 2200 * 0.5 = 1100, shown
// as 11.00.
TEST_F(KLineExRight, PanelShowsAdjustedPricesAndTheFreshNewestBar)
{
    engine().stockERType = 0;
    engine().stockERList = { { 20260110, 5000, 0 } };
    sendBars(flatBars({ { 20260105, 2000 }, { 20260106, 2200 } }));
    chart->placeCursor(1);
    EXPECT_EQ(row(4)->value, "11.00");
    EXPECT_EQ(row(4)->clr, engine().stk_kline[1].getERCloseColor());
    EXPECT_EQ(row(7)->value, engine().stk_kline[1].getERZFString());
    // The newest bar's prices change before any run is adjusted again.
    engine().stk_kline[1].close = 2400;
    // The text is emptied along with the price change, but erclose still holds 1100. The 1200
    // checked below can therefore only come from the panel update adjusting the bar itself.
    engine().stk_kline[1].strerclose.clear();
    chart->modifyFloatPanelValue(1);
    EXPECT_EQ(engine().stk_kline[1].erclose, 1200);
    EXPECT_EQ(row(4)->value, "12.00");
}

// The cursor position is still stored for such a type; just the panel is left out.
TEST_F(KLineExRight, NoPanelForOtherSecurityTypes)
{
    openSecurity(1, 5);
    sendBars(rising(5));
    chart->placeCursor(2);
    EXPECT_EQ(chart->m_floatpanel, nullptr);
    EXPECT_EQ(chart->m_selpos, 2);
}

// The tag appears in all three modes, also in mode 2 where no price is adjusted. Its tip points
// left for forward, right for backward and up for none.
TEST_F(KLineExRight, EventDaysCarryATrianglePointingByMode)
{
    const gfx::Color grey = gfx::Color::gray();
    struct Case {
        int mode;
        std::vector<gfx::Point> corners;  // in the tag's 8 x 8 rect at (x, y)
    } cases[] = {
        { 0, { { 0, 4 }, { 8, 8 }, { 8, 0 } } },
        { 1, { { 8, 4 }, { 0, 8 }, { 0, 0 } } },
        { 2, { { 4, 0 }, { 0, 8 }, { 8, 8 } } },
    };
    sendBars(flatBars({ { 20260105, 2000 }, { D1, 2100 }, { 20260115, 2050 } }));
    chart->m_ksize = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        engine().stockERType = c.mode;
        // Factor 10000 with addend 0 leaves the prices alone, so only the tag shows the event.
        engine().stockERList = { { D1, 10000, 0 }, { D1, 10000, 0 } };  // listed twice: one tag
        // The engine's fields were set directly, so the chart has to be told to draw again before
        // recording.
        chart->setNeedsDisplay();
        gfx::Recording recording = host.record();
        // These point into the recording, which has to outlive them. Filtering by grey leaves out
        // paths filled in other colours.
        std::vector<const DrawOp*> tags;
        for (const DrawOp* op : ops(recording, chart, DrawOp::Kind::FillPath))
            if (op->color == grey)
                tags.push_back(op);
        ASSERT_EQ(tags.size(), 1u);
        // Bar 1 of pitch 6 from x 73: the rect (73 + 6 + 3 - 4, bottom - 7) with bottom 159.
        const double x = 78, y = 152;
        ASSERT_EQ(tags[0]->points.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(tags[0]->points[i], (gfx::Point { x + c.corners[i].x, y + c.corners[i].y })) << i;
    }
    openSecurity(1, 0);
    chart->setNeedsDisplay();
    gfx::Recording index = host.record();
    for (const DrawOp* op : ops(index, chart, DrawOp::Kind::FillPath))
        EXPECT_NE(op->color, grey) << "no tags on an index";
}

// The touch at x 137 lies (137 - 73.6) / 12 = 5.28 pitches into the pane, hence on bar 5. The
// event date 20260108 is bar 7, as rising() starts on 20260101.
TEST_F(KLineExRight, TouchedChartShowsCursorPanelAndTag)
{
    engine().stockERType = 0;
    engine().stockERList = { { 20260108, 9000, 0 } };
    std::vector<Bar> bars = rising(12);
    sendBars(bars);
    chart->m_ksize = 12;
    host.touchDown({ 73 + 12 * 5 + 4, 80 });
    ASSERT_TRUE(host.renderPNG("kline_cursor_panel.png", 2));
    // At scale 2 a point covers two pixels, so x 141.25 reads pixel 282, the left half of the line
    // at 141.
    auto shot = host.window().snapshot(2);
    auto isColour = [&](double x, double y, const gfx::Color& c) {
        // The tolerance allows for the rounding of colour channels in the picture.
        const gfx::Color p = shot->pixel(int(x * 2), int(y * 2));
        return std::fabs(p.r - c.r) < 0.05 && std::fabs(p.g - c.g) < 0.05 && std::fabs(p.b - c.b) < 0.05;
    };
    // The cursor at x = int(73.6 + 12 * 5 + 0.65 * 12) = 141, through both panes.
    EXPECT_TRUE(isColour(141.25, 200, *colour("clrCursor"))) << "vertical line in the indicator pane";
    EXPECT_TRUE(isColour(141.25, 30, *colour("clrCursor"))) << "vertical line in the price pane";
    // The panel over the label column: its border and a figure.
    EXPECT_TRUE(isColour(0.25, 100, *colour("clrBorder"))) << "panel's left border";
    EXPECT_FALSE(chart->m_floatpanel->isHidden());
    EXPECT_EQ(chart->m_floatpanel->itemAt(0)->value, engine().stk_kline[5].getDateString());
    // The tag of the event's day bar (bar 7 of pitch 12: x 73 + 84 + 6 - 4), pointing left.
    EXPECT_TRUE(isColour(163.25, 156, gfx::Color::gray())) << "the tag triangle";
    // Lifted only after the checks, because a lift starts the countdown that hides cursor and
    // panel.
    host.touchUp({ 73 + 12 * 5 + 4, 80 });
}
