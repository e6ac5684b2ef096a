/*
 * Drives the touch cursor of the minute chart: which minute a point selects, the panel of figures
 * and the two lines shown for it, and when they disappear. chartOfDay feeds a chart with a quote
 * and a day of minutes; touches then go through the host, whose step also advances the time that
 * the hide timer waits for. Results are read from selindex, the float panel and a recording of the
 * drawn lines. With minutes loaded, an index equal to their count means a place past the last one,
 * which is kept but shows no cursor.
 */
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/View/MinuteView.h"
#include "ChartFixture.h"

using gfx::DrawOp;

namespace {

// The portrait chart of the index screen: 201 × 301 at (0, 36) of the window.
const gfx::Rect kChartFrame { 0, 36, 201, 301 };

class CursorTest : public ChartTest {
protected:
    // The order matters: the chart has to exist before the minute answer is broadcast, and static
    // data and quote have to be in place by then, because the chart computes its scales while
    // handling that answer.
    MinuteView* chartOfDay(int market, int minutes, int type = 0)
    {
        MinuteView* chart = makeChart<MinuteView>(kChartFrame);
        openSecurity(market, type);
        sendDynamic(1000, 1040, 990, 1000);
        sendMinutes(1000, day(minutes));
        return chart;
    }
    // Touches are given in window points, while caclCurSel and the panel's frame use the chart's
    // own.
    static gfx::Point inWindow(gfx::Point p) { return { p.x + kChartFrame.x(), p.y + kChartFrame.y() }; }
    bool panelShown(MinuteView* chart) { return chart->m_floatpanel && !chart->m_floatpanel->isHidden(); }
    // Returns copies of the operations, since opsOf hands out pointers into a recording that ends
    // with this function.
    std::vector<DrawOp> cursorLines(MinuteView* chart)
    {
        std::vector<DrawOp> out;
        gfx::Recording recording = host.record();
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
            if (op->color == *colour("clrCursor"))
                out.push_back(*op);
        return out;
    }
};

} // namespace

TEST_F(CursorTest, LabelsAndPanelChangeSidesAtHalfTheDay)
{
    // The pairs sit on either side of the switch: 241 / 2 is 120 and 301 / 2 is 150 in integers,
    // so 119 and 149 minutes still leave the labels on the right, and one minute more moves them
    // to the left.
    struct Case {
        int market, minutes, N;
    } cases[] = { { 1, 119, 241 }, { 1, 120, 241 }, { 3, 149, 301 }, { 3, 150, 301 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " of " << c.N);
        MinuteView* chart = chartOfDay(c.market, c.minutes);
        EXPECT_EQ(chart->minutesOfDay(), c.N);
        const bool right = c.minutes < c.N / 2;
        gfx::Recording recording = host.record();
        auto texts = opsOf(recording, chart, DrawOp::Kind::Text);
        ASSERT_EQ(texts.size(), 7u);
        for (const DrawOp* text : texts) {
            EXPECT_EQ(text->alignment, right ? gfx::TextAlignment::Right : gfx::TextAlignment::Left) << text->text;
            // Each label stands in a box as wide as the label box, inside the chart.
            EXPECT_GE(text->rect.x(), right ? 105 : 0) << text->text;
            EXPECT_LE(text->rect.maxX(), right ? 201 : 96) << text->text;
        }
        // The cursor's half decides the panel's side: right of the price pane in the left half.
        chart->showFloatPannel(c.N / 2 - 1);
        // The panel is 5.5 × 16 = 88 wide and keeps 5 points from the edge, so on the right it
        // starts at 108.
        EXPECT_EQ(chart->m_floatpanel->frame().x(), 201 - 5 - 5.5 * 16);
        chart->showFloatPannel(c.N / 2);
        EXPECT_EQ(chart->m_floatpanel->frame().x(), 5);
        (void)chart->removeFromSuperview();
    }
}

TEST_F(CursorTest, TouchedMinuteFromThePointAcrossBothPanes)
{
    // The index is (x - 1) × 241 / 201, cut to a whole number and capped at the count of minutes.
    // For x = 50 that is 58.75, so 58; for x = 150 it is 178, capped to 100.
    struct Case {
        const char* name;
        gfx::Point point;
        int index;
    } cases[] = {
        { "left edge, moved one point left, is outside", { 0.5, 10 }, -1 },
        { "first column", { 1, 10 }, 0 },
        { "second minute", { 1 + 201.0 / 241 * 1.5, 200 }, 1 },
        { "past the last minute: the count", { 150, 10 }, 100 },
        { "right edge of the pane and one point more", { 202, 10 }, 100 },
        { "beyond it", { 203, 10 }, -1 },
        { "bottom row of the volume pane", { 50, 300.5 }, 58 },
        { "below the panes", { 50, 301 }, -1 },
    };
    MinuteView* chart = chartOfDay(1, 100);
    for (const Case& c : cases)
        EXPECT_EQ(chart->caclCurSel(c.point), c.index) << c.name;
    engine().stk_minute.reset();
    EXPECT_EQ(chart->caclCurSel({ 202, 10 }), 241) << "without minutes the day's end caps it";
    engine().securitystaticlist.reset();
    EXPECT_EQ(chart->caclCurSel({ 50, 10 }), -1) << "without static data nothing is found";
}

