/*
 * Drives the landscape minute chart through a simulated host and checks its layout, the requests
 * it sends and the screens it leads to. A test usually puts data into the engine, calls turn() to
 * arrive from the index screen, resets the stub network and then compares what a tap, a timer, a
 * rotation or an activation sends. Resetting after the turn matters, since the arrival may send
 * requests of its own. The tables that open the chart once per row go back to the root view before
 * the next row, because engine and navigation state carry over between rows.
 */
#include "tests/IndexScreen/IndexScreenFixture.h"

#include "Foundation/Dates.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/MinuteFullScreenView.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "Market/DataProvider/PlantList.h"
#include "UI/Application.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/Renderer.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "Graphics/Context.h"
#include "tests/Support/StatusBarTurns.h"

#include <cmath>
#include <cstdio>

using gfx::Rect;

namespace {

constexpr int kLandscapeChart = screens::kLandscapeChart;
constexpr int kLandscapeKline = screens::kLandscapeKline;

// Screen 51 reached as the user reaches it: the index screen on view, then the phone turned.
class LandscapeChartTest : public IndexScreenTest {
protected:
    // What the engine holds is the portrait screen's: opening it clears its views, so the data
    // goes in again once it shows.
    MinuteHorizontalViewController* turn()
    {
        // With the index screen already on top nothing is reopened, so data put into the engine
        // beforehand stays where it is and only the rotation below runs.
        if (topId() != kIndexScreen) {
            DataEngine& e = engine();
            auto record = std::move(e.securitystaticlist);
            auto minutes = std::move(e.stk_minute);
            auto quote = std::move(e.stk_dynamic);
            open();
            e.securitystaticlist = std::move(record);
            e.stk_minute = std::move(minutes);
            e.stk_dynamic = std::move(quote);
        }
        // The rotation alone has to bring up the chart. If another screen ends on top, the cast
        // below yields null, which is why callers assert the result before using it.
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        settle();
        return dynamic_cast<MinuteHorizontalViewController*>(navigation().topViewController());
    }
    // Looks the screen up by its number, wherever it stands, while turn() takes whatever is on
    // top. Comparing the two shows that the chart really is the one on view.
    MinuteHorizontalViewController* landscape()
    {
        return dynamic_cast<MinuteHorizontalViewController*>(screen(kLandscapeChart));
    }
};

} // namespace

TEST_F(LandscapeChartTest, LaysOutOnTheLongerSideUnderItsBar)
{
    holdStatic();
    holdMinutes(120);
    holdQuote();
    MinuteHorizontalViewController* s = turn();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->navbar->frame(), (Rect { 0, 0, 480, 38 }));
    // The chart takes what the bar leaves: 38 + 282 = 320 points of height. Its width of 475
    // leaves 5 of the 480 points free at the right.
    EXPECT_EQ(s->fullMinView->frame(), (Rect { 0, 38, 475, 282 }));
    EXPECT_EQ(s->mainView->bounds(), (Rect { 0, 0, 480, 320 }));
    EXPECT_TRUE(navigation().isNavigationBarHidden());
    EXPECT_TRUE(ui::Application::Instance().isStatusBarHidden());
    EXPECT_EQ(s->navbar->switchBtn->title(), "K线");
    EXPECT_EQ(s->navbar->lTitle->text(), "上证指数 000001");
    EXPECT_EQ(s->navbar->lPrice->text(), "3031.50");
    EXPECT_TRUE(StubNet::sent.empty()) << "the portrait screen's minutes are shown as they are";
    // The chart fills the whole turned window under the bar.
    EXPECT_NEAR(inWindow(s->mainView).width(), 320, 1e-6);
    // Width and height swap between the view's own bounds and the window: 480 × 320 inside the
    // view is 320 × 480 in the upright window, as a quarter turn makes it.
    EXPECT_NEAR(inWindow(s->mainView).height(), 480, 1e-6);

    const std::string png = testing::TempDir() + "landscape-chart-51.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    // The screen itself as the user holds the phone, 480 × 320 at 2×.
    std::shared_ptr<gfx::Context> shot = ui::Renderer::snapshot(*s->mainView, 2);
    ASSERT_EQ(shot->pixelWidth(), 960);
    ASSERT_EQ(shot->pixelHeight(), 640);
    const std::string sideways = testing::TempDir() + "landscape-chart-51-480x320.png";
    ASSERT_TRUE(shot->writePNG(sideways));
    std::printf("rendered %s\n", sideways.c_str());
    const gfx::Color border = *ColorConstant::Instance().getColorWith("clrBorder");
    // Takes points and reads the pixel at twice their value, matching the 2× snapshot. Each
    // channel may differ by less than 0.02, about 5 steps of 255, so rounding in the drawing does
    // not fail the match.
    auto isBorder = [&](double x, double y) {
        const gfx::Color p = shot->pixel(int(x * 2), int(y * 2));
        return std::fabs(p.r - border.r) < 0.02 && std::fabs(p.g - border.g) < 0.02 && std::fabs(p.b - border.b) < 0.02;
    };
    // The chart's frame closes 5 points short of the right edge; nothing is drawn in the margin.
    const Rect area = s->fullMinView->rtMin.offsetBy(0, 38);
    // The frame line may land on either side of the edge, so one hit is enough. For an edge at 475
    // the pixels tried are columns 949 and 951.
    EXPECT_TRUE(isBorder(area.maxX() - 0.5, area.midY()) || isBorder(area.maxX() + 0.5, area.midY()));
    EXPECT_LE(area.maxX(), 475.5);
    // Three heights, all below the 38-point bar. Column 478 lies between the chart's end at 475
    // and the screen's at 480, and its three channels together must stay nearly black.
    for (double y : { 60.0, 160.0, 300.0 }) {
        const gfx::Color p = shot->pixel(int(478 * 2), int(y * 2));
        EXPECT_LT(p.r + p.g + p.b, 0.05) << "margin at " << y;
    }
    // Recorded drawing operations let the title be found by its text and placed in window
    // coordinates, the same ones inWindow() gives for the bar.
    const gfx::Recording drawn = host.record();
    const gfx::DrawOp* title = drawn.findText("上证指数 000001");
    ASSERT_NE(title, nullptr);
    // The bar's texts lie in its 38 points; the chart's labels below them, inside 475 points.
    const Rect bar = inWindow(s->navbar);
    EXPECT_TRUE(bar.contains(title->rect.center()));
}

