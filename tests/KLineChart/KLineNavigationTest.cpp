/*
 * Drives the K-line chart's window and cursor by left and right steps, zoom, pinch and touch, and
 * checks the requests that these send. The fixture loads a series, clears the request log and the
 * busy flag, and the test then sets offset, pitch and indicator on the chart directly. m_offset
 * counts the bars left out at the newest end, while m_selpos counts from the leftmost drawn bar
 * and is -1 without a cursor. At the start pitch of 3 the window has 82 slots, from which most
 * expected numbers follow.
 */
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/KLineCodes.h"
#include "tests/Support/RequestLog.h"
#include "KLineFixture.h"

namespace {

// The chart of an open stock with static data, so that the incremental requests can go out.
class KLineNavigation : public KLineTest {
protected:
    // The stock with its code is opened before the chart is made, since the requests carry that
    // code.
    void SetUp() override
    {
        KLineTest::SetUp();
        openStock();
        chart = makeKLine();
    }
    // n day bars dated 1 to n.
    void hold(int n)
    {
        // The dates are 20260101 + i without regard to month ends, so bar 299 is dated 20260400.
        // They serve only as increasing numbers here.
        sendBars(rising(n));
        engine().kline_type = kCycleDay;  // as the screen's request of day bars left it
        // Last, so that whatever loading the bars sent or flagged does not count towards the case.
        // The pitch is not reset here.
        StubNet::reset();
        engine().isbusy = false;
    }
    // The code, a 32-bit date and a 16-bit count, the layout shared by the indicator series
    // requests.
    static Bytes codeDateCount(int date, int count)
    {
        Bytes p = RequestLog::codePayload(kCode);
        put32(p, date);
        put16(p, count);
        return p;
    }
    // Day bars older than the oldest held (rising() starts on day 1).
    static SentRequest olderBars(int count)
    {
        Bytes p = RequestLog::codePayload(kCode);
        put8(p, 7);
        put32(p, 20260101);
        put16(p, count);
        return { 2944, 0, p };
    }
    // For buy/sell points the kind tells the direction: 1 for older, 2 for newer, 0 for a fresh
    // load.
    static SentRequest series(int type, int date, int count, int kind = 0) { return { type, kind, codeDateCount(date, count) }; }

    KLineView* chart { nullptr };
};

// A window move from a held series, and what it sent.
struct WindowCase {
    const char* what;
    int bars, offset, tech;
    bool busy;
    int offsetAfter;
    // Expected in sending order, older bars before the indicator series; empty means that nothing
    // may go out.
    std::vector<SentRequest> sent;
};

} // namespace

