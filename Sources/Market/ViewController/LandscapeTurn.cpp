/*
 * Shows chart screens sideways by turning the root view rather than the interface. The size comes
 * from the screen's longer and shorter sides, whichever way it is held, while the angle comes from
 * the status bar's orientation at the time of the call. No state is kept here: what differs
 * between calls is read from the screen, the application and the DataEngine singleton.
 */
#include "Market/ViewController/LandscapeTurn.h"

#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Application.h"
#include "UI/NavigationController.h"
#include "UI/Screen.h"
#include "Util/SecurityCode.h"

#include <algorithm>
#include <cmath>

namespace landscape {

namespace {

constexpr int kWatchListSource = 4;
constexpr int kHistorySource = 5;

} // namespace

gfx::Rect area()
{
    const gfx::Rect screen = ui::Screen::bounds();
    return { 0, 0, double(int(std::max(screen.width(), screen.height()))), double(int(std::min(screen.width(), screen.height()))) };
}

void turnToLandscape(ui::View& root)
{
    const gfx::Rect screen = ui::Screen::bounds();
    // Reset first, since the default branch below adds no turn and an earlier quarter turn would
    // stay on the root.
    root.setTransform(gfx::Transform::identity());
    root.setBounds(area());
    // On a 320 by 480 portrait screen the bounds are 480 by 320 around (160, 240), so the quarter
    // turn covers the screen exactly.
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

void keepLandscape(ui::View& root, ui::NavigationController* navigation)
{
    hideBars(navigation);
    root.setTransform(gfx::Transform::rotation(0));
}

void presentNavBar(HorizontalViewNavToolBar& bar, ui::NavigationController* navigation, const std::string& name,
                   const std::string& code)
{
    bar.setNavTitle(name, std::string(SecurityCode::shown(code)));
    hideBars(navigation);
    const int source = DataEngine::Instance().stk_curType;
    bar.setHiddenPageFlipBtn(source == kWatchListSource || source == kHistorySource);
}

void showNavTitle(HorizontalViewNavToolBar& bar, const std::string& name, const std::string& code)
{
    if (!name.empty() && !code.empty())
        bar.setNavTitle(name, std::string(SecurityCode::shown(code)));
}

void showScreen(int screen, std::optional<int> userInfo)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    // userInfo goes to a newly opened screen only; one popped back to is not given it.
    if (!registry.popViewEx(true, screen))
        registry.switchCurView(screen, userInfo);
}

} // namespace landscape
