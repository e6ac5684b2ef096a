#include "QelTradeShell.h"

#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"

ui::NavigationController* QelTradeShell::NavController()
{
    return m_app.NavController();
}

ui::ViewController* QelTradeShell::marketHome()
{
    return QelViewControllerMgr::Instance().view_array[0];
}

void QelTradeShell::popToRootView()
{
    QelViewControllerMgr::Instance().popToRootView();
}
