/*
 * Runs the application object inside a HeadlessHost: the tests launch it, turn it, type into it,
 * press alert buttons and step its clock, then read the outcome from the host, the views or
 * Application::Instance(). The delegate and the notification observers write to one shared list,
 * so a test can check the order of calls across both. The small controllers ahead of the tests
 * accept different turns, hide or show the bars as they appear, or count memory warnings. Root
 * controllers live on a test's stack and are taken off the window before the test ends.
 */
#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "UI/Application.h"
#include "UI/MemoryWatch.h"
#include "UI/NavigationController.h"
#include "UI/Screen.h"
#include "UI/Window.h"
#include "tests/Support/ShownWhole.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ui;

namespace {

// Outlives a single test, so a test that compares it must clear it first or it would see entries
// left by an earlier one.
std::vector<std::string> g_calls;

// Turns each callback into one word in g_calls, so a run of the life cycle can be compared as a
// plain list.
class Delegate : public ApplicationDelegate {
public:
    void applicationDidFinishLaunching(Application&) override { g_calls.push_back("launched"); }
    void applicationDidBecomeActive(Application&) override { g_calls.push_back("active"); }
    void applicationWillResignActive(Application&) override { g_calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { g_calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { g_calls.push_back("foreground"); }
    void applicationWillTerminate(Application&) override { g_calls.push_back("terminate"); }
    void applicationDidReceiveMemoryWarning(Application&) override { g_calls.push_back("memory"); }
};

// Accepts just two orientations and records a turn when it is told of one, so an empty list shows
// that a refused turn never got as far as willRotateToInterfaceOrientation.
class Turnable : public ViewController {
public:
    std::vector<int> rotations;
    bool shouldAutorotateToInterfaceOrientation(int o) override { return o == 1 || o == 3; }
    void willRotateToInterfaceOrientation(int o, double) override { rotations.push_back(o); }
};

// Laid out for every turn, as a landscape chart is.
class Sideways : public ViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    bool showsInInterfaceOrientation(int) const override { return true; }
};

// A sideways chart that hides both bars while it shows, as the landscape charts do.
class BarlessChart : public Sideways {
public:
    // Needs to be on a navigation stack by the time it appears, since navigationController() is
    // used unchecked. It runs again when a screen above is popped, which is what hides the bars a
    // second time.
    void viewWillAppear(bool) override
    {
        navigationController()->setNavigationBarHidden(true);
        Application::Instance().setStatusBarHidden(true);
    }
    // The status bar belongs to the whole application, so it would stay hidden for a next screen
    // that does not set it. The navigation bar is left hidden here; Barred brings it back itself.
    void viewWillDisappear(bool) override { Application::Instance().setStatusBarHidden(false); }
};

// A screen with its navigation bar and the status bar, in either turn.
class Barred : public Sideways {
public:
    void viewWillAppear(bool) override
    {
        navigationController()->setNavigationBarHidden(false);
        Application::Instance().setStatusBarHidden(false);
    }
};

// Counts warnings at the controller, so that delivery to screens can be checked apart from
// delivery to the delegate.
class Thrifty : public ViewController {
public:
    int warnings { 0 };
    void didReceiveMemoryWarning() override { ++warnings; }
};

} // namespace

// Each expected "active" and "resign" from the delegate comes just before its notification. Going
// to the background follows the resign notification, and coming back passes through "foreground"
// first.
TEST(Application, LifeCycleReachesDelegateThenObservers)
{
    HeadlessHost host;
    Delegate delegate;
    g_calls.clear();
    auto& center = base::NotificationCenter::defaultCenter();
    // Only the address of the token matters: it identifies both observers, so one removeObserver
    // call takes them off together.
    int token = 0;
    center.addObserver(&token, kDidBecomeActiveNotification, [](const base::Notification&) { g_calls.push_back("note active"); });
    center.addObserver(&token, kWillResignActiveNotification, [](const base::Notification&) { g_calls.push_back("note resign"); });
    host.launch(&delegate);
    host.resignActive();
    // The second resign in a row must add nothing: the expected list holds one "resign", one "note
    // resign" and one "background".
    host.resignActive();
    host.becomeActive();
    host.terminate();
    // The default center is shared by the whole process. Left in place, these observers would add
    // "note active" to the exact list that HeadlessProgramRunsOnRealTimeUntilStopped expects.
    center.removeObserver(&token);
    EXPECT_EQ(g_calls, (std::vector<std::string> { "launched", "active", "note active", "resign", "note resign",
                                                   "background", "foreground", "active", "note active", "terminate" }));
}

// The scheme decides, but it is not enough alone: "tel:" with no number is refused, and so is an
// empty address.
TEST(Application, OpensOnlyPhoneMessageAndWebAddresses)
{
    HeadlessHost host;
    Application& app = Application::Instance();
    struct Case {
        const char* url;
        bool opens;
    };
    for (Case tc : { Case { "tel:95555", true }, Case { "sms:10086", true }, Case { "http://127.0.0.1/a", true },
                     Case { "https://example.org", true }, Case { "file:///etc/passwd", false },
                     Case { "javascript:alert(1)", false }, Case { "tel:", false }, Case { "", false } })
        EXPECT_EQ(app.openURL(tc.url), tc.opens) << tc.url;
    // Refused addresses must not reach the host at all, so the four accepted ones are the whole
    // log, in the order they were asked for.
    EXPECT_EQ(host.openedURLs(),
              (std::vector<std::string> { "tel:95555", "sms:10086", "http://127.0.0.1/a", "https://example.org" }));
}

TEST(Application, AnAddressTheDesktopCannotOpenIsSpelledOutForTheUser)
{
    HeadlessHost host;
    Application& app = Application::Instance();
    // An opener that always fails makes openURL return false for an accepted scheme and raise the
    // alert checked below.
    app.setURLOpener([](const std::string&) { return false; });
    struct Case {
        const char* url;
        const char* title;
        const char* message;
    };
    // The message cases cover how an address is taken apart: "//" before the number is dropped,
    // the body may follow "?" or "&", its name matches in any letter case, and other fields such
    // as subject are passed over. Escapes are decoded, so "%2B86" becomes "+86", while the lone
    // "%" in "100%" stays as it is. An empty body leaves out the body line altogether.
    const Case cases[] = {
        { "sms:10658888?body=CX", "无法发送短信", "请用手机发送短信到：\n10658888\n短信内容：CX" },
        { "sms:10658888", "无法发送短信", "请用手机发送短信到：\n10658888" },
        { "sms:10658888?body=", "无法发送短信", "请用手机发送短信到：\n10658888" },
        { "sms:%2B8613800138000", "无法发送短信", "请用手机发送短信到：\n+8613800138000" },
        { "sms:10658888&body=CX", "无法发送短信", "请用手机发送短信到：\n10658888\n短信内容：CX" },
        { "sms://10658888?subject=x&BODY=%E6%9F%A5%E8%AF%A2%20CX", "无法发送短信",
          "请用手机发送短信到：\n10658888\n短信内容：查询 CX" },
        { "sms:10658888?body=100%", "无法发送短信", "请用手机发送短信到：\n10658888\n短信内容：100%" },
        { "tel:95555", "无法拨打电话", "请用电话拨打：\n95555" },
        { "http://127.0.0.1/a", "无法打开网页", "请用浏览器打开：\nhttp://127.0.0.1/a" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_FALSE(app.openURL(c.url));
        const std::vector<HeadlessHost::ShownAlert> alerts = host.alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, c.title);
        EXPECT_EQ(alerts[0].message, c.message);
        EXPECT_EQ(alerts[0].buttons, (std::vector<std::string> { "确定" }));
        // Closes the alert before the next case, which again expects exactly one to be showing.
        ASSERT_TRUE(host.pressAlertButton(0));
    }
    // Takes the failing opener off the shared application object again.
    app.setURLOpener(nullptr);
}

// The application frame is the screen less the 20 points of a visible status bar: 480 - 20 leaves
// 460, and hiding the bar gives the full 480 back. Turning the status bar swaps the screen's width
// and height.
TEST(Application, StatusBarAndScreenGeometry)
{
    HeadlessHost host;
    Application& app = Application::Instance();
    EXPECT_EQ(Screen::bounds(), (Rect { 0, 0, 320, 480 }));
    EXPECT_EQ(Screen::applicationFrame(), (Rect { 0, 20, 320, 460 }));
    app.setStatusBarHidden(true, true);
    EXPECT_EQ(Screen::applicationFrame(), (Rect { 0, 0, 320, 480 }));
    app.setStatusBarHidden(false);
    app.setStatusBarOrientation(InterfaceOrientationLandscapeRight);
    EXPECT_EQ(Screen::bounds(), (Rect { 0, 0, 480, 320 }));
    // A value that is no orientation is ignored, so the landscape set just before stays in force.
    app.setStatusBarOrientation(9);
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientationLandscapeRight);
    app.setIdleTimerDisabled(true);
    app.setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
}