// Positions count drawn bars, not slots. A short series starts at the left edge at offset 0, but
// scrolled back by 5 its 35 visible bars move to the right end, so position 0 sits in slot 82 - 35
// = 47 and the slots before it give -1. The top and left edges belong to the panes, the bottom and
// right ones do not.
TEST_F(KLineNavigation, CursorPositionsAtThePaneEdges)
{
    // The right edge is 320 and the bottom 221. Since 246.4 / 3 is 82.13, a strip after slot 81
    // belongs to no bar, and x 319.9 gives -1.
    const float right = float(73.6f + 246.4f), bottom = float(20 + 140.7f + 60.3f);
    struct Point {
        float x, y;
        int position;
    };
    struct Case {
        const char* what;
        int bars, offset, first, last;
        std::vector<Point> points;
    } cases[] = {
        { "long series", 300, 100, 0, 81,
          { { 73.6f, 20, 0 }, { 73.5f, 30, -1 }, { 73.6f + 3 * 81, 30, 81 }, { right - 0.1f, 30, -1 },
            { 100, 19.9f, -1 }, { 100, bottom - 0.1f, 8 }, { 100, bottom, -1 }, { 320, 30, -1 } } },
        { "short at the newest end", 40, 0, 0, 39,
          { { 73.6f, 30, 0 }, { 73.6f + 3 * 39 + 2.9f, 30, 39 }, { 73.6f + 3 * 40, 30, -1 } } },
        { "short scrolled back", 40, 5, -1, 34,
          { { 73.6f, 30, -1 }, { 73.6f + 3 * 46 + 2.9f, 30, -1 }, { 73.6f + 3 * 47, 30, 0 },
            { 73.6f + 3 * 81, 200, 34 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold(c.bars);
        chart->m_offset = c.offset;
        EXPECT_EQ(chart->calcFirtKline(), c.first);
        EXPECT_EQ(chart->calcLastKline(), c.last);
        for (const Point& p : c.points)
            EXPECT_EQ(chart->caclCurSel(p.x, p.y), p.position) << p.x << ", " << p.y;
    }
}

// The window can move back while a bar is hidden on its left: 300 bars in 82 slots allow offsets
// up to 218. Without room it stays and older bars are requested. The busy flag holds back requests
// but not the move.
TEST_F(KLineNavigation, LeftStepMovesAndAsksForWhatTheWindowLacks)
{
    const WindowCase cases[] = {
        { "enough history", 300, 0, kTechVOL, false, 1, {} },
        { "one window held", 82, 0, kTechVOL, false, 0, { olderBars(100) } },
        { "short series", 40, 0, kTechVOL, false, 0, { olderBars(80) } },
        { "short series, busy", 40, 0, kTechVOL, true, 0, {} },
        { "at the oldest bar", 300, 218, kTechVOL, false, 218, { olderBars(100) } },
        { "DDX", 300, 0, kTechDDX, false, 1, { series(2918, 20260115, 100) } },
        { "DDY, short", 40, 0, kTechDDY, false, 0, { olderBars(80), series(2919, 20260116, 80) } },
        { "DDZ", 300, 0, kTechDDZ, false, 1, { series(2920, 20260117, 100) } },
        { "main capital", 300, 0, kTechCapital, false, 1, { series(2928, 20260118, 100) } },
        { "buy/sell points", 300, 0, kTechBS, false, 1, { series(2933, 20260119, 100, 1) } },
        { "buy/sell points, busy", 300, 0, kTechBS, true, 1, {} },
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        hold(c.bars);
        DataEngine& e = engine();
        // Each series gets its own begin date, so a request built from another series' date would
        // not match.
        e.ddxBeginDate = 20260115;
        e.ddyBeginDate = 20260116;
        e.ddzBeginDate = 20260117;
        e.capLineBeginDate = 20260118;
        e.bsInfoBeginDate = 20260119;
        chart->m_offset = c.offset;
        chart->m_seltech = c.tech;
        e.isbusy = c.busy;
        chart->drawPrevKline();
        EXPECT_EQ(chart->m_offset, c.offsetAfter);
        EXPECT_EQ(RequestLog::read(), c.sent);
        EXPECT_EQ(chart->m_selpos, 0) << "the cursor on the leftmost drawn bar";
        ASSERT_NE(chart->m_floatpanel, nullptr);
        EXPECT_FALSE(chart->m_floatpanel->isHidden());
        // Cleared here because hold() does so only after loading the next case's bars.
        e.isbusy = false;
    }
}

// The step size stays set after a step, so the three steps add up to 1 + 2 + 3 = 6.
TEST_F(KLineNavigation, LeftStepsByTheAccelerationAndStopAtTheOldestBar)
{
    hold(300);
    for (int n : { 1, 2, 3 }) {
        chart->setAccelerationNum(n);
        chart->drawPrevKline();
    }
    EXPECT_EQ(chart->m_offset, 6);
    EXPECT_EQ(chart->getAccelerationNum(), 3);
    chart->setAccelerationNum(15);
    // From 6, fourteen steps of 15 reach 216; the next is cut to 300 - 82 = 218 and the remaining
    // ones change nothing.
    for (int i = 0; i < 20; ++i)
        chart->drawPrevKline();
    EXPECT_EQ(chart->m_offset, 218) << "the window's left edge on the oldest bar";
    EXPECT_EQ(chart->firstDrawnIndex(), 0);
}

// The probe bar lies 50 bars past the last one drawn after the step, at most the newest. Offset 99
// ends the window at bar 200, so the probe is 250. The count is 50 plus the bars really moved: a
// step of 5 from offset 3 moves 3 and asks for 53. Nothing is sent once the series' end date has
// reached the probe's date.
TEST_F(KLineNavigation, RightStepAsksForNewerSeriesFromTheProbeBar)
{
    struct Case {
        const char* what;
        int offset, accel, tech, endDate;
        int offsetAfter, probe, count;
        bool sends;
    } cases[] = {
        { "DDX, far back", 100, 1, kTechDDX, 20260101, 99, 250, 51, true },
        { "DDX, near the newest", 10, 1, kTechDDX, 20260101, 9, 299, 51, true },
        { "DDX held up to the probe", 10, 1, kTechDDX, 20260400, 9, 299, 51, false },
        { "to the newest bar, step cut", 3, 5, kTechDDY, 0, 0, 299, 53, true },
        { "buy/sell points", 100, 2, kTechBS, 0, 98, 251, 52, true },
        { "VOL", 100, 1, kTechVOL, 0, 99, 250, 51, false },
    };
    // The 0 is never sent, as the VOL case expects no request.
    auto typeOf = [](int tech) { return tech == kTechDDX ? 2918 : tech == kTechDDY ? 2919 : tech == kTechBS ? 2933 : 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold(300);
        DataEngine& e = engine();
        e.ddxEndDate = e.ddyEndDate = e.bsInfoEndDate = c.endDate;
        e.isbusy = true;  // no busy check on this side
        chart->m_offset = c.offset;
        chart->m_seltech = c.tech;
        chart->setAccelerationNum(c.accel);
        chart->drawNextKLine();
        EXPECT_EQ(chart->m_offset, c.offsetAfter);
        std::vector<SentRequest> expected;
        if (c.sends)
            expected.push_back(series(typeOf(c.tech), e.stk_kline[size_t(c.probe)].date, c.count, c.tech == kTechBS ? 2 : 0));
        EXPECT_EQ(RequestLog::read(), expected);
        EXPECT_EQ(chart->m_selpos, 81) << "the cursor on the rightmost drawn bar";
    }
}

// With offset 0 there is nothing to move, so even an indicator with its own series sends nothing.
TEST_F(KLineNavigation, RightStepAtTheNewestEndOnlyPlacesTheCursor)
{
    hold(40);
    chart->m_seltech = kTechDDX;
    chart->drawNextKLine();
    EXPECT_EQ(chart->m_offset, 0);
    EXPECT_EQ(chart->m_selpos, 39);
    EXPECT_TRUE(RequestLog::read().empty());
}

// The pitch stays within 2 and 15. At pitch 2 there are 123 slots, and the request covers those
// that the visible bars leave empty: 100 bars at offset 30 show 70, so 53 are missing. The offset
// drops to 0, because all the bars held now fit.
TEST_F(KLineNavigation, ZoomWithinItsBoundsAndZoomOutAsksForOlderBars)
{
    hold(300);
    chart->m_ksize = 15;
    chart->zoomInKLine();
    EXPECT_EQ(chart->m_ksize, 15);
    chart->m_ksize = 3;
    chart->zoomOutKLine();
    chart->zoomOutKLine();
    EXPECT_EQ(chart->m_ksize, 2);
    EXPECT_TRUE(RequestLog::read().empty()) << "123 slots of 300 bars";

    const WindowCase cases[] = {
        { "50 bars at the newest end", 50, 0, kTechVOL, false, 0, { olderBars(73) } },
        { "scrolled back", 100, 30, kTechVOL, false, 0, { olderBars(53) } },
        { "scrolled back a little", 100, 10, kTechVOL, false, 0, { olderBars(33) } },
        { "busy", 100, 30, kTechVOL, true, 0, {} },
        { "DDX", 50, 0, kTechDDX, false, 0, { olderBars(73), series(2918, 20260115, 73) } },
        { "main capital waits for a left step", 50, 0, kTechCapital, false, 0, { olderBars(73) } },
        { "buy/sell points anew", 50, 0, kTechBS, false, 0, { olderBars(73), series(2933, 0, 50) } },
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        hold(c.bars);
        engine().ddxBeginDate = 20260115;
        // Set back for each case, since the zoom before left the pitch at 2 and the lower bound
        // would stop a further step.
        chart->m_ksize = 3;
        chart->m_offset = c.offset;
        chart->m_seltech = c.tech;
        engine().isbusy = c.busy;
        chart->zoomOutKLine();
        EXPECT_EQ(chart->m_ksize, 2);
        EXPECT_EQ(chart->m_offset, c.offsetAfter);
        EXPECT_EQ(RequestLog::read(), c.sent);
    }
}

// A step is taken when the finger distance differs by 15 or more from a reference, which then
// moves to the new distance. One jump by 31 is thus one step, while 116 and 132 are two. Smaller
// moves leave the reference alone, so 105, 110 and 116 add up to one step.
TEST_F(KLineNavigation, PinchStepsOncePerFifteenPointsOfChange)
{
    hold(300);
    struct Case {
        const char* what;
        std::vector<float> spreads;  // finger distances after the touch-down at 100
        int pitch;
    } cases[] = {
        { "one large move apart", { 131 }, 4 },
        { "two moves of 16", { 116, 132 }, 5 },
        { "exactly the threshold", { 115 }, 4 },
        { "just under it", { 114.9f }, 3 },
        { "slowly over it", { 105, 110, 116 }, 4 },
        { "together", { 80 }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chart->m_ksize = 3;
        const double y = 100;
        host.touches(ui::TouchPhase::Began, { { 0, { 150, y } }, { 1, { 250, y } } });
        for (float spread : c.spreads)
            host.touches(ui::TouchPhase::Moved, { { 0, { 150, y } }, { 1, { 150 + spread, y } } });
        EXPECT_EQ(chart->m_ksize, c.pitch);
        host.touches(ui::TouchPhase::Ended, { { 0, { 150, y } }, { 1, { 150 + c.spreads.back(), y } } });
        // The reference is cleared with the lift, so the next pinch starts from its own distance.
        EXPECT_EQ(chart->originSpace, 0);
    }
}

// A drag moves the cursor to the bar under the finger and never scrolls. Leaving the panes takes
// the cursor and the panel away while the finger is still down.
TEST_F(KLineNavigation, TouchPlacesTheCursorADragMovesItTheWindowStays)
{
    hold(300);
    host.touchDown({ 73.6 + 3 * 10 + 1, 60 });
    EXPECT_EQ(chart->m_selpos, 10);
    ASSERT_NE(chart->m_floatpanel, nullptr);
    EXPECT_FALSE(chart->m_floatpanel->isHidden());
    // The floats are widened because the layout is computed in single precision; a double 73.6
    // would not compare equal.
    EXPECT_EQ(chart->m_floatpanel->frame(), (gfx::Rect { 0, 19, double(73.6f), double(140.7f) + 1 }));
    host.touchMove({ 73.6 + 3 * 50 + 1, 150 });
    EXPECT_EQ(chart->m_selpos, 50);
    EXPECT_EQ(chart->m_offset, 0);
    host.touchMove({ 10, 150 });
    EXPECT_EQ(chart->m_selpos, -1);
    EXPECT_TRUE(chart->m_floatpanel->isHidden());
    host.touchUp({ 10, 150 });
}

// A lift starts a 3 s timer unless one is running, and a timer that fires while a finger is down
// hides nothing.
TEST_F(KLineNavigation, CursorGoesThreeSecondsAfterTheLastLift)
{
    hold(300);
    // (100 - 73.6) / 3 is 8.8, so the cursor stands on bar 8.
    const gfx::Point bar { 100, 60 };
    host.touchDown(bar);
    host.touchUp(bar);
    host.step(2.9);
    EXPECT_EQ(chart->m_selpos, 8);
    host.step(0.2);
    EXPECT_EQ(chart->m_selpos, -1) << "hidden 3 s after the lift";
    EXPECT_TRUE(chart->m_floatpanel->isHidden());

    host.touchDown(bar);
    host.touchUp(bar);
    host.step(2);
    host.touchDown(bar);  // disarms the pending hide
    host.step(1.5);
    EXPECT_EQ(chart->m_selpos, 8) << "a finger is down";
    host.touchUp(bar);  // a new timer; the first one has already fired
    host.step(1);
    EXPECT_EQ(chart->m_selpos, 8);
    host.touchDown(bar);
    host.touchUp(bar);  // a third lift while the second timer runs
    // Counted from the first lift of this part, the second lift came at 3.5 s and its timer ends
    // at 6.5 s. The third lift at 4.5 s does not push that back, so the cursor is gone at 6.6 s.
    host.step(2.1);
    EXPECT_EQ(chart->m_selpos, -1) << "the second lift's timer hides it early";
}