TEST_F(CursorTest, FingerShowsTheMinutesFiguresAndLiftHidesThemThreeSecondsLater)
{
    MinuteView* chart = chartOfDay(1, 100);
    // The middle of minute 40's touch column, so that rounding cannot tip the point into a
    // neighbour.
    const double x = 1 + 40.5 * 201.0 / 241;  // minute 40
    host.touchDown(inWindow({ x, 100 }));
    host.step();
    EXPECT_EQ(chart->selindex, 40);
    ASSERT_TRUE(panelShown(chart));
    const FloatPanel& panel = *chart->m_floatpanel;
    EXPECT_EQ(panel.frame(), (gfx::Rect { 201 - 5 - 88, 5, 88, 6.5 * 19 }));
    const char* titles[] = { "时", "现", "幅", "均", "量" };
    // Minute 40 is 09:30 plus 40. Its price is 1040 against a close of 1000, its average 1000 + 40
    // / 2, and its volume the 100 lots traded in that minute, not the running total of 4100.
    const char* values[] = { "10:10", "10.40", "4.00%", "10.20", "100" };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(panel.itemAt(i)->title, titles[i]);
        EXPECT_EQ(panel.itemAt(i)->value, values[i]) << titles[i];
    }
    auto lines = cursorLines(chart);
    ASSERT_EQ(lines.size(), 2u);
    // Lines are drawn on a width of 199, a point in from either side, whereas touches are mapped
    // over 201. The cursor therefore stands slightly left of the finger.
    const double cx = 1 + 40 * 199.0 / 241;
    EXPECT_NEAR(lines[0].points[0].x, cx, 1e-9);
    EXPECT_NEAR(lines[0].points[0].y, 36 + 1, 1e-9);
    EXPECT_NEAR(lines[0].points[1].y, 36 + 210.7 - 2, 1e-9);
    EXPECT_NEAR(lines[1].points[0].y, 36 + 210.7 + 3, 1e-9);
    EXPECT_NEAR(lines[1].points[1].y, 36 + 301 - 2, 1e-9);

    // x = 180 maps to 214, beyond the 100 minutes, so the index stops at the count and panel and
    // lines go.
    host.touchMove(inWindow({ 180, 100 }));  // past the last minute
    host.step();
    EXPECT_EQ(chart->selindex, 100);
    EXPECT_FALSE(panelShown(chart));
    EXPECT_TRUE(cursorLines(chart).empty());

    host.touchMove(inWindow({ 60, 250 }));
    host.touchUp(inWindow({ 60, 250 }));
    // 2.9 and then 0.2 seconds bracket the three-second delay after the lift.
    host.step(2.9);
    EXPECT_TRUE(panelShown(chart));
    host.step(0.2);
    EXPECT_FALSE(panelShown(chart));
    EXPECT_TRUE(cursorLines(chart).empty());
    EXPECT_EQ(chart->selindex, 70) << "the index is kept while hidden";
}