// The question passes through the navigation controller to the screen on top. A refusal leaves
// both the screen and the status bar orientation untouched.
TEST(Application, RotationAsksTheTopController)
{
    HeadlessHost host;
    Turnable screen;
    NavigationController navigation(&screen);
    host.window().setRootViewController(&navigation);
    host.rotate(InterfaceOrientationLandscapeLeft);
    EXPECT_TRUE(screen.rotations.empty());
    EXPECT_EQ(Application::Instance().statusBarOrientation(), InterfaceOrientationPortrait);
    host.rotate(InterfaceOrientationLandscapeRight);
    EXPECT_EQ(screen.rotations, (std::vector<int> { InterfaceOrientationLandscapeRight }));
    EXPECT_EQ(Application::Instance().statusBarOrientation(), InterfaceOrientationLandscapeRight);
    // Turned, the screen is 480 by 320, and the visible status bar takes 20 from the height.
    EXPECT_EQ(navigation.view()->bounds().size, (Size { 480, 300 }));
    // The controllers are declared after the host and so destroyed before it; this keeps the
    // window from holding a root that is gone.
    host.window().setRootViewController(nullptr);
}

// The device turned, then another screen comes on top by the navigation alone: one laid out for
// portrait only comes on an interface turned back (the device stays turned), one laid out
// sideways comes turned with the device.
TEST(Application, TheScreenComingOnTopGetsAnInterfaceTurnedAsItCanShow)
{
    enum class Road { PushPortrait, PopToPortrait, PushSideways };
    struct Case {
        const char* name;
        bool turnedOnAChart;  // else the device turned under a portrait screen, drawn turned
        Road road;
        int orientation;
        Size shown;  // the top screen's view
    };
    // The sizes are what both bars leave: upright 480 - 20 - 44 = 416 high, sideways 320 - 20 - 44
    // = 256.
    const Case cases[] = {
        { "a portrait screen pushed over a chart", true, Road::PushPortrait, InterfaceOrientationPortrait, { 320, 416 } },
        { "popped back from a chart to a portrait screen", true, Road::PopToPortrait, InterfaceOrientationPortrait, { 320, 416 } },
        { "a sideways screen pushed over a chart", true, Road::PushSideways, InterfaceOrientationLandscapeRight, { 480, 256 } },
        { "a sideways screen pushed over a turned portrait screen", false, Road::PushSideways,
          InterfaceOrientationLandscapeRight, { 480, 256 } },
        { "a portrait screen pushed over a turned portrait screen", false, Road::PushPortrait,
          InterfaceOrientationPortrait, { 320, 416 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        ViewController root, portrait;
        Sideways chart, other;
        NavigationController navigation(&root);
        host.window().setRootViewController(&navigation);
        if (c.turnedOnAChart)
            navigation.pushViewController(&chart, false);
        // A plain ViewController refuses this turn and the chart takes it, so the same call leaves
        // the interface landscape in one group of cases and portrait in the other.
        host.rotate(InterfaceOrientationLandscapeRight);
        ASSERT_EQ(Application::Instance().statusBarOrientation(),
                  c.turnedOnAChart ? InterfaceOrientationLandscapeRight : InterfaceOrientationPortrait);

        // Popping uncovers root; the pushes bring in a controller that has not been on the stack
        // yet.
        ViewController* top = c.road == Road::PushPortrait ? &portrait : c.road == Road::PushSideways ? &other : &root;
        if (c.road == Road::PopToPortrait)
            navigation.popViewControllerAnimated(true);
        else
            navigation.pushViewController(top, true);
        // The push or pop is animated, so sizes and transform are read once it has finished.
        host.finishAnimations();
        ASSERT_EQ(navigation.topViewController(), top);
        EXPECT_EQ(Application::Instance().statusBarOrientation(), c.orientation);
        EXPECT_EQ(Application::Instance().deviceOrientation(), InterfaceOrientationLandscapeRight);
        EXPECT_EQ(top->view()->bounds().size, c.shown);
        // The interface is turned by a transform on the navigation view, so upright must mean no
        // transform at all.
        EXPECT_EQ(navigation.view()->transform().isIdentity(), c.orientation == InterfaceOrientationPortrait);
        host.window().setRootViewController(nullptr);
    }
}

// A chart that hides the status bar fills the interface; a screen coming over it that shows the
// bar again has its navigation bar under the bar, not beneath it, whatever the turn; back on
// the chart the interface fills the screen again.
TEST(Application, TheInterfaceLeavesTheStatusBarItsEdgeWhileItShows)
{
    const int turns[] { InterfaceOrientationLandscapeRight, InterfaceOrientationLandscapeLeft, InterfaceOrientationPortrait };
    for (const int turn : turns) {
        SCOPED_TRACE(turn);
        HeadlessHost host;
        ViewController root;
        BarlessChart chart;
        Barred page;
        NavigationController navigation(&root);
        host.window().setRootViewController(&navigation);
        navigation.pushViewController(&chart, false);
        // The host is upright to begin with, so the portrait case needs no turn.
        if (turn != InterfaceOrientationPortrait)
            host.rotate(turn);
        ASSERT_EQ(Application::Instance().statusBarOrientation(), turn);
        const Size screen = Screen::bounds().size;
        EXPECT_EQ(testing_support::interfaceRect(*chart.view()), (Rect { { 0, 0 }, screen }));

        navigation.pushViewController(&page, true);
        host.finishAnimations();
        ASSERT_EQ(Application::Instance().statusBarOrientation(), turn);
        // The navigation bar starts below the 20-point status bar and is 44 high, so the page
        // begins at 64. Sideways that leaves 320 - 64 = 256 points for it, upright 416.
        EXPECT_EQ(testing_support::interfaceRect(*navigation.navigationBar()), (Rect { 0, 20, screen.width, 44 }));
        EXPECT_EQ(testing_support::interfaceRect(*page.view()), (Rect { 0, 64, screen.width, screen.height - 64 }));

        navigation.popViewControllerAnimated(true);
        host.finishAnimations();
        EXPECT_EQ(testing_support::interfaceRect(*chart.view()), (Rect { { 0, 0 }, screen }));
        host.window().setRootViewController(nullptr);
    }
}

TEST(Application, TypedTextGoesToTheFirstResponder)
{
    HeadlessHost host;
    struct Field : View {
        using View::View;
        std::string text;
        bool canBecomeFirstResponder() const override { return true; }
        void insertText(std::string_view t) override { text += t; }
        void deleteBackward() override { if (!text.empty()) text.pop_back(); }
    };
    auto* field = host.window().addSubview(std::make_unique<Field>(Rect { 0, 0, 100, 30 }));
    // Nothing is first responder yet, so this text goes nowhere and must not turn up in the field
    // later.
    host.typeText("lost");
    EXPECT_TRUE(field->becomeFirstResponder());
    host.typeText("600036");
    host.pressKey(Key::Backspace);
    host.pressKey(Key::Return);
    // Backspace takes the last 6 off "600036", and Return arrives through insertText as a newline.
    EXPECT_EQ(field->text, "60003\n");
    // The returned view is dropped, so the application must forget it as first responder or it
    // would keep a pointer to a destroyed field.
    field->removeFromSuperview();
    EXPECT_EQ(Application::Instance().firstResponder(), nullptr);
}

TEST(Application, HeadlessProgramRunsOnRealTimeUntilStopped)
{
    HeadlessHost host(HeadlessHost::Time::Real);
    Delegate delegate;
    g_calls.clear();
    // Queued before run(), which does not return until the host is stopped.
    base::RunLoop::main().afterDelay(0.01, [&host] { host.stop(); });
    EXPECT_EQ(host.run(&delegate), 0);
    // Stopping goes straight to "terminate", with no resign or background step before it.
    EXPECT_EQ(g_calls, (std::vector<std::string> { "launched", "active", "terminate" }));
}

TEST(MemoryWatch, WarnsWhenResidentMemoryPassesTheLimitAtMostOnceAMinute)
{
    HeadlessHost host;
    Delegate delegate;
    host.launch(&delegate);
    Thrifty screen;
    NavigationController navigation(&screen);
    host.window().setRootViewController(&navigation);
    // Drops the launch entries, leaving the list to what the watch causes.
    g_calls.clear();
    constexpr size_t MB = size_t(1) << 20;
    size_t resident = 100 * MB;
    const MemoryWatch watch(150 * MB, [&resident] { return resident; });
    // Looked at every 5 s from the start.
    struct Step {
        size_t residentMB;
        double seconds;
        int warnings;
    };
    // With looks at 5 s intervals, the first warning comes at 15 s. Memory is still over the limit
    // up to 65 s but the minute has not passed; the look at 75 s warns again. The value rises
    // again at 195 s, yet at 199 s no look has happened, and the one at 200 s gives the third
    // warning.
    for (Step step : { Step { 100, 5, 0 },    // under the limit
                       Step { 150, 5, 0 },    // at it
                       Step { 151, 5, 1 },    // past it
                       Step { 400, 50, 1 },   // still over, within the minute
                       Step { 400, 10, 2 },   // a minute on
                       Step { 90, 120, 2 },   // back under
                       Step { 160, 4, 2 },    // over, not yet looked at
                       Step { 160, 1, 3 } }) {
        // Set before the clock moves, because the watch reads it through the reference during the
        // step.
        resident = step.residentMB * MB;
        host.step(step.seconds);
        EXPECT_EQ(watch.warningsSent(), step.warnings) << step.residentMB << " MB";
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "memory"), step.warnings) << step.residentMB << " MB";
        EXPECT_EQ(screen.warnings, step.warnings) << step.residentMB << " MB";
    }
    host.window().setRootViewController(nullptr);
}

TEST(MemoryWatch, NoLimitWatchesNothingAndTheProcessReadsItsOwnMemory)
{
    HeadlessHost host;
    const size_t timers = base::RunLoop::main().timerCount();
    int reads = 0;
    {
        // The reader would report far more than any limit here, so a limit of 0 is shown to mean
        // off: no timer is added and the reader is never called.
        const MemoryWatch off(0, [&reads] {
            ++reads;
            return size_t(1) << 40;
        });
        EXPECT_EQ(base::RunLoop::main().timerCount(), timers);
        host.step(60);
    }
    EXPECT_EQ(reads, 0);
    {
        // The inner block ends the watch's life. Its 10 s hold two looks, at 5 s and 10 s, and the
        // 10 s after the block must add none.
        const MemoryWatch on(1, [&reads] {
            ++reads;
            return size_t(0);
        });
        host.step(10);
    }
    host.step(10);
    EXPECT_EQ(reads, 2) << "the watch stops looking when it goes";
    EXPECT_GT(MemoryWatch::residentBytes(), size_t(1) << 20);
}
