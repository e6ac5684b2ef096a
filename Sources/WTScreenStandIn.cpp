/*
 * Keeps one placeholder per trade screen id and brings it to the front of the application's
 * navigation stack on request.
 */
#include "WTScreenStandIn.h"

#include "Core/Log.h"
#include "Market/ViewController/PlaceholderViewController.h"
#include "Qel_IphoneAppDelegate.h"
#include "UI/NavigationController.h"

#include <algorithm>

WTScreenStandIn::WTScreenStandIn() = default;

// Defined here because destroying the array's pointers needs the complete ui::ViewController,
// which the header only declares.
WTScreenStandIn::~WTScreenStandIn() = default;

ui::ViewController* WTScreenStandIn::screenAt(int screen) const
{
    return screen >= 0 && screen < kScreenCount ? m_screens[size_t(screen)].get() : nullptr;
}

void WTScreenStandIn::switchCurView(int screen, void*)
{
    if (screen < 0 || screen >= kScreenCount) {
        base::log::system("trade screens: navigation command %d not built yet", screen);
        return;
    }
    Qel_IphoneAppDelegate* app = Qel_IphoneAppDelegate::shared();
    ui::NavigationController* stack = app ? app->NavController() : nullptr;
    if (!stack)
        return;
    std::unique_ptr<ui::ViewController>& slot = m_screens[size_t(screen)];
    if (!slot)
        slot = std::make_unique<PlaceholderViewController>(screen, "交易屏幕");
    const auto& controllers = stack->viewControllers();
    // A screen already on the stack is returned to, dropping those above it; pushing it again
    // would put one controller there twice.
    if (std::find(controllers.begin(), controllers.end(), slot.get()) != controllers.end())
        stack->popToViewController(slot.get(), true);
    else
        stack->pushViewController(slot.get(), true);
}
