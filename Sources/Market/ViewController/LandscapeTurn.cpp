#include "Market/ViewController/LandscapeTurn.h"

#include "QelViewControllerMgr.h"
#include "UI/Application.h"
#include "UI/NavigationController.h"
#include "UI/Screen.h"

#include <algorithm>
#include <cmath>

namespace landscape {

void turnToLandscape(ui::View& root)
{
    const gfx::Rect screen = ui::Screen::bounds();
    const double longer = double(int(std::max(screen.width(), screen.height())));
    const double shorter = double(int(std::min(screen.width(), screen.height())));
    root.setTransform(gfx::Transform::identity());
    root.setBounds({ 0, 0, longer, shorter });
    root.setCenter({ screen.x() + std::ceil(screen.width() / 2), screen.y() + std::ceil(screen.height() / 2) });
    switch (ui::Application::Instance().statusBarOrientation()) {
    case ui::InterfaceOrientationPortrait: root.setTransform(gfx::Transform::rotation(M_PI / 2)); break;
    case ui::InterfaceOrientationPortraitUpsideDown: root.setTransform(gfx::Transform::rotation(-M_PI / 2)); break;
    default: break;
    }
}

void hideBars(ui::NavigationController* navigation)
{
    if (navigation)
        navigation->setNavigationBarHidden(true, false);
    ui::Application::Instance().setStatusBarHidden(true, false);
}

bool isLandscape(int orientation)
{
    return orientation == ui::InterfaceOrientationLandscapeRight || orientation == ui::InterfaceOrientationLandscapeLeft;
}

void showScreen(int screen, std::optional<int> userInfo)
{
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    if (!registry.popViewEx(true, screen))
        registry.switchCurView(screen, userInfo);
}

} // namespace landscape