TEST_F(CursorTest, AMinuteAnswerUnderAHeldFingerShowsWhatTheChartHoldsThen)
{
    // The finger stays on a minute of a 200-minute day while the next refresh brings a new
    // day's first five minutes around another close.
    struct Case {
        const char* name;
        int minute;
        bool shown;
        const char* time;
        const char* price;
    } cases[] = {
        { "a minute the new day has: its figures", 3, true, "09:33", "20.03" },
        { "a minute past the new day's last: no cursor", 180, false, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MinuteView* chart = chartOfDay(1, 200);
        const gfx::Point finger = inWindow({ 1 + (c.minute + 0.5) * 201.0 / 241, 100 });
        host.touchDown(finger);
        host.step();
        ASSERT_EQ(chart->selindex, c.minute);
        ASSERT_TRUE(panelShown(chart));
        // No touch event follows this answer, so the chart itself has to look at its held index
        // again. Index 3 exists among the five new minutes; 180 does not.
        sendMinutes(2000, day(5, 2000));
        host.step();
        EXPECT_EQ(panelShown(chart), c.shown);
        EXPECT_EQ(cursorLines(chart).size(), c.shown ? 2u : 0u);
        if (c.shown) {
            EXPECT_EQ(chart->m_floatpanel->itemAt(0)->value, c.time);
            EXPECT_EQ(chart->m_floatpanel->itemAt(1)->value, c.price);
        }
        host.touchUp(finger);
        // Lets the timer of this lift run out before the chart goes and the next case begins.
        host.step(3.5);
        (void)chart->removeFromSuperview();
    }
}

TEST_F(CursorTest, AnEarlierLiftsTimerHidesTheCursorSoonAfterALaterLift)
{
    MinuteView* chart = chartOfDay(1, 200);
    host.tap(inWindow({ 50, 100 }));
    // The second tap comes two seconds into the first timer's three. It does not cancel that
    // timer, so the cursor goes 1.1 seconds or less after the second lift.
    host.step(2);
    host.tap(inWindow({ 60, 100 }));
    host.step(0.9);
    EXPECT_TRUE(panelShown(chart));
    host.step(0.2);
    EXPECT_FALSE(panelShown(chart)) << "the first lift's timer, three seconds after it";
}

TEST_F(CursorTest, HostsHideOnlyACursorWhoseFingerHasLifted)
{
    MinuteView* chart = chartOfDay(1, 200);
    host.touchDown(inWindow({ 50, 100 }));
    host.step();
    // Has no effect while the finger is down; after the lift the same call hides at once, and the
    // timer still pending then finds nothing to change.
    chart->hideCursor();
    EXPECT_TRUE(panelShown(chart));
    host.touchUp(inWindow({ 50, 100 }));
    chart->hideCursor();
    EXPECT_FALSE(panelShown(chart));
    host.step(3.5);
    EXPECT_FALSE(panelShown(chart));
}

TEST_F(CursorTest, AReleasedChartIsNeverCalledByItsHideTimer)
{
    MinuteView* chart = chartOfDay(1, 200);
    host.tap(inWindow({ 50, 100 }));
    (void)chart->removeFromSuperview();  // the window held the only reference
    // Runs past the three seconds with the chart already destroyed; the case passes if the pending
    // timer does not reach it.
    host.step(3.5);
}

TEST_F(CursorTest, NoCursorWithoutStaticDataOrWithoutMinutes)
{
    MinuteView* chart = chartOfDay(1, 100);
    engine().securitystaticlist.reset();
    host.tap(inWindow({ 50, 100 }));
    EXPECT_EQ(chart->selindex, -1);
    EXPECT_EQ(chart->m_floatpanel, nullptr);

    openSecurity(1, 0);
    // An empty series and a missing one differ: the empty one caps the index at 0, which equals
    // its count and hides the panel, while the missing one falls back to the whole day as cap and
    // shows titles alone.
    engine().stk_minute = std::make_unique<StkMinute>();
    host.tap(inWindow({ 50, 100 }));
    EXPECT_EQ(chart->selindex, 0) << "the count of an empty series";
    EXPECT_FALSE(panelShown(chart));

    engine().stk_minute.reset();
    host.tap(inWindow({ 50, 100 }));
    EXPECT_TRUE(panelShown(chart)) << "titles without values";
    EXPECT_EQ(chart->m_floatpanel->itemAt(0)->value, "");
    EXPECT_TRUE(cursorLines(chart).empty());
}

TEST_F(CursorTest, ResetAndClearViewData)
{
    MinuteView* chart = chartOfDay(1, 100);
    host.tap(inWindow({ 50, 100 }));
    EXPECT_TRUE(chart->getFloatPannelStatus());
    chart->setUserInteractionEnabled(false);
    chart->reset();
    EXPECT_EQ(chart->selindex, -1);
    EXPECT_FALSE(panelShown(chart));
    EXPECT_FALSE(chart->getFloatPannelStatus());
    EXPECT_TRUE(chart->isUserInteractionEnabled());
    chart->setUserInteractionEnabled(false);
    chart->clearViewData();
    EXPECT_FALSE(engine().securitystaticlist);
    EXPECT_FALSE(engine().stk_minute);
    EXPECT_TRUE(engine().stk_dynamic) << "the quote stays";
    EXPECT_TRUE(chart->isUserInteractionEnabled());
}

TEST_F(CursorTest, InformationMineButtonStandsBeforeTheMinuteOfTheItem)
{
    MinuteView* chart = chartOfDay(1, 100);  // 09:30 to 11:09
    const gfx::Rect r = chart->rtMin;
    EXPECT_EQ(chart->reCalcInfoMineBtnPos(r), (gfx::Point { 0, 0 })) << "no information mine";
    engine().list_infoMine = true;
    engine().infoMineTime = 940;
    // 09:40 is minute 10 and the button stands one step before it, at 9. For 09:30 the position
    // stops at 0, and for 15:00, later than the last minute held, it is the last index, 99.
    EXPECT_EQ(chart->reCalcInfoMineBtnPos(r), (gfx::Point { 9 * 201.0 / 241, 210.7 / 2 + 2 }));
    engine().infoMineTime = 930;
    EXPECT_EQ(chart->reCalcInfoMineBtnPos(r), (gfx::Point { 0, 210.7 / 2 + 2 }));
    engine().infoMineTime = 1500;
    EXPECT_EQ(chart->reCalcInfoMineBtnPos(r), (gfx::Point { 99 * 201.0 / 241, 210.7 / 2 + 2 }));
}
