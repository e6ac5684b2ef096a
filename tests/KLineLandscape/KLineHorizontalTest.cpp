#include "LandscapeFixture.h"

#include "Core/RunLoop.h"
#include "Graphics/Context.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/HKLineView.h"
#include "Market/DataProvider/PlantList.h"
#include "Market/DataProvider/StockList.h"
#include "Market/ViewController/FuturesKLineHViewController.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/Renderer.h"
#include "UI/ScrollView.h"
#include "Util/ColorConstant.h"

#include <algorithm>
#include <cmath>

using gfx::Rect;

namespace {

constexpr int kScreen = screens::kLandscapeKline;

class KLineHorizontalTest : public LandscapeTest {
protected:
    // Hands on whatever open gives, null included, so tests assert on the result before they use
    // it.
    KLineHorizontalViewControlller* open52() { return open<KLineHorizontalViewControlller>(kScreen); }

    // A screen on its day bars with nothing left to send.
    KLineHorizontalViewControlller* openWithBars(int n = 300)
    {
        holdStatic(kStock);
        holdBars(n);
        KLineHorizontalViewControlller* s = open52();
        StubNet::reset();
        return s;
    }

    // The bar's item of that tag, its group opened first.
    ui::Button* toolItem(KLineHorizontalViewControlller* s, int group, int tag)
    {
        // The bar builds its items when it is drawn: the first step draws it so that the group can
        // be opened, the second draws the opened group. The button returned lives until the next
        // drawing, so it should be tapped at once and not kept.
        host.step();
        s->customtoolbar->expandToolBar(group, false);
        host.step();
        // A group's scroll view may hold other subviews too, hence the cast. Tags tell the items
        // apart: periods in group 0 are asked for here with 4 and 6, indicators in group 1 count
        // from 20, so 22 is the third.
        for (ui::View* v : s->customtoolbar->scrollViews()[size_t(group)]->subviews())
            if (auto* b = dynamic_cast<ui::Button*>(v); b && b->tag() == tag)
                return b;
        return nullptr;
    }
    ui::Button* menuRow(KLineHorizontalViewControlller* s, int row)
    {
        host.step();
        const auto& rows = s->exRightMenuV->buttons();
        // A row out of range gives null; a negative one does too, since the cast to size_t turns
        // it into a huge number.
        return size_t(row) < rows.size() ? rows[size_t(row)] : nullptr;
    }
};

} // namespace

