#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Hosts/SdlHost.h"
#include "UI/Application.h"
#include "UI/Label.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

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
    ASSERT_TRUE(pumpUntil(host, 20, [&] {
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
    ASSERT_TRUE(pumpUntil(host, 20, [&] { return ticks >= 20; }));
    EXPECT_EQ(host.framesDrawn(), settled) << ticks << " idle redraws";

    label->setText("交易");
    ASSERT_TRUE(pumpUntil(host, 20, [&] { return host.framesDrawn() > settled; }));
    const int ticksThen = ticks;
    ASSERT_TRUE(pumpUntil(host, 20, [&] { return ticks >= ticksThen + 5; }));
    EXPECT_EQ(host.framesDrawn(), settled + 1);
    timer->invalidate();
    Application::Instance().reset();
}
