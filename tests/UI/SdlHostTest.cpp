#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Hosts/SdlHost.h"
#include "Hosts/TurnedWindow.h"
#include "UI/Application.h"
#include "UI/Label.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include "tests/Support/Patience.h"
#include "tests/Support/ScopedEnvironment.h"
#include "tests/Support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace ui;

// Only where SDL's dummy video driver works: never opens a real window.
TEST(SdlHost, DrawsAFrameOnlyWhenSomethingChanged)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Application::Instance().reset();
    SdlHost host;
    if (!host.open("qel test"))
        GTEST_SKIP() << "no SDL dummy video driver";
    auto* label = host.window().addSubview(std::make_unique<Label>(Rect { 0, 100, 320, 40 }));
    label->setText("行情");
    host.pump(0);
    host.pump(0);
    const int frames = host.framesDrawn();
    EXPECT_GE(frames, 1);
    host.pump(0.01);
    host.pump(0.01);
    EXPECT_EQ(host.framesDrawn(), frames);
    label->setText("交易");
    host.pump(0);
    EXPECT_EQ(host.framesDrawn(), frames + 1);
    Application::Instance().reset();
}

namespace {

// Pumps the host on the real clock until done() holds or the deadline passes.
template <class Done>
bool pumpUntil(SdlHost& host, double seconds, Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        host.pump(0.02);
    }
    return true;
}

} // namespace

// Under a display when there is one (Xvfb), else on SDL's dummy driver, over real time: views
// asked again and again to draw and lay out without changing what shows present no frame; one
// visible change presents one.
TEST(SdlHost, PresentsNothingWhileNothingVisibleChanges)
{
    if (std::getenv("DISPLAY"))
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    Application::Instance().reset();
    base::RunLoop::main().setClock(base::SteadyClock::shared());
    SdlHost host;
    if (!host.open("qel test"))
        GTEST_SKIP() << "no display and no SDL dummy video driver";
    auto* label = host.window().addSubview(std::make_unique<Label>(Rect { 0, 100, 320, 40 }));
    label->setText("行情");
    // The window is shown and exposed: frames until it settles (a quiet half second).
    int settled = -1;
    auto quietSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil(host, testing_support::kPatienceSeconds, [&] {
        if (host.framesDrawn() != settled) {
            settled = host.framesDrawn();
            quietSince = std::chrono::steady_clock::now();
        }
        return settled > 0 && std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(500);
    }));

    int ticks = 0;
    auto timer = base::RunLoop::main().scheduleTimer(0.05, true, [&](base::Timer&) {
        ++ticks;
        label->setNeedsDisplay();
        label->setNeedsLayout();
        label->setFrame(label->frame());
        label->setText(label->text());
    });
    ASSERT_TRUE(pumpUntil(host, testing_support::kPatienceSeconds, [&] { return ticks >= 20; }));
    EXPECT_EQ(host.framesDrawn(), settled) << ticks << " idle redraws";

    label->setText("交易");
    ASSERT_TRUE(pumpUntil(host, testing_support::kPatienceSeconds, [&] { return host.framesDrawn() > settled; }));
    const int ticksThen = ticks;
    ASSERT_TRUE(pumpUntil(host, testing_support::kPatienceSeconds, [&] { return ticks >= ticksThen + 5; }));
    EXPECT_EQ(host.framesDrawn(), settled + 1);
    timer->invalidate();
    Application::Instance().reset();
}

namespace {

// Notes what a launch sees of the window, then stops the host once it has drawn.
class LaunchWatcher : public ApplicationDelegate {
public:
    explicit LaunchWatcher(SdlHost& host) : m_host(host) {}
    void applicationDidFinishLaunching(Application&) override
    {
        launched = true;
        openAtLaunch = m_host.isOpen();
        m_timer = base::RunLoop::main().scheduleTimer(0.01, true, [this](base::Timer&) {
            if (m_host.framesDrawn() > 0)
                m_host.stop();
        });
    }
    bool launched { false };
    bool openAtLaunch { true };

private:
    SdlHost& m_host;
    base::TimerPtr m_timer;
};

} // namespace

// The application launches (its first requests go out) before the window opens; the window then
// opens and draws. Where no window can open, run() says so after the launch, and the host ends
// cleanly.
TEST(SdlHost, LaunchesBeforeTheWindowOpens)
{
    const char* display = std::getenv("DISPLAY");
    // The display when there is one (Xvfb), else SDL's dummy driver.
    const char* shown = display && *display ? "x11" : "dummy";
    struct Case {
        const char* name;
        const char* driver;
        const char* display;
        int result;
    } cases[] = {
        { "a display", shown, nullptr, 0 },
        { "no display", "x11", ":979", SdlHost::kNoWindow },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScopedEnvironment env;
        env.set("SDL_VIDEODRIVER", c.driver);
        if (c.display)
            env.set("DISPLAY", c.display);
        Application::Instance().reset();
        base::RunLoop::main().setClock(base::SteadyClock::shared());
        int result = -1;
        bool launched = false, openAtLaunch = true, drawn = false;
        {
            SdlHost host;
            LaunchWatcher watcher(host);
            result = host.run(&watcher);
            launched = watcher.launched;
            openAtLaunch = watcher.openAtLaunch;
            drawn = host.framesDrawn() > 0;
            if (result != 0) {
                EXPECT_NE(host.openError().find("no display"), std::string::npos) << host.openError();
            }
        }
        if (result == 0 && c.result != 0)
            continue;  // some display answered on that number
        if (result != 0 && c.result == 0)
            GTEST_SKIP() << "no display and no SDL dummy video driver";
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(launched);
        EXPECT_FALSE(openAtLaunch);
        EXPECT_EQ(drawn, c.result == 0);
        Application::Instance().reset();
        base::RunLoop::main().reset();
    }
}