TEST_F(KLineHorizontalTest, LaysOutTheTurnedPhoneAtThePartsFrames)
{
    KLineHorizontalViewControlller* s = open52();
    ASSERT_NE(s, nullptr);
    // 19 + 0.7 * 271 - 20 = 188.7. The trip through float gives it the rounding of a
    // single-precision value, without which the exact comparison of frames below would fail in the
    // last digits.
    const double Y = double(float(19 + 0.7 * (320 - 19 - 30) - 20));
    // The three bands fill the 320 points of height: 38 + 247 = 285, and 285 + 35 = 320. The menu
    // put away runs from -70 to 35, so it ends inside the 38-point navigation bar.
    const struct {
        const char* name;
        const ui::View* view;
        Rect frame;
    } cases[] = {
        { "navigation bar", s->navbar, { 0, 0, 480, 38 } },
        { "chart", s->klineView, { 0, 38, 480, 247 } },
        { "ex-rights button", s->btnER, { 380, 39, 95, 32 } },
        { "older arrow", s->prevPage, { 365, Y, 40, 40 } },
        { "newer arrow", s->nextPage, { 425, Y, 40, 40 } },
        { "ex-rights menu", s->exRightMenuV, { 382, -70, 90, 105 } },
        { "tool bar", s->customtoolbar, { 0, 285, 480, 35 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.view, nullptr);
        EXPECT_EQ(c.view->frame(), c.frame);
        EXPECT_EQ(c.view->superview(), s->mainView);
    }
    // Later subviews lie in front. The menu must come before the navigation bar, which covers it
    // while it is put away, and after the arrows, which it covers when it slides down. A view not
    // found would rank as last, but the superview check above has already ruled that out.
    const std::vector<ui::View*>& order = s->mainView->subviews();
    auto at = [&](const ui::View* v) { return std::find(order.begin(), order.end(), v) - order.begin(); };
    EXPECT_LT(at(s->klineView), at(s->prevPage));
    EXPECT_LT(at(s->nextPage), at(s->exRightMenuV));
    EXPECT_LT(at(s->exRightMenuV), at(s->btnER));
    EXPECT_LT(at(s->btnER), at(s->navbar));
    EXPECT_LT(at(s->navbar), at(s->customtoolbar));
    EXPECT_EQ(s->btnER->title(), "除权");
    EXPECT_EQ(s->title(), "K线");
    EXPECT_EQ(s->klineType, 1) << "the registry's user value";
    EXPECT_TRUE(navigation().isNavigationBarHidden());
    EXPECT_TRUE(ui::Application::Instance().isStatusBarHidden());
}

TEST_F(KLineHorizontalTest, TurnsItselfByTheStatusBarsOrientation)
{
    const struct {
        int orientation;
        double sine;  // b of the view's transform: +1 a quarter turn, -1 back, 0 none
    } cases[] = {
        { ui::InterfaceOrientationPortrait, 1 },
        { ui::InterfaceOrientationPortraitUpsideDown, -1 },
        { ui::InterfaceOrientationLandscapeRight, 0 },
        { ui::InterfaceOrientationLandscapeLeft, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        // The orientation is set before the screen opens, because the transform is read straight
        // after opening and no rotation is sent.
        ui::Application::Instance().setStatusBarOrientation(c.orientation);
        KLineHorizontalViewControlller* s = open52();
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->view()->transform().b, c.sine, 1e-9);
        registry().popToRootView();
        settle();
    }
}

TEST_F(KLineHorizontalTest, AppearanceLoadsTheChartsPeriodUnlessItsBarsAreHeld)
{
    const struct {
        const char* name;
        int heldBars, heldPeriod;
        // Each inner list is one buffer sent, with the types of the requests grouped in it; 2944
        // is the one for K-line bars. An empty outer list means that nothing may go out.
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { "no bars", 0, 0, { { 2939, 2203, 2944 } } },
        { "day bars", 30, kCycleDay, {} },
        { "week bars, as the last stay left them", 30, kCycleWeek, { { 2939, 2203, 2944 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearHeld();
        holdStatic(kStock);
        // With no bars to hold, the engine keeps the emptiness clearHeld left, which is the first
        // case. Bars of another period count as missing just the same: the week case has 30 of
        // them and still asks for day bars.
        if (c.heldBars)
            holdBars(c.heldBars, c.heldPeriod);
        StubNet::reset();
        KLineHorizontalViewControlller* s = open52();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(sent(), c.sent);
        if (!c.sent.empty()) {
            EXPECT_EQ(klinePeriods(), std::vector<int> { kCycleDay });
        }
        registry().popToRootView();
        settle();
    }
}

TEST_F(KLineHorizontalTest, RefreshesOnTimerThreeOnceItsIntervalHasPassed)
{
    engine().InitTimer();
    KLineHorizontalViewControlller* s = openWithBars();
    // Read after InitTimer and used to build the table, so the limits tested follow the engine's
    // own interval instead of a number written here.
    const double t3 = engine().t3;
    const struct {
        const char* name;
        int timer;
        double sinceStamp;
        bool busy;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { "exactly the interval", 3, t3, false, {} },
        { "past the interval", 3, t3 + 0.1, false, { { 2203, 2944 } } },
        { "again, the stamp not renewed", 3, t3 + 0.1, false, { { 2203, 2944 } } },
        { "timer 2", 2, t3 + 5, false, {} },
        { "timer 1", 1, t3 + 5, false, {} },
        { "engine busy", 3, t3 + 5, true, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StubNet::reset();
        // Each tick as the first after the answers: no K-line answer awaited holds its refresh.
        engine().setNetSocketCalls(StubNet::calls());
        engine().isbusy = c.busy;
        // The row named "again" keeps the stamp of the row before it, so it depends on both its
        // place in the table and that word in its name. Its own sinceStamp is not used.
        if (std::string(c.name).find("again") == std::string::npos)
            s->savDistance = base::RunLoop::main().now() - c.sinceStamp;
        // The handler must leave the stamp alone. This is why the "again" row sends a second time:
        // the old stamp is still more than t3 in the past.
        const double stamp = s->savDistance;
        s->responseUpdate(timer(c.timer));
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(s->savDistance, stamp);
    }
    // The last row leaves the engine marked busy, and a busy engine holds back the refresh on
    // timer 3.
    engine().isbusy = false;
}

TEST_F(KLineHorizontalTest, ToolBarPeriodsReloadAndIndicatorsOnlyRedraw)
{
    KLineHorizontalViewControlller* s = openWithBars(60);
    // MACD and a size of 9 differ from what the reset gives (VOL and 6), so the checks after the
    // tap show that the reset really ran.
    s->klineView->switchKtech(kTechMACD);
    s->klineView->m_ksize = 9;
    ui::Button* hour = toolItem(s, 0, 4);
    ASSERT_NE(hour, nullptr);
    EXPECT_EQ(hour->title(), "60分钟");
    host.tap(hour);
    EXPECT_EQ(sent(), (std::vector<std::vector<int>> { { 2939, 2203, 2944 } }));
    EXPECT_EQ(klinePeriods(), std::vector<int> { kCycleMin60 });
    EXPECT_EQ(StubNet::cancelCalls, 0) << "the queue is kept";
    EXPECT_EQ(s->klineView->m_selcycle, kCycleMin60);
    EXPECT_EQ(s->klineView->m_seltech, kTechVOL) << "the reset's indicator";
    EXPECT_EQ(s->klineView->m_ksize, 6);

    // Emptied again because the period tap has just sent its batch; the indicator tap must add
    // nothing to it.
    StubNet::reset();
    ui::Button* kdj = toolItem(s, 1, 22);
    ASSERT_NE(kdj, nullptr);
    EXPECT_EQ(kdj->title(), "KDJ");
    host.tap(kdj);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(s->klineView->m_seltech, kTechKDJ);
    EXPECT_EQ(engine().kline_cycleIndex, 5) << "no bar position written";

    engine().stk_code.clear();
    host.tap(toolItem(s, 0, 6));
    EXPECT_TRUE(sent().empty()) << "no code, no request";
}

TEST_F(KLineHorizontalTest, ExRightsMenuStates)
{
    KLineHorizontalViewControlller* s = openWithBars(30);
    auto shown = [&] { return s->exRightMenuV->frame().y() == KLineHorizontalViewControlller::kMenuShownTop; };
    // Pressing goes through real touches, and settle lets the slide run to its end. Without it the
    // frame and the hidden flag would be read in the middle of the animation.
    auto press = [&] {
        host.touchDown(centre(s->btnER));
        host.touchUp(centre(s->btnER));
        settle();
    };

    // Put away it lies behind the navigation bar, its last row under the clock: hidden there.
    EXPECT_TRUE(s->exRightMenuV->isHidden());
    press();
    EXPECT_TRUE(shown());
    EXPECT_FALSE(s->exRightMenuV->isHidden());
    press();
    EXPECT_FALSE(shown()) << "a second tap slides it up without a choice";
    EXPECT_TRUE(s->exRightMenuV->isHidden()) << "once the slide has ended";
    EXPECT_TRUE(sent().empty());

    const struct {
        int row;
        const char* title;
        int mode;
        bool request;
    } rows[] = {
        { 0, "前复权", kExRightForward, true },
        { 1, "后复权", kExRightBackward, true },
        { 2, "除权", kExRightNone, false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.title);
        StubNet::reset();
        press();
        ASSERT_TRUE(shown());
        host.tap(menuRow(s, r.row));
        settle();
        EXPECT_FALSE(shown());
        EXPECT_EQ(s->btnER->title(), r.title);
        EXPECT_EQ(engine().stockERType, r.mode);
        // Two of the choices need data from the server and send 2958 with the row number as the
        // last byte of the payload: 0 for the first row, 1 for the second. The third goes back to
        // plain prices and sends nothing.
        if (r.request) {
            const std::vector<SentRequest> requests = RequestLog::read();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].type, 2958);
            EXPECT_FALSE(requests[0].grouped) << "sent alone";
            EXPECT_EQ(requests[0].payload.back(), r.row);
        } else {
            EXPECT_TRUE(sent().empty());
        }
    }

    // A choice while the menu is up (hidden) sends and leaves it up.
    StubNet::reset();
    s->menuItemClick(menuRow(s, 1));
    EXPECT_FALSE(shown());
    EXPECT_EQ(sent(), (std::vector<std::vector<int>> { { 2958 } }));

    // The direct choice above has left a mode other than kExRightNone set, so the checks after
    // leaving can tell a reset from a value that was never changed.
    registry().popToRootView();
    settle();
    EXPECT_EQ(s->btnER->title(), "除权") << "reset on leaving the stack";
    EXPECT_EQ(engine().stockERType, kExRightNone);
}

TEST_F(KLineHorizontalTest, HoldingAnArrowStepsFasterUpToFifteenBars)
{
    KLineHorizontalViewControlller* s = openWithBars(300);
    HKLineView* chart = s->klineView;
    // With 66 bars drawn, the last offset below reaches 150 + 66 = 216 bars back, well within the
    // 300 held, so the run is not cut short by the end of the data.
    ASSERT_EQ(chart->getNumDraw(), 66);
    host.touchDown(centre(s->prevPage));
    EXPECT_EQ(chart->m_offset, 1) << "one bar at the touch";
    // Each 0.3 s moves one bar further than the step before: from 1 at the touch, +2 gives 3, +3
    // gives 6, +4 gives 10. At +15 the growth stops, so 105 is followed by 120, 135 and 150.
    const int expected[] = { 3, 6, 10, 15, 21, 28, 36, 45, 55, 66, 78, 91, 105, 120, 135, 150 };
    for (int offset : expected) {
        host.step(0.3);
        EXPECT_EQ(chart->m_offset, offset);
    }
    host.touchUp(centre(s->prevPage));
    EXPECT_EQ(s->dspKlineType, 0);
    EXPECT_EQ(chart->getAccelerationNum(), 1);
    host.step(0.3);
    EXPECT_EQ(chart->m_offset, 150) << "stopped";

    host.touchDown(centre(s->nextPage));
    EXPECT_EQ(chart->m_offset, 149) << "the next press starts over";
    // The second step of the new press moves two bars, 149 to 147. Had the speed of the earlier
    // press been kept, it would have jumped by 15.
    host.step(0.3);
    EXPECT_EQ(chart->m_offset, 147);
    host.touchUp(centre(s->nextPage));
}

TEST_F(KLineHorizontalTest, AHeldArrowStopsHoweverTheFingerLeavesIt)
{
    KLineHorizontalViewControlller* s = openWithBars(300);
    HKLineView* chart = s->klineView;
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        { "sliding off and lifting outside",
          [&] {
              host.touchMove({ 40, 40 });
              host.touchUp({ 40, 40 });
          } },
        { "a cancelled touch", [&] { host.touches(ui::TouchPhase::Cancelled, { { 0, centre(s->prevPage) } }); } },
        { "the application resigning", [&] { host.resignActive(); host.becomeActive(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts each case on the same footing wherever it stands in the table. An activation
        // refreshes in full and leaves the chart without user interaction until bars arrive, which
        // would carry over to a case placed after it.
        chart->m_offset = 0;
        chart->setUserInteractionEnabled(true);
        host.touchDown(centre(s->prevPage));
        host.step(0.3);
        const int held = chart->m_offset;
        EXPECT_EQ(held, 3);
        c.leave();
        EXPECT_EQ(s->dspKlineType, 0);
        const int left = chart->m_offset;
        // Three step intervals pass, so an arrow still running would have moved the chart.
        host.step(0.9);
        EXPECT_EQ(chart->m_offset, left);
    }

    // The screen going away: nothing steps the reset chart afterwards.
    host.touchDown(centre(s->prevPage));
    // The finger is still down here; leaving the stack alone has to end the stepping. The screen
    // and its chart are read after the pop, so the test counts on them outliving their place in
    // the stack.
    registry().popToRootView();
    settle();
    EXPECT_EQ(s->dspKlineType, 0);
    StubNet::reset();
    // Four step intervals. A step left running would move the offset away from the 0 of the reset
    // chart, and could page into older history.
    host.step(1.2);
    EXPECT_EQ(chart->m_offset, 0);
    EXPECT_TRUE(sent().empty()) << "no history asked for";
}

TEST_F(KLineHorizontalTest, TurningBackOpensTheIntradayScreenOnItsKLinePage)
{
    const struct {
        const char* name;
        int type, period;
        // quoteHeld decides whether 2203 joins the batch; targetStacked puts the portrait screen
        // under this one before it opens. Types 0 and 8 go to the index screen, type 1 to the
        // stock screen.
        bool quoteHeld, targetStacked;
        int target;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { "stock on day bars", 1, kCycleDay, true, false, screens::kStock, {} },
        { "stock on week bars", 1, kCycleWeek, true, false, screens::kStock, { { 2944 } } },
        { "stock on week bars, no quote", 1, kCycleWeek, false, false, screens::kStock, { { 2203, 2944 } } },
        { "index", 0, kCycleMin30, true, false, screens::kIndex, { { 2944 } } },
        { "type 8", 8, kCycleDay, true, true, screens::kIndex, {} },
        { "stacked stock screen", 1, kCycleDay, true, true, screens::kStock, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine().stk_type = c.type;
        holdStatic(kStock, c.type);
        holdBars(30);
        if (c.quoteHeld)
            engine().stk_dynamic = std::make_unique<Stkdynamic>();
        if (c.targetStacked) {
            registry().switchCurView(c.target);
            settle();
        }
        KLineHorizontalViewControlller* s = open52();
        ASSERT_NE(s, nullptr);
        // Goes to landscape first, so that the portrait rotation below is a real change. Turning
        // to landscape must not leave the screen.
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        ASSERT_EQ(navigation().topViewController(), s);
        s->klineView->switchCycle(c.period);
        StubNet::reset();
        // Zeroed so that the 1 expected afterwards can come only from the turn back, not from an
        // earlier case.
        engine().nMinViewPageNumber = 0;
        const size_t depth = navigation().viewControllers().size();
        host.rotate(ui::InterfaceOrientationPortrait);
        settle();
        EXPECT_EQ(navigation().topViewController(), screen(c.target));
        // A portrait screen already in the stack is returned to, which takes one screen off;
        // otherwise it is pushed on top, which adds one.
        EXPECT_EQ(navigation().viewControllers().size(), c.targetStacked ? depth - 1 : depth + 1);
        EXPECT_EQ(engine().nMinViewPageNumber, 1);
        EXPECT_EQ(sent(), c.sent);
        if (!c.sent.empty()) {
            // The portrait screen starts on day bars whatever period was shown here. That is why
            // the week and 30-minute cases have to ask, while held day bars are used as they are.
            EXPECT_EQ(klinePeriods(), std::vector<int> { kCycleDay });
        }
        registry().popToRootView();
        settle();
        // Dropped so that a later case with quoteHeld false really starts without a quote.
        engine().stk_dynamic.reset();
    }
}

TEST_F(KLineHorizontalTest, SwitchToTheIntradayChartAsksOnlyWhatIsMissing)
{
    const struct {
        const char* name;
        const char* staticCode;
        int minutes;
        bool infoMine;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { "static data and minutes held", kStock, 5, false, {} },
        // The full minutes drop those held: screen 51, finding none, clears the queue and asks
        // for its own batch when it comes on view.
        { "static data of another code", "SZ000001", 5, false, { { 2939, 2203, 2201 }, { 2939, 2203, 2201 } } },
        { "no minutes", kStock, 0, true, { { 2203, 2957, 2201 }, { 2939, 2203, 2957, 2201 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KLineHorizontalViewControlller* s = openWithBars(30);
        // Replaces the static data that openWithBars put in for the open stock. Data held for
        // SZ000001 does not count for another code, so 2939 is asked again.
        holdStatic(c.staticCode);
        engine().stk_minute = std::make_unique<StkMinute>();
        // A StkMinute object with an empty list counts as no minutes, so the third case tests the
        // length and not a null pointer.
        engine().stk_minute->mins.resize(size_t(c.minutes));
        engine().list_infoMine = c.infoMine;
        StubNet::reset();
        s->HViewNavToolBarSwitchAction(s->navbar->switchBtn);
        settle();
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(navigation().topViewController(), screen(screens::kLandscapeChart));
        registry().popToRootView();
        settle();
    }
    engine().list_infoMine = false;
}

TEST_F(KLineHorizontalTest, ActivationRefreshesInFullAndResignationHidesTheCursor)
{
    KLineHorizontalViewControlller* s = openWithBars(30);
    s->klineView->placeCursor(3);
    // A position of 3 has to be in place first, as -1 is also what a chart without a cursor would
    // show.
    ASSERT_EQ(s->klineView->m_selpos, 3);
    host.resignActive();
    EXPECT_EQ(s->klineView->m_selpos, -1) << "the cursor hidden";
    StubNet::reset();
    host.becomeActive();
    // The home screen marks the index for the next batch while no server list has come.
    EXPECT_EQ(sent().back(), (std::vector<int> { 2939, 2203, 2944, 2207 })) << "after the shell's own login";
    EXPECT_FALSE(s->klineView->isUserInteractionEnabled()) << "until the bars are drawn again";
    // The arrival of bars gives the chart its touches back with no step of the clock in between.
    holdBars(30);
    EXPECT_TRUE(s->klineView->isUserInteractionEnabled());
}

TEST_F(KLineHorizontalTest, WithoutAnOpenCodeNothingIsSent)
{
    engine().stk_code.clear();
    KLineHorizontalViewControlller* s = open52();
    ASSERT_NE(s, nullptr);
    s->processRefresh(true);
    s->menuItemClick(menuRow(s, 0));
    s->klineView->switchCycle(kCycleWeek);
    s->willRotateToInterfaceOrientation(ui::InterfaceOrientationPortrait, 0.3);
    EXPECT_TRUE(sent().empty());
}

TEST_F(KLineHorizontalTest, AnOverlongCodeIsRefusedNotCut)
{
    // 2 + 126 = 128 characters, one more than is accepted. The second half uses 2 + 125 = 127,
    // which goes out whole.
    engine().stk_code = "SH" + std::string(126, '1');
    open52();
    EXPECT_TRUE(sent().empty());
    registry().popToRootView();
    settle();
    StubNet::reset();  // the home screen's notice request on appearing
    engine().stk_code = "SH" + std::string(125, '1');
    open52();
    ASSERT_EQ(sent().size(), 1u);
    const std::vector<SentRequest> requests = RequestLog::read();
    // All 127 characters plus two other bytes, 129 in total; a code cut short would make the
    // payload smaller.
    EXPECT_EQ(requests[0].payload.size(), 2u + 127u);
}

TEST_F(KLineHorizontalTest, RenderShowsTheChartTheButtonArrowsAndToolBar)
{
    holdStatic(kStock);
    auto quote = std::make_unique<Stkdynamic>();
    engine().stk_dynamic = std::move(quote);
    holdBars(120);
    KLineHorizontalViewControlller* s = open52();
    ASSERT_NE(s, nullptr);
    host.rotate(ui::InterfaceOrientationLandscapeRight);
    s->klineView->switchKtech(kTechMACD);
    host.step();
    std::shared_ptr<gfx::Context> shot = ui::Renderer::snapshot(*s->view(), 2);
    ASSERT_EQ(shot->pixelWidth(), 960);
    ASSERT_EQ(shot->pixelHeight(), 640);
    ASSERT_TRUE(shot->writePNG("kline_horizontal_52.png"));
    // Takes points and reads pixels: the snapshot is made at scale 2, so 480 by 320 points become
    // 960 by 640.
    auto at = [&](double x, double y) { return shot->pixel(int(x * 2), int(y * 2)); };
    const gfx::Color back = *ColorConstant::Instance().getColorWith("clrBK");
    // Counts the pixels whose colour is not among the plain ones, leaving out a one-point edge so
    // that a border line is not taken for content. Steps of half a point visit each pixel once:
    // the tool bar's 480 by 35 points give 956 * 66 = 63096 samples, of which more than 5000 must
    // be drawn.
    auto drawnIn = [&](const Rect& r, const std::vector<gfx::Color>& plain) {
        int n = 0;
        for (double y = r.y() + 1; y < r.maxY() - 1; y += 0.5)
            for (double x = r.x() + 1; x < r.maxX() - 1; x += 0.5)
                n += std::find(plain.begin(), plain.end(), at(x, y)) == plain.end();
        return n;
    };
    const gfx::Color border = *ColorConstant::Instance().getColorWith("clrBorder");
    // rtKLine is in the chart's own coordinates; the chart starts under the 38-point navigation
    // bar, so its rectangles move down by that much in the snapshot.
    const Rect candles = s->klineView->rtKLine.offsetBy(0, 38);
    EXPECT_GT(drawnIn({ candles.x(), candles.y(), 300, candles.height() }, { back, border }), 200) << "candles";
    // The strip has a background of its own, sampled here at a spot near its left edge. Comparing
    // with clrBK instead would count the empty strip as drawn.
    const gfx::Color strip = at(2, 40);
    EXPECT_GT(drawnIn({ 12, 40, 80, 28 }, { strip }), 20) << "the strip's first average";
    EXPECT_GT(drawnIn({ 380, 39, 95, 32 }, { back }), 1000) << "the ex-rights button";
    EXPECT_GT(drawnIn({ 365, 188.7, 40, 40 }, { back, border }), 50) << "the older arrow";
    EXPECT_GT(drawnIn({ 425, 188.7, 40, 40 }, { back, border }), 50) << "the newer arrow";
    EXPECT_GT(drawnIn({ 0, 285, 480, 35 }, { back }), 5000) << "the tool bar";
    EXPECT_GT(drawnIn({ 0, 0, 480, 38 }, { back }), 5000) << "the navigation bar";
}

TEST_F(KLineHorizontalTest, PreviousAndNextHiddenForTheWatchAndHistoryLists)
{
    for (int source = 0; source <= 8; ++source) {
        SCOPED_TRACE(source);
        engine().stk_curType = source;
        KLineHorizontalViewControlller* s = open52();
        ASSERT_NE(s, nullptr);
        const bool hidden = source == 4 || source == 5;
        EXPECT_EQ(s->navbar->prevPage->isHidden(), hidden);
        EXPECT_EQ(s->navbar->nextPage->isHidden(), hidden);
        registry().popToRootView();
        settle();
        // The flags must not outlast the stay: the next opening may come from a list where both
        // buttons are wanted.
        EXPECT_FALSE(s->navbar->prevPage->isHidden()) << "shown again on leaving";
    }
}

TEST_F(KLineHorizontalTest, PreviousNextKeepsAnIndexHereAndTakesAContractToScreenFiftyFour)
{
    StockList stock, index;
    stock.code = kStock, stock.name = "浦发银行", stock.nType = 1;
    index.code = "SH000001", index.name = "上证指数", index.nType = 0;
    engine().stocklistlist = { stock, index };
    engine().stk_curType = 0;
    engine().stk_curIndex = 0;
    KLineHorizontalViewControlller* s = openWithBars(60);
    // Period, size, ex-rights mode and button title are all moved off their defaults, so that the
    // checks after the walk show each of them being reset for the new code.
    s->klineView->switchCycle(kCycleWeek);
    s->klineView->m_ksize = 9;
    engine().stockERType = kExRightForward;
    s->btnER->setTitle("前复权");
    host.tap(s->navbar->nextPage);
    settle();
    EXPECT_EQ(navigation().topViewController(), s) << "an index from a ranking list stays";
    EXPECT_EQ(sent(), (std::vector<std::vector<int>> { { 2939, 2203, 2944, 2201 } }));
    EXPECT_EQ(klinePeriods(), std::vector<int> { kCycleDay });
    EXPECT_EQ(engine().stk_code, "SH000001");
    EXPECT_EQ(engine().stk_curIndex, 1);
    EXPECT_EQ(s->klineView->m_selcycle, kCycleDay);
    EXPECT_EQ(s->klineView->m_ksize, 6);
    EXPECT_EQ(s->btnER->title(), "除权");
    EXPECT_EQ(engine().stockERType, kExRightNone);
    // The market letters are left out of the title: SH000001 is shown as 000001 after the name.
    EXPECT_EQ(s->navbar->lTitle->text(), "上证指数 000001");

    // From the sector list a futures contract opens the landscape futures screen.
    PlantList member, contract;
    member.code = kStock, member.name = "浦发银行", member.nType = 1;
    contract.code = kContract, contract.name = "沪铜主力", contract.nType = 7;
    engine().planklist = { member, contract };
    engine().stk_curType = 2;
    engine().stk_curIndex = 0;
    engine().isbusy = false;  // the answers came
    StubNet::reset();
    host.tap(s->navbar->nextPage);
    settle();
    auto* futures = dynamic_cast<FuturesKLineHViewController*>(navigation().topViewController());
    ASSERT_NE(futures, nullptr);
    std::vector<std::vector<int>> buffers = sent();
    // The stack is rebuilt through the root, where the home screen asks for its notice.
    EXPECT_EQ(std::erase(buffers, std::vector<int> { 2945 }), 1u);
    ASSERT_GE(buffers.size(), 2u);
    EXPECT_EQ(buffers[0], (std::vector<int> { 2939, 2940, 2942 })) << "the walk's futures batch";
    EXPECT_EQ(buffers[1], (std::vector<int> { 2939, 2940, 2944 })) << "then the contract's own day bars, none of the stock's kept";
    EXPECT_EQ(engine().productCode, kContract);
    // The stock screen must be gone from the stack, not merely covered by the futures one.
    EXPECT_EQ(std::count(navigation().viewControllers().begin(), navigation().viewControllers().end(), s), 0);
}
