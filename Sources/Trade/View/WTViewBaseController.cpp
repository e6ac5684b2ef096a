/*
 * Keeps a trade screen registered with the market engine and the notification center from
 * construction to destruction, and tracks whether it is on show. The appear and disappear calls
 * set the flag that willResignActive reads.
 */
#include "Trade/View/WTViewBaseController.h"

#include "Core/NotificationCenter.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/View/WTShell.h"
#include "UI/Application.h"
#include "UI/NavigationController.h"

WTViewBaseController::WTViewBaseController() : titleC(std::make_unique<TitleViewController>(std::string()))
{
    DataEngine::Instance().observer.attachObserver(this, false);
    base::NotificationCenter::defaultCenter().addObserver(
        this, ui::kWillResignActiveNotification, [this](const base::Notification& n) { willResignActive(n); });
}

WTViewBaseController::~WTViewBaseController()
{
    DataEngine::Instance().observer.deatchObserver(this);
    // The registered lambda captures `this`, so it must not outlive the screen.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void WTViewBaseController::viewWillAppear(bool)
{
    if (ui::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    ui::Application::Instance().setStatusBarHidden(false, false);
    isviewupdate = true;
}

void WTViewBaseController::viewDidAppear(bool)
{
    isviewupdate = true;
}

void WTViewBaseController::viewWillDisappear(bool)
{
    isviewupdate = false;
}

void WTViewBaseController::viewDidDisappear(bool) {}

void WTViewBaseController::willResignActive(const base::Notification&)
{
    // Registration lasts as long as the object, so hidden screens get this notification too; the
    // flag keeps them from popping the stack.
    if (isviewupdate)
        WTShell::current().popToRootView();
}
