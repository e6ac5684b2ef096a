#include "UI/Screen.h"

#include "UI/Application.h"

namespace ui {

bool Screen::isLandscape()
{
    int o = Application::Instance().statusBarOrientation();
    return o == InterfaceOrientationLandscapeLeft || o == InterfaceOrientationLandscapeRight;
}

gfx::Rect Screen::bounds()
{
    return isLandscape() ? gfx::Rect { 0, 0, kHeight, kWidth } : gfx::Rect { 0, 0, kWidth, kHeight };
}

gfx::Rect Screen::applicationFrame()
{
    gfx::Rect b = bounds();
    if (Application::Instance().isStatusBarHidden())
        return b;
    return { 0, kStatusBarHeight, b.width(), b.height() - kStatusBarHeight };
}

} // namespace ui