TEST_F(LandscapeChartTest, OpenedWithoutMinutesClearsTheQueueAndSendsTheBatch)
{
    // No minutes or static data are put in before the turn, so the chart has to ask for everything
    // itself.
    MinuteHorizontalViewController* s = turn();
    ASSERT_NE(s, nullptr);
    // The outer list has one entry per buffer sent, the inner one that buffer's request numbers in
    // order. A single entry therefore proves that the three requests left together, and the order
    // counts too.
    EXPECT_EQ(sentBuffers(), (std::vector<std::vector<int>> { { 2939, 2203, 2201 } }));
    EXPECT_GT(StubNet::cancelCalls, 0);
    // The information-mine time joins the full minutes when the index has items.
    StubNet::reset();
    // Both flags are set by hand here; with them the full refresh grows from three requests to
    // five, 2957 going in before 2201 and 2207 after it.
    engine().list_infoMine = true;
    engine().isRequestIndexInfo = true;
    s->processRefresh(true);
    EXPECT_EQ(sentBuffers(), (std::vector<std::vector<int>> { { 2939, 2203, 2957, 2201, 2207 } }));
    holdStatic();
    holdMinutes(10);
    StubNet::reset();
    // The two flags are still on, yet with static data and minutes held a refresh that is not full
    // shrinks to 2203 and 2201.
    s->processRefresh(false);
    EXPECT_EQ(sentBuffers(), (std::vector<std::vector<int>> { { 2203, 2201 } }));
    EXPECT_EQ(RequestLog::read().back().kind, 1) << "only the minutes after those held";
}

