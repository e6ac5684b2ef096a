/*
 * Checks the landscape intraday chart, which works on the same engine records as the portrait
 * screen it is turned from. Minutes already held are shown without a request, and turning copies
 * the open contract into tmpProductCode. Previous and next then change productCode alone, which is
 * how the portrait screen can tell that the contract moved on. Tests that need records therefore
 * open the portrait screen, fill the engine and turn last; turning with no minutes held makes the
 * screen ask for the whole day.
 */
#include "tests/FuturesScreen/FuturesScreenFixture.h"

#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/FuturesMinuteFullScreen.h"
#include "Market/ViewController/FutureMinuteHViewController.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/Renderer.h"
#include "Util/ColorConstant.h"
#include "tests/Support/StatusBarTurns.h"

#include <cmath>
#include <cstdio>

using gfx::Rect;

namespace {

constexpr int kLandscapeChart = screens::kFuturesLandscapeChart;

// Screen 53 reached as the user reaches it: screen 38 on its intraday page, then the phone turned.
class FuturesLandscapeTest : public FuturesScreenTest {
protected:
    // Opens the portrait screen unless it is already on top, so a test can open it first and place
    // records in the engine before the turn. The result is null when the turn led to some other
    // screen, so callers check it before use.
    FutureMinuteHViewController* turn()
    {
        if (topId() != kFuturesScreen)
            open();
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        settle();
        return dynamic_cast<FutureMinuteHViewController*>(navigation().topViewController());
    }
    // The orientation outlasts a single test in the application singleton, so a test that ended
    // turned, or stopped at a failed assertion, must not pass it on.
    void TearDown() override
    {
        ui::Application::Instance().setStatusBarOrientation(ui::InterfaceOrientationPortrait);
        FuturesScreenTest::TearDown();
    }
};

} // namespace

TEST_F(FuturesLandscapeTest, LaysOutOnTheLongerSideUnderItsBar)
{
    open();
    holdStatic();
    holdQuote();
    holdMinutes(150);
    FutureMinuteHViewController* s = turn();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->navbar->frame(), (Rect { 0, 0, 480, 38 }));
    // The chart fills the height under the bar, 38 + 282 = 320, and stops 5 points short of the
    // right edge at 480.
    EXPECT_EQ(s->fullMinView->frame(), (Rect { 0, 38, 475, 282 }));
    EXPECT_EQ(s->mainView->bounds(), (Rect { 0, 0, 480, 320 }));
    EXPECT_TRUE(navigation().isNavigationBarHidden());
    EXPECT_TRUE(ui::Application::Instance().isStatusBarHidden());
    EXPECT_EQ(s->navbar->switchBtn->title(), "K线");
    EXPECT_EQ(s->navbar->lTitle->text(), "沪深300… IF2612") << "the contract's code whole";
    EXPECT_EQ(s->navbar->lPrice->text(), "3910.0");
    EXPECT_FALSE(s->navbar->prevPage->isHidden()) << "opened from the product list";
    EXPECT_TRUE(StubNet::sent.empty()) << "the portrait screen's minutes are shown as they are";
    EXPECT_EQ(engine().tmpProductCode, kContract);

    const std::string png = testing::TempDir() + "futures-53.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    // Taken from mainView alone in its own 480 by 320 coordinates, so scale 2 gives 960 by 640
    // pixels and the points probed below are doubled.
    std::shared_ptr<gfx::Context> shot = ui::Renderer::snapshot(*s->mainView, 2);
    ASSERT_EQ(shot->pixelWidth(), 960);
    ASSERT_EQ(shot->pixelHeight(), 640);
    const std::string sideways = testing::TempDir() + "futures-53-480x320.png";
    ASSERT_TRUE(shot->writePNG(sideways));
    std::printf("rendered %s\n", sideways.c_str());
    // The label column lies left of the panes; nothing is drawn in the right margin or the empty
    // bottom strip.
    const Rect panes = s->fullMinView->rtMin.offsetBy(0, 38);
    EXPECT_GT(panes.x(), 0);
    EXPECT_LE(panes.maxX(), 475.5);
    // x 478 falls between the chart's edge at 475 and the view's at 480. The three heights probe
    // the margin at its top, middle and bottom, and a colour sum under 0.05 counts as black.
    for (double y : { 60.0, 160.0, 300.0 }) {
        const gfx::Color p = shot->pixel(int(478 * 2), int(y * 2));
        EXPECT_LT(p.r + p.g + p.b, 0.05) << "margin at " << y;
    }
    const gfx::Recording drawn = host.record();
    const gfx::DrawOp* title = drawn.findText("沪深300… IF2612");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(inWindow(s->navbar).contains(title->rect.center()));
}

