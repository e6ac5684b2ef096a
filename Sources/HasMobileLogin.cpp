/*
 * Requests a trade session for the saved account at entrustIndex, then pushes a placeholder
 * screen. An index out of range skips only the request; the screen is still pushed if there is a
 * navigation controller.
 */
#include "HasMobileLogin.h"

#include "Market/ViewController/PlaceholderViewController.h"
#include "Qel_IphoneAppDelegate.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/NavigationController.h"

ui::ViewController* HasMobileLogin::screen()
{
    // One static instance serves every call, so callers must not delete it.
    static PlaceholderViewController placeholder(-1, "HasMobileLogin");
    return &placeholder;
}

void HasMobileLogin::SendD()
{
    TradeDataEngine& trade = TradeDataEngine::Instance();
    const int index = trade.entrustIndex;
    if (index >= 0 && index < static_cast<int>(trade.MobileAccountArray.size())) {
        const MobileAccountList& account = trade.MobileAccountArray[size_t(index)];
        trade.requestD(account.qsname.c_str(), 0, account.mobile.c_str(), 2);
    }
    Qel_IphoneAppDelegate* app = Qel_IphoneAppDelegate::shared();
    if (ui::NavigationController* nav = app ? app->NavController() : nullptr)
        nav->pushViewController(screen(), true);
}
