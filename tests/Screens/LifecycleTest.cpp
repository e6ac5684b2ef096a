#include "ScreenFixture.h"

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "UI/Application.h"
#include "UI/Keyboard.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationItem.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

#include <functional>

namespace {
constexpr double kCleared = 0.0000001;
}

class LifecycleTest : public ScreenTest {};

// One row per step of a screen's life on the stack; savDistance is checked against the stamp
// the row names: the time of the step, the cleared mark, or a stamp taken while away.
TEST_F(LifecycleTest, CoveredScreensKeepTheirDataAndPoppedOnesClearIt)
{
    std::vector<std::string> log;
    ProbeScreen probe(log);
    double awayStamp = 0;
    enum class Stamp { Now, Cleared, Away };
    struct Step {
        const char* name;
        std::function<void()> act;
        bool shown;
        Stamp stamp;
        std::vector<std::string> log;
        int removals;
    };
    const std::vector<std::string> cleared { "a.reset", "a.clear", "b.reset", "b.clear", "removeSelfView" };
    const std::vector<Step> steps {
        { "push", [&] { navigation().pushViewController(&probe, true); }, true, Stamp::Now, {}, 0 },
        { "cover", [&] { registry().switchCurView(screens::kWatchList); }, false, Stamp::Cleared, {}, 0 },
        { "stamp while away", [&] { host.step(5); probe.saveCurDistance(); awayStamp = probe.savDistance; }, false, Stamp::Away, {}, 0 },
        { "uncover keeps the stamp", [&] { host.step(5); registry().popView(true); }, true, Stamp::Away, {}, 0 },
        { "pop", [&] { registry().popView(true); }, false, Stamp::Cleared, cleared, 1 },
        { "push again restamps", [&] { host.step(3); navigation().pushViewController(&probe, false); }, true, Stamp::Now, {}, 1 },
        // Only the old top disappears, so the covered probe keeps its views' data; the registry
        // still tells it that it left.
        { "pop to root from under a cover",
          [&] { registry().switchCurView(screens::kWatchList); registry().popToRootView(); }, false, Stamp::Cleared, { "removeSelfView" }, 2 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        log.clear();
        step.act();
        settle();
        EXPECT_EQ(probe.isviewupdate, step.shown);
        const double expected = step.stamp == Stamp::Now ? host.clock().now() : step.stamp == Stamp::Away ? awayStamp : kCleared;
        EXPECT_DOUBLE_EQ(probe.savDistance, expected);
        EXPECT_EQ(log, step.log);
        EXPECT_EQ(probe.removals, step.removals);
    }
    EXPECT_EQ(stackIds(), std::vector<int> { screens::kHome });
}

TEST_F(LifecycleTest, PopToRootTellsEveryScreenAboveTheRootOnceInStackOrder)
{
    std::vector<std::string> order;
    ProbeScreen below(order), top(order);
    navigation().pushViewController(&below, false);
    navigation().pushViewController(&top, false);
    settle();
    registry().popToRootView();
    settle();
    EXPECT_EQ(below.removals, 1);
    EXPECT_EQ(top.removals, 1);  // its own disappearance does not tell it again
    // The registry tells the screens from position 1 up; the old top then clears its views.
    EXPECT_EQ(order, (std::vector<std::string> { "removeSelfView", "removeSelfView", "a.reset", "a.clear", "b.reset", "b.clear" }));
    EXPECT_EQ(stackIds(), std::vector<int> { screens::kHome });
}

TEST_F(LifecycleTest, ViewsHearAnAnswerBeforeScreensAndTheRegistryLast)
{
    QelViewControllerMgr::releaseInstance();  // the registry joins after the screens made here
    std::vector<std::string> log;
    ProbeView older("older", log);
    ProbeView newer("newer", log);
    struct Screen : ViewBaseController {
        std::vector<std::string>* log;
        void responseIndex(void*) override { log->push_back("screen.index"); }
    } screen;
    screen.log = &log;
    QelViewControllerMgr& mgr = registry();

    DataEngineObserver& observers = DataEngine::Instance().observer;
    ASSERT_GT(observers.count(), 3u);
    EXPECT_EQ(observers.observerAt(observers.count() - 1), &mgr);
    EXPECT_EQ(observers.observerAt(0), &newer);
    EXPECT_EQ(observers.observerAt(1), &older);

    StubNet::reset();
    DataEngine::Instance().setNetSocketCalls(StubNet::calls());
    Bytes noIndexRows;
    put16(noIndexRows, 0);
    const Bytes packet = answer(1, 2207, noIndexRows);  // an index answer without rows
    DataEngine::Instance().procResponse(packet.data(), int(packet.size()), nullptr);
    host.step();
    EXPECT_EQ(log, (std::vector<std::string> { "newer.index", "older.index", "screen.index" }));
}

// A probe that refreshes through the shared gate on refresh timer 1 and restamps as screens do.
struct RefreshingScreen : ViewBaseController {
    int refreshes { 0 };
    void responseUpdate(void* tick) override
    {
        DataEngine& engine = DataEngine::Instance();
        if (!isRefreshDue(tick, engine.updatetimer1, engine.t1))
            return;
        ++refreshes;
        saveCurDistance();
    }
};

TEST_F(LifecycleTest, RefreshGateOpensOnlyForAShownIdleScreenPastItsInterval)
{
    DataEngine& engine = DataEngine::Instance();
    engine.t1 = 15;
    engine.isbusy = false;
    RefreshingScreen probe;
    NetSocketCalls holding = StubNet::calls();
    holding.getAskNum = [] { return 1; };  // a packet still queued: only the test clears isbusy
    engine.setNetSocketCalls(holding);
    // The home screen asks for the index on timer 4 whether shown or not: kept out of the way.
    const float homeInterval = engine.t4;
    engine.t4 = 10000;
    engine.InitTimer();  // timer 1 ticks every 15 s from now
    engine.t4 = homeInterval;
    host.step(1);
    navigation().pushViewController(&probe, false);
    settle();  // stamped at t + 1

    host.step(14.5);  // the tick at t + 15: only 14 s since the stamp
    EXPECT_EQ(probe.refreshes, 0);
    host.step(15);  // t + 30: 29 s
    EXPECT_EQ(probe.refreshes, 1);
    engine.isbusy = true;
    host.step(30);  // two ticks while a request is outstanding
    EXPECT_EQ(probe.refreshes, 1);
    engine.isbusy = false;
    host.step(15);
    EXPECT_EQ(probe.refreshes, 2);
    registry().switchCurView(screens::kWatchList);  // covered: not on display
    settle();
    host.step(45);
    EXPECT_EQ(probe.refreshes, 2);
    registry().popView(false);
    settle();
    engine.isbusy = false;  // the covering screen may have refreshed its own list meanwhile
    host.step(15);  // shown again: stamped at its appearance, so a full interval first
    EXPECT_EQ(probe.refreshes, 2);
    host.step(15);
    EXPECT_EQ(probe.refreshes, 3);
}

TEST_F(LifecycleTest, LoadingTheViewPutsTitleAndHiddenMarkerIntoTheBar)
{
    registry().switchCurView(screens::kOpenFund);
    settle();
    auto* shown = dynamic_cast<ViewBaseController*>(screen(screens::kOpenFund));
    ASSERT_NE(shown->menuIconView, nullptr);
    EXPECT_EQ(shown->menuIconView->superview(), navigation().navigationBar());
    EXPECT_EQ(shown->menuIconView->frame(), gfx::Rect(120, 36, 80, 8));
    EXPECT_TRUE(shown->menuIconView->isHidden());
    EXPECT_EQ(shown->navigationItem().titleView(), shown->titleC->view());
    EXPECT_FALSE(ui::Application::Instance().isStatusBarHidden());

    // A screen that builds its whole view itself gets none of this.
    struct OwnView : ViewBaseController {
        void loadView() override { setView(std::make_unique<ui::View>(gfx::Rect { 0, 0, 320, 416 })); }
    } own;
    navigation().pushViewController(&own, false);
    settle();
    EXPECT_EQ(own.navigationItem().titleView(), nullptr);
    EXPECT_EQ(own.menuIconView, nullptr);
}

TEST_F(LifecycleTest, KeyboardAndActivationNoticesReachTheirHooks)
{
    struct Listening : ViewBaseController {
        std::vector<std::string> heard;
        void showCloseKeyBoard(const base::Notification&) override { heard.push_back("keyboard shown"); }
        void hideCloseKeyBoard(const base::Notification&) override { heard.push_back("keyboard hiding"); }
        void didBecomeActive(const base::Notification&) override { heard.push_back("active"); }
        void willResignActive(const base::Notification&) override { heard.push_back("resigning"); }
    };
    auto screen = std::make_unique<Listening>();
    base::NotificationCenter& center = base::NotificationCenter::defaultCenter();
    center.post(ui::kKeyboardWillShowNotification);  // not one of the four
    center.post(ui::kKeyboardDidShowNotification);
    center.post(ui::kKeyboardWillHideNotification);
    host.resignActive();
    host.becomeActive();
    EXPECT_EQ(screen->heard, (std::vector<std::string> { "keyboard shown", "keyboard hiding", "resigning", "active" }));
    screen.reset();
    center.post(ui::kKeyboardDidShowNotification);  // a gone screen hears nothing
}
