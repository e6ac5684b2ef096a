/*
 * Answers how large the interface is and how it is turned, from the status bar state that
 * Application holds at the moment of the call. The window itself stays portrait, so landscape
 * content is placed in it by a rotation about the centre.
 */
#include "UI/Screen.h"

#include "UI/Application.h"
#include "UI/View.h"

#include <cmath>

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

double Screen::interfaceAngle()
{
    switch (Application::Instance().statusBarOrientation()) {
    case InterfaceOrientationLandscapeRight: return M_PI / 2;
    case InterfaceOrientationLandscapeLeft: return -M_PI / 2;
    case InterfaceOrientationPortraitUpsideDown: return M_PI;
    default: return 0;
    }
}

gfx::Transform Screen::interfaceToWindow()
{
    // Both centres coincide; the interface turns about it.
    const gfx::Rect b = bounds();
    // In landscape the interface centre (240, 160) goes to the origin, is turned there, and lands
    // on the window's centre (160, 240).
    return gfx::Transform::translation(-b.width() / 2, -b.height() / 2)
        .concat(gfx::Transform::rotation(interfaceAngle()))
        .concat(gfx::Transform::translation(kWidth / 2, kHeight / 2));
}

void Screen::placeInInterface(View& view, const gfx::Rect& rect)
{
    view.setTransform(gfx::Transform::identity());
    view.setBounds({ 0, 0, rect.width(), rect.height() });
    // Only the centre is mapped to the window; the bounds keep the interface's width and height,
    // and the rotation turns them into place.
    view.setCenter(interfaceToWindow().apply(rect.center()));
    view.setTransform(gfx::Transform::rotation(interfaceAngle()));
}

} // namespace ui