TEST_F(FuturesLandscapeTest, TurnsItselfByTheStatusBarOrientation)
{
    for (const auto& c : testing_support::kStatusBarTurns) {
        SCOPED_TRACE(c.orientation);
        // Here the screen is opened directly, without turning the phone, and takes its angle from
        // the status bar, so the orientation has to be set before the switch.
        ui::Application::Instance().setStatusBarOrientation(c.orientation);
        holdMinutes(10);
        registry().switchCurView(kLandscapeChart);
        settle();
        auto* s = dynamic_cast<FutureMinuteHViewController*>(navigation().topViewController());
        ASSERT_NE(s, nullptr);
        testing_support::expectRotation(s->view()->transform(), c.angle);
        registry().popToRootView();
        ui::Application::Instance().setStatusBarOrientation(ui::InterfaceOrientationPortrait);
        settle();
    }
}

TEST_F(FuturesLandscapeTest, RefreshAsksItsOwnContractAndStopsAtTheDaysEnd)
{
    FutureMinuteHViewController* s = turn();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sentBuffers(), (std::vector<std::vector<int>> { { 2939, 2940, 2942 } })) << "no minutes held";
    EXPECT_GT(StubNet::cancelCalls, 0);
    const std::vector<int> whole { 2939, 2940, 2942 };
    const struct {
        const char* name;
        bool full;
        const char* staticCode;
        // Market and type give the day's length that the held minutes are measured against: 241
        // held of 241 leaves nothing to ask, while 100 of 241 still asks for more. A full refresh
        // asks for the whole day even then.
        int market, type;
        int minutes;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { "minutes held", false, kContract, 7, 7, 100, { { 2940, 2942 } } },
        // Minutes of another contract are not this one's: its own asked whole, as on 38.
        { "static record of another code: its own day whole", false, "IH2612", 7, 7, 100, { whole } },
        { "empty series", false, kContract, 7, 7, 0, { whole } },
        { "complete 241-minute day", false, kContract, 7, 7, 241, {} },
        { "complete 202-minute day", false, kContract, 4, 17, 202, {} },
        { "complete 271-minute day", false, kContract, 9, 8, 271, {} },
        { "complete day, full", true, kContract, 9, 8, 271, { whole } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier asks are forgotten and the records replaced, so the requests of a case follow
        // from its own row and not from the one before.
        forgetAsks();
        holdStatic(c.market, c.type, c.staticCode);
        holdMinutes(c.minutes, 12);
        StubNet::reset();
        s->processRefresh(c.full);
        EXPECT_EQ(sentBuffers(), c.sent);
    }
    // Timer 2 alone refreshes it.
    holdStatic();
    holdMinutes(100);
    engine().t2 = 6;
    for (base::TimerHandle* timer : { &engine().updatetimer1, &engine().updatetimer3, &engine().updatetimer2 }) {
        // The timers are told apart by their handles, and unset ones would all be null and look
        // alike. A missing one is therefore created, with an interval too long to fire during the
        // test and an action that does nothing.
        if (!*timer)
            *timer = base::RunLoop::main().scheduleTimer(1000, true, [](base::Timer&) {});
        // Seven seconds since the last refresh is more than the 6 in t2, so a refresh is due at
        // each pass and the timer alone decides whether it happens.
        s->savDistance = ViewBaseController::now() - 7;
        engine().isbusy = false;
        StubNet::reset();
        engine().observer.fireUpdate(timer->get());
        EXPECT_EQ(sentBuffers().size(), timer == &engine().updatetimer2 ? 1u : 0u);
    }
}

TEST_F(FuturesLandscapeTest, PriceLineFollowsMinuteAnswersOnly)
{
    open();
    holdStatic();
    holdMinutes(100);
    FutureMinuteHViewController* s = turn();
    ASSERT_NE(s, nullptr);
    const std::string before = s->navbar->lPrice->text();
    // The quote is placed after the turn on purpose: held earlier, it would show as 3910.0 from
    // the start, and the two answers below could not be told apart.
    holdQuote();
    engine().observer.fireSecurityDynamic(nullptr);
    EXPECT_EQ(s->navbar->lPrice->text(), before) << "a quote alone changes nothing";
    engine().observer.fireSecurityMinVal(nullptr);
    EXPECT_EQ(s->navbar->lPrice->text(), "3910.0");
}

