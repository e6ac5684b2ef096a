/*
 * Forwards navigation requests to m_app and the shared screen registry, keeping no copies.
 */
#include "QelTradeShell.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"

ui::NavigationController* QelTradeShell::NavController()
{
    return m_app.NavController();
}

ui::ViewController* QelTradeShell::marketHome()
{
    // The home screen's number is its index in view_array.
    return QelViewControllerMgr::Instance().view_array[screens::kHome];
}

void QelTradeShell::popToRootView()
{
    QelViewControllerMgr::Instance().popToRootView();
}