// A session with a message bus (its address given, or the usual socket in the runtime folder)
// keeps it; one without gets an address that connects nowhere, so that no bus is started for the
// window (a fork of the process on every start).
TEST(SdlHost, NoMessageBusIsStartedWhereTheSessionHasNone)
{
    testing_support::TempDir folder;
    const std::string withBus = folder.file("with-bus"), withoutBus = folder.file("without-bus");
    std::filesystem::create_directories(withBus);
    std::filesystem::create_directories(withoutBus);
    std::ofstream(withBus + "/bus") << "";
    struct Case {
        const char* name;
        const char* address;
        std::string runtime;
        const char* expected;
    } cases[] = {
        { "address given", "unix:path=/run/user/1000/bus", withoutBus, "unix:path=/run/user/1000/bus" },
        { "socket in the runtime folder", nullptr, withBus, nullptr },
        { "no bus", nullptr, withoutBus, "disabled:" },
        { "no runtime folder", nullptr, "", "disabled:" },
    };
    testing_support::ScopedEnvironment env;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.set("DBUS_SESSION_BUS_ADDRESS", c.address);
        env.set("XDG_RUNTIME_DIR", c.runtime.c_str());
        SdlHost::prepareProcess();
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (c.expected) {
            ASSERT_NE(address, nullptr);
            EXPECT_STREQ(address, c.expected);
        } else {
            EXPECT_EQ(address, nullptr);
        }
    }
}

// Ctrl+R swaps the window's sides: turned about its centre and kept, borders and all, inside the
// display's usable area; a display too small for it shows its top-left corner.
TEST(SdlHost, TurnedWindowStaysInsideTheDisplay)
{
    struct Case {
        const char* name;
        WindowFrame window;
        int width, height;
        WindowFrame usable;
        WindowBorders borders;
        WindowFrame expected;
    };
    const Case cases[] = {
        // Centred on a display 960 wide: turned, the window is as wide as the display.
        { "centred, as wide as the display", { 160, 60, 640, 960 }, 960, 640, { 0, 0, 960, 1080 }, {}, { 0, 220, 960, 640 } },
        { "and back", { 0, 220, 960, 640 }, 640, 960, { 0, 0, 960, 1080 }, {}, { 160, 60, 640, 960 } },
        { "room about its centre", { 640, 100, 640, 960 }, 960, 640, { 0, 0, 1920, 1080 }, {}, { 480, 260, 960, 640 } },
        { "against the right edge", { 1280, 100, 640, 960 }, 960, 640, { 0, 0, 1920, 1080 }, {}, { 960, 260, 960, 640 } },
        { "against the left edge", { 0, 100, 640, 960 }, 960, 640, { 0, 0, 1920, 1080 }, {}, { 0, 260, 960, 640 } },
        { "turned upright near the bottom", { 900, 700, 960, 640 }, 640, 960, { 0, 0, 1920, 1080 }, {}, { 1060, 120, 640, 960 } },
        { "panel and second display", { 2400, 100, 640, 960 }, 960, 640, { 1920, 30, 1280, 994 }, {}, { 2240, 260, 960, 640 } },
        { "with the window manager's frame", { 1280, 400, 640, 960 }, 960, 640, { 0, 0, 1920, 1080 }, { 2, 24, 2, 2 },
          { 958, 438, 960, 640 } },
        { "display smaller than the window", { 0, 0, 640, 960 }, 960, 640, { 0, 0, 800, 600 }, {}, { 0, 0, 960, 640 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowFrame turned = turnedWindowFrame(c.window, c.width, c.height, c.usable, c.borders);
        EXPECT_EQ(turned, c.expected) << turned.x << "," << turned.y << " " << turned.width << "x" << turned.height;
        const bool fits = c.width + c.borders.left + c.borders.right <= c.usable.width
            && c.height + c.borders.top + c.borders.bottom <= c.usable.height;
        if (fits) {
            EXPECT_GE(turned.x - c.borders.left, c.usable.x);
            EXPECT_GE(turned.y - c.borders.top, c.usable.y);
            EXPECT_LE(turned.x + turned.width + c.borders.right, c.usable.x + c.usable.width);
            EXPECT_LE(turned.y + turned.height + c.borders.bottom, c.usable.y + c.usable.height);
        }
    }
}