TEST_F(FuturesLandscapeTest, PreviousNextWalkTheProductListOnly)
{
    const struct {
        const char* name;
        int source;
        int tag;
        int from, to;
        bool busy;
        bool buttonsShown;
        const char* code;
    } cases[] = {
        { "next", 8, 2, 0, 1, false, true, "IH2612" },
        { "previous from the first wraps", 8, 1, 0, 2, false, true, "CU2612" },
        { "next from the last wraps", 8, 2, 2, 0, false, true, "IF2612" },
        { "busy: nothing", 8, 2, 0, 0, true, true, "IF2612" },
        { "watch list: no buttons", 4, 2, 0, 0, false, false, nullptr },
        { "history: no buttons", 5, 2, 0, 0, false, false, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holdProducts({ { kContract, "沪深300期货2612" }, { "IH2612", "上证50期货2612" }, { "CU2612", "沪铜2612" } });
        engine().stk_curType = c.source;
        engine().curIndex = c.from;
        // The contract open is the row at that place, as the portrait screen has it from the tap.
        const std::string opened = engine().productlist[size_t(c.from)].code;
        engine().productCode = engine().tmpProductCode = opened;
        open();
        holdStatic();
        holdMinutes(100);
        FutureMinuteHViewController* s = turn();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->navbar->prevPage->isHidden(), !c.buttonsShown);
        EXPECT_EQ(s->navbar->nextPage->isHidden(), !c.buttonsShown);
        if (c.code) {
            // Raised once the screen is up and dropped right after the tap, so that it bears on
            // the press and not on the opening.
            engine().isbusy = c.busy;
            StubNet::reset();
            host.tap(inWindow(c.tag == 1 ? s->navbar->prevPage : s->navbar->nextPage).center());
            engine().isbusy = false;
            EXPECT_EQ(engine().curIndex, c.to);
            EXPECT_EQ(engine().productCode, c.code);
            EXPECT_EQ(engine().tmpProductCode, opened) << "left for the portrait screen to notice";
            if (c.to != c.from) {
                // The new contract has no minutes held, so its whole day is asked, as on a first
                // opening.
                EXPECT_EQ(sentBuffers(), (std::vector<std::vector<int>> { { 2939, 2940, 2942 } }));
                EXPECT_FALSE(engine().securityminvallist) << "the chart dropped the old minutes";
                EXPECT_EQ(s->navbar->lTitle->text().substr(s->navbar->lTitle->text().size() - 4), "2612");
            } else {
                EXPECT_TRUE(StubNet::sent.empty());
            }
        }
        registry().popToRootView();
        settle();
        // s is read after the pop, which relies on the registry keeping the screen alive off the
        // stack.
        EXPECT_FALSE(s->navbar->prevPage->isHidden()) << "shown again once off the stack";
        ui::Application::Instance().setStatusBarOrientation(ui::InterfaceOrientationPortrait);
        engine().productCode = engine().tmpProductCode = kContract;
    }
}

TEST_F(FuturesLandscapeTest, BackToPortraitOpensTheIntradayPageAndTheSwitchTheKLineChart)
{
    open();
    holdStatic();
    holdMinutes(100);
    FutureMinuteHViewController* s = turn();
    ASSERT_NE(s, nullptr);
    // A remembered page other than the chart's, which turning back must override by opening page
    // 0.
    engine().nFuturesMinViewPageNumber = 3;
    host.rotate(ui::InterfaceOrientationPortrait);
    settle();
    EXPECT_EQ(topId(), kFuturesScreen);
    auto* portrait = dynamic_cast<FuturesMinuteViewController*>(navigation().topViewController());
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->curPage, 0);
    EXPECT_FALSE(ui::Application::Instance().isStatusBarHidden());
    EXPECT_FALSE(navigation().isNavigationBarHidden());
    EXPECT_EQ(s->navbar->lTitle->text().find("沪深"), std::string::npos) << "the bar's texts cleared on leaving";

    // The portrait screen is still on top, so this only turns the phone again, this time to leave
    // by the bar's switch button instead of by rotation.
    turn();
    host.tap(inWindow(s->navbar->switchBtn).center());
    settle();
    EXPECT_EQ(topId(), screens::kFuturesLandscapeKline);
}