TEST_F(LandscapeChartTest, TimerTwoStopsAtTheDaysLastMinute)
{
    MinuteHorizontalViewController* s = turn();
    ASSERT_NE(s, nullptr);
    // The interval of timer 2, against which the ages below are chosen: 7 and 60 lie past it, 5
    // does not.
    engine().t2 = 6;
    // After both markets' close, where a complete day is the day's own.
    const double pinned = fnd::Dates::now();
    fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 16:05:00"));
    // Each market is tried on both sides of its last minute: market 1 still asks at 240 and stops
    // at 241, market 3 still asks at 300 and stops at 301.
    const struct {
        int market;
        int minutes;
        bool sends;
    } cases[] { { 1, 240, true }, { 1, 241, false }, { 3, 300, true }, { 3, 301, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "market " << c.market << " minutes " << c.minutes);
        holdStatic(c.market);
        holdMinutes(c.minutes);
        StubNet::reset();
        // Clears the other gates, busy and too early (7 is more than the interval of 6), so that
        // the number of minutes alone decides whether anything is sent.
        engine().isbusy = false;
        s->savDistance = ViewBaseController::now() - 7;
        // The observer is told which timer fired by the timer itself, so one has to exist. Its
        // callback is empty and its interval long; the test fires the update by hand.
        if (!engine().updatetimer2)
            engine().updatetimer2 = base::RunLoop::main().scheduleTimer(1000, true, [](base::Timer&) {});
        engine().observer.fireUpdate(engine().updatetimer2.get());
        EXPECT_EQ(!StubNet::sent.empty(), c.sends);
    }
    // Sets the clock back to the moment read before the table, so the rows below do not run after
    // the close.
    fnd::Dates::pin(pinned);
    // Not before the interval, not while busy, not without static data, not on timer 3.
    holdStatic(1);
    // 100 minutes is far short of the 241 of a complete day, so a finished day cannot be what
    // keeps the rows below silent.
    holdMinutes(100);
    // Each row breaks one condition and leaves the others met, so its silence can be put down to
    // that one gate.
    const struct {
        const char* name;
        double ago;
        bool busy;
        bool staticHeld;
        bool timer3;
    } gates[] { { "early", 5, false, true, false }, { "busy", 60, true, true, false },
                { "no static", 60, false, false, false }, { "timer 3", 60, false, true, true } };
    for (const auto& g : gates) {
        SCOPED_TRACE(g.name);
        if (!g.staticHeld)
            engine().securitystaticlist.reset();
        engine().isbusy = g.busy;
        StubNet::reset();
        if (!engine().updatetimer3)
            engine().updatetimer3 = base::RunLoop::main().scheduleTimer(1000, true, [](base::Timer&) {});
        s->savDistance = ViewBaseController::now() - g.ago;
        engine().observer.fireUpdate((g.timer3 ? engine().updatetimer3 : engine().updatetimer2).get());
        EXPECT_TRUE(StubNet::sent.empty());
        // Puts back the static data and the idle state a row may have taken away; otherwise the
        // next row would be stopped by two gates at once.
        holdStatic(1);
        engine().isbusy = false;
    }
}

