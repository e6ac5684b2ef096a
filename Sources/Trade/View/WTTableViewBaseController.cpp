/*
 * Gives table-based trade screens their shared behaviour: visible bars on appearing, and a return
 * to the root when the application resigns active. isviewupdate is true from viewDidAppear until
 * viewWillDisappear, so a covered screen ignores the notification.
 */
#include "Trade/View/WTTableViewBaseController.h"

#include "Core/NotificationCenter.h"
#include "Trade/View/WTShell.h"
#include "UI/Application.h"
#include "UI/NavigationController.h"

WTTableViewBaseController::WTTableViewBaseController()
{
    registerForResignActive();
}

WTTableViewBaseController::WTTableViewBaseController(ui::TableViewStyle style) : ui::TableViewController(style)
{
    registerForResignActive();
}

WTTableViewBaseController::~WTTableViewBaseController()
{
    // Needed because the registered callback captures this; left in place, it would call into a
    // destroyed controller.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void WTTableViewBaseController::registerForResignActive()
{
    base::NotificationCenter::defaultCenter().addObserver(
        this, ui::kWillResignActiveNotification, [this](const base::Notification& n) { willResignActive(n); });
}

void WTTableViewBaseController::viewWillAppear(bool)
{
    // Null while the screen is in no navigation stack; the status bar is shown either way.
    if (ui::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    ui::Application::Instance().setStatusBarHidden(false, false);
}

void WTTableViewBaseController::viewDidAppear(bool)
{
    isviewupdate = true;
}

void WTTableViewBaseController::viewWillDisappear(bool)
{
    isviewupdate = false;
}

void WTTableViewBaseController::viewDidDisappear(bool) {}

void WTTableViewBaseController::willResignActive(const base::Notification&)
{
    if (isviewupdate)
        WTShell::current().popToRootView();
}
