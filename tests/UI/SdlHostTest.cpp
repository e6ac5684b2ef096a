#include "Hosts/SdlHost.h"
#include "UI/Application.h"
#include "UI/Label.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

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