TEST_F(LandscapeChartTest, SwitchButtonAsksForBarsOnlyWhenItMustThenShowsTheKLineChart)
{
    // A missing static record, or one of another code, brings the three-request batch whatever the
    // bars are, even with 5 held. With the right record only a list that is present but empty asks
    // for bars; a list not held at all sends nothing from this screen.
    const struct {
        const char* name;
        const char* staticCode;  // nullptr: no static record
        int bars;                // -1: no bars list
        std::vector<std::vector<int>> buffers;
    } cases[] {
        { "no static record", nullptr, 5, { { 2939, 2203, 2944 } } },
        { "static record of another code", "SZ399001", -1, { { 2939, 2203, 2944 } } },
        { "empty bars list", "SH000001", 0, { { 2203, 2944 } } },
        { "bars held", "SH000001", 5, {} },
        { "no bars list", "SH000001", -1, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holdMinutes(10);
        MinuteHorizontalViewController* s = turn();
        ASSERT_NE(s, nullptr);
        engine().securitystaticlist.reset();
        if (c.staticCode)
            holdStatic(1, c.staticCode);
        engine().stk_kline.clear();
        // Keeps an empty list apart from no list: 0 gives held with no bars, -1 gives not held.
        // The resize below raises -1 to 0 first, as a negative count turned into size_t would be
        // enormous.
        engine().stk_klineHeld = c.bars >= 0;
        engine().stk_kline.resize(size_t(std::max(c.bars, 0)));
        StubNet::reset();
        // What this screen sends, before screen 52 has come on view and asks for what it lacks.
        host.setInstantAnimations(false);
        host.tap(s->navbar->switchBtn);
        // Both logs are copied before settle() lets the next screen arrive, since its requests
        // would otherwise be counted as this screen's.
        const std::vector<std::vector<int>> own = sentBuffers();
        const std::vector<SentRequest> ownRequests = RequestLog::read();
        host.setInstantAnimations(true);
        settle();
        EXPECT_EQ(own, c.buffers);
        EXPECT_EQ(topId(), kLandscapeKline);
        if (!c.buffers.empty()) {
            // In both batches the request for bars, 2944, comes last, so back() picks it. Rows
            // that expect no batch skip this, as there would be no last request to read.
            const SentRequest& bars = ownRequests.back();
            // Day bars (7), the newest (end date 0), 100 of them.
            EXPECT_EQ(Bytes(bars.payload.end() - 7, bars.payload.end()), (Bytes { 7, 0, 0, 0, 0, 100, 0 }));
        }
        registry().popToRootView();
        ui::Application::Instance().setStatusBarOrientation(ui::InterfaceOrientationPortrait);
        settle();
    }
    engine().stk_kline.clear();
    engine().stk_klineHeld = false;
}

TEST_F(LandscapeChartTest, TurningBackReturnsToThePortraitScreenOfTheType)
{
    // Types 0 and 8 lead back to the index screen, 1 and 7 to the stock screen, each with its own
    // single batch.
    const struct {
        int type;
        int screen;
        std::vector<std::vector<int>> buffers;
    } cases[] {
        { 0, screens::kIndex, { { 2206 } } },
        { 8, screens::kIndex, { { 2206 } } },
        { 1, screens::kStock, { { 2204, 2941 } } },
        { 7, screens::kStock, { { 2204, 2941 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        holdMinutes(10);
        ASSERT_NE(turn(), nullptr);
        // Set only after the turn, which always starts from the index screen; the type held at the
        // moment of turning back is what picks the screen.
        engine().stk_type = c.type;
        engine().nMinViewPageNumber = 2;
        StubNet::reset();
        // Read after the reset, so the later comparison holds whatever the counter stood at. Going
        // back must add no cancel, unlike the previous and next buttons, which add one.
        const int cancels = StubNet::cancelCalls;
        host.rotate(ui::InterfaceOrientationPortrait);
        settle();
        EXPECT_EQ(topId(), c.screen);
        EXPECT_EQ(sentBuffers(), c.buffers);
        EXPECT_EQ(StubNet::cancelCalls, cancels) << "the queue is kept";
        EXPECT_EQ(engine().nMinViewPageNumber, 0);
        EXPECT_FALSE(ui::Application::Instance().isStatusBarHidden());
        registry().popToRootView();
        settle();
        engine().stk_type = 0;
    }
}

TEST_F(LandscapeChartTest, PreviousAndNextHideForTheWatchListAndHistory)
{
    for (int source : { 0, 1, 2, 3, 4, 5, 6, 7 }) {
        SCOPED_TRACE(source);
        engine().stk_curType = source;
        holdMinutes(10);
        MinuteHorizontalViewController* s = turn();
        ASSERT_NE(s, nullptr);
        // Sources 4 and 5 are the two lists without paging; the other six must keep both buttons.
        const bool hidden = source == 4 || source == 5;
        EXPECT_EQ(s->navbar->prevPage->isHidden(), hidden);
        EXPECT_EQ(s->navbar->nextPage->isHidden(), hidden);
        host.rotate(ui::InterfaceOrientationPortrait);
        registry().popToRootView();
        settle();
        // The screen is read here after it has left the navigation stack, so the object has to
        // outlive its time on view. Buttons left hidden would still be hidden when another source
        // opens it.
        EXPECT_FALSE(s->navbar->prevPage->isHidden()) << "shown again once the screen has left";
    }
}

TEST_F(LandscapeChartTest, TurnsItselfByTheStatusBarOrientation)
{
    for (const auto& c : testing_support::kStatusBarTurns) {
        SCOPED_TRACE(c.orientation);
        // Only the status bar's orientation is set and the screen is switched to directly, without
        // rotating the host, so the angle must come from the screen's own reading of that
        // orientation.
        ui::Application::Instance().setStatusBarOrientation(c.orientation);
        holdMinutes(10);
        registry().switchCurView(kLandscapeChart);
        settle();
        MinuteHorizontalViewController* s = landscape();
        ASSERT_EQ(navigation().topViewController(), s);
        testing_support::expectRotation(s->view()->transform(), c.angle);
        registry().popToRootView();
        ui::Application::Instance().setStatusBarOrientation(ui::InterfaceOrientationPortrait);
        settle();
    }
}

TEST_F(LandscapeChartTest, InformationMineOpensTheTidePageWhateverTheNewsSetting)
{
    holdStatic();
    holdMinutes(120);
    // Set before the turn, so that the button is already showing when the screen is first checked.
    engine().list_infoMine = true;
    engine().infoMineTime = 1000;
    MinuteHorizontalViewController* s = turn();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->infoMineBtn->isHidden());
    const gfx::Point mark = s->fullMinView->reCalcInfoMineBtnPos(s->fullMinView->rtMin);
    // The button is 32 points wide and starts 16 left of the mark, so it is centred on it
    // sideways: a mark at x 100 gives a button from 84 to 116.
    EXPECT_EQ(s->infoMineBtn->frame(), (Rect { mark.x - 16, mark.y + 16, 32, 32 }));
    engine().nF10InfoIndex = 1;
    host.tap(s->infoMineBtn);
    settle();
    EXPECT_EQ(topId(), screens::kBrowser);
    auto* browser = dynamic_cast<BroPageController*>(screen(screens::kBrowser));
    EXPECT_NE(browser->url().find("/wap/html/1/stock/SH/000001/news/tide.html"), std::string::npos) << browser->url();
    EXPECT_EQ(browser->titleC->titleStr(), "信息浏览");
}

TEST_F(LandscapeChartTest, ActivationRefreshesInFullAndResignationFreezesTheChart)
{
    holdStatic();
    holdMinutes(30);
    MinuteHorizontalViewController* s = turn();
    ASSERT_NE(s, nullptr);
    host.resignActive();
    EXPECT_FALSE(s->fullMinView->isUserInteractionEnabled());
    StubNet::reset();
    host.becomeActive();
    // Stops the test here if nothing was sent, because back() on an empty list below would be
    // undefined.
    ASSERT_FALSE(sentBuffers().empty());
    // The index rides along: the home screen marked it while no server list had come.
    EXPECT_EQ(sentBuffers().back(), (std::vector<int> { 2939, 2203, 2201, 2207 }));
    // Timer 2 measures its interval from this stamp, so after activation it must hold a time.
    EXPECT_GT(s->savDistance, 0);
}

TEST_F(LandscapeChartTest, PreviousAndNextStayWithTheChartOrLeaveForTheScreenOfTheType)
{
    auto plant = [](const char* code, const char* name, int type) {
        PlantList r;
        r.code = code;
        r.name = name;
        r.nType = type;
        return r;
    };
    // The type of the row arrived at decides: from row 0 next reaches the stock, type 1, and
    // stays; from row 1 next reaches the contract, type 7, and previous the index, type 0, both of
    // which leave the chart.
    const struct {
        const char* name;
        int from;
        int tag;
        int top;
        std::vector<std::vector<int>> buffers;
    } cases[] {
        { "next, a stock: stays", 0, 2, kLandscapeChart, { { 2939, 2203, 2201 } } },
        { "next, a contract: screen 38", 1, 2, screens::kFuturesChart, { { 2939, 2940, 2942 } } },
        { "previous, an index: screen 13", 1, 1, kIndexScreen, { { 2939, 2203, 2206, 2201 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine().planklist = { plant("SH000001", "上证指数", 0), plant("SH600100", "长城电工", 1),
                               plant("IF2612", "沪深300期货", 7) };
        // A source other than 4 or 5, for which the two buttons would be hidden and could not be
        // tapped.
        engine().stk_curType = 2;
        engine().stk_curIndex = c.from;
        engine().stk_code = engine().planklist[size_t(c.from)].code;  // the row open, as its tap leaves it
        // Deliberately differs from the contract in the list, so the check below can tell whether
        // paging overwrote it.
        engine().tmpProductCode = "IF2603";
        holdMinutes(10);
        MinuteHorizontalViewController* s = turn();
        ASSERT_NE(s, nullptr);
        // Taken after the turn and compared exactly later: paging within the chart sends a batch
        // but must not move the stamp.
        const double stamp = s->savDistance;
        engine().isbusy = false;
        StubNet::reset();
        const int cancels = StubNet::cancelCalls;
        host.tap(c.tag == 1 ? s->navbar->prevPage : s->navbar->nextPage);
        settle();
        EXPECT_EQ(topId(), c.top);
        EXPECT_EQ(sentBuffers(), c.buffers);
        EXPECT_EQ(StubNet::cancelCalls, cancels + 1) << "the queue is cleared once";
        if (c.top == kLandscapeChart) {
            EXPECT_EQ(s->savDistance, stamp) << "no refresh stamp";
            EXPECT_EQ(s->navbar->lTitle->text(), "长城电工 600100");
        }
        if (c.top == screens::kFuturesChart) {
            EXPECT_EQ(engine().productCode, "IF2612");
            EXPECT_EQ(engine().tmpProductCode, "IF2603") << "left as it was";
        }
        registry().popToRootView();
        ui::Application::Instance().setStatusBarOrientation(ui::InterfaceOrientationPortrait);
        settle();
    }
    engine().planklist.clear();
}
