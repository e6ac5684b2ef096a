#include "HasMobileLogin.h"

#include "Market/ViewController/PlaceholderViewController.h"
#include "Qel_IphoneAppDelegate.h"
#include "UI/NavigationController.h"

ui::ViewController* HasMobileLogin::screen()
{
    static PlaceholderViewController placeholder(-1, "HasMobileLogin");
    return &placeholder;
}

void HasMobileLogin::SendD()
{
    Qel_IphoneAppDelegate* app = Qel_IphoneAppDelegate::shared();
    if (ui::NavigationController* nav = app ? app->NavController() : nullptr)
        nav->pushViewController(screen(), true);
}
