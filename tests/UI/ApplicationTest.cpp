#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "UI/Application.h"
#include "UI/NavigationController.h"
#include "UI/Screen.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

std::vector<std::string> g_calls;

class Delegate : public ApplicationDelegate {
public:
    void applicationDidFinishLaunching(Application&) override { g_calls.push_back("launched"); }
    void applicationDidBecomeActive(Application&) override { g_calls.push_back("active"); }
    void applicationWillResignActive(Application&) override { g_calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { g_calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { g_calls.push_back("foreground"); }
    void applicationWillTerminate(Application&) override { g_calls.push_back("terminate"); }
};

class Turnable : public ViewController {
public:
    std::vector<int> rotations;
    bool shouldAutorotateToInterfaceOrientation(int o) override { return o == 1 || o == 3; }
    void willRotateToInterfaceOrientation(int o, double) override { rotations.push_back(o); }
};

} // namespace

TEST(Application, LifeCycleReachesDelegateThenObservers)
{
    HeadlessHost host;
    Delegate delegate;
    g_calls.clear();
    auto& center = base::NotificationCenter::defaultCenter();
    int token = 0;
    center.addObserver(&token, kDidBecomeActiveNotification, [](const base::Notification&) { g_calls.push_back("note active"); });
    center.addObserver(&token, kWillResignActiveNotification, [](const base::Notification&) { g_calls.push_back("note resign"); });
    host.launch(&delegate);
    host.resignActive();
    host.resignActive();
    host.becomeActive();
    host.terminate();
    center.removeObserver(&token);
    EXPECT_EQ(g_calls, (std::vector<std::string> { "launched", "active", "note active", "resign", "note resign",
                                                   "background", "foreground", "active", "note active", "terminate" }));
}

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
    EXPECT_EQ(host.openedURLs(),
              (std::vector<std::string> { "tel:95555", "sms:10086", "http://127.0.0.1/a", "https://example.org" }));
}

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
    app.setStatusBarOrientation(9);
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientationLandscapeRight);
    app.setIdleTimerDisabled(true);
    app.setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
}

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
    EXPECT_EQ(navigation.view()->bounds().size, (Size { 480, 300 }));
    host.window().setRootViewController(nullptr);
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
    host.typeText("lost");
    EXPECT_TRUE(field->becomeFirstResponder());
    host.typeText("600036");
    host.pressKey(Key::Backspace);
    host.pressKey(Key::Return);
    EXPECT_EQ(field->text, "60003\n");
    field->removeFromSuperview();
    EXPECT_EQ(Application::Instance().firstResponder(), nullptr);
}

TEST(Application, HeadlessProgramRunsOnRealTimeUntilStopped)
{
    HeadlessHost host(HeadlessHost::Time::Real);
    Delegate delegate;
    g_calls.clear();
    base::RunLoop::main().afterDelay(0.01, [&host] { host.stop(); });
    EXPECT_EQ(host.run(&delegate), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string> { "launched", "active", "terminate" }));
}
