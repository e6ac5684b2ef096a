#include "Market/CustomClasses/ViewBaseController.h"

#include "Foundation/Dates.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/DataProvider/DataEngine.h"

namespace {
constexpr double kNavigationAllowance = 64;
constexpr double kMenuSlide = 0.3;
constexpr double kClearedStamp = 0.0000001;
}

ViewBaseController::ViewBaseController()
{
    DataEngine::Instance().observer.attachObserver(this, false);
}

ViewBaseController::~ViewBaseController()
{
    DataEngine::Instance().observer.deatchObserver(this);
}

void ViewBaseController::viewWillAppear(bool)
{
    if (menuIconView)
        menuIconView->setHidden(true);
    isviewupdate = true;
    if (!(savDistance > kClearedStamp))
        savDistance = fnd::Dates::now();
}

void ViewBaseController::viewDidAppear(bool)
{
    isviewupdate = true;
    showSelfView();
}

void ViewBaseController::viewWillDisappear(bool)
{
    isviewupdate = false;
}

void ViewBaseController::viewDidDisappear(bool)
{
    if (menuIconView)
        menuIconView->setHidden(true);
    isviewupdate = false;
    savDistance = kClearedStamp;
}

void ViewBaseController::saveCurDistance()
{
    savDistance = fnd::Dates::now();
}

void ViewBaseController::slideMenu(double dy)
{
    if (!customMenuV)
        return;
    ui::View::beginAnimations("animationID");
    ui::View::setAnimationDuration(kMenuSlide);
    ui::View::setAnimationCurve(ui::AnimationCurve::EaseIn);
    gfx::Rect frame = customMenuV->frame();
    customMenuV->setFrame(frame.offsetBy(0, dy));
    ui::View::commitAnimations();
}

void ViewBaseController::showMenuView()
{
    if (customMenuV)
        slideMenu(customMenuV->frame().height() + kNavigationAllowance);
}

void ViewBaseController::removeMenuViewAnimate()
{
    if (customMenuV)
        slideMenu(-(customMenuV->frame().height() + kNavigationAllowance));
}

void ViewBaseController::removeMenuView()
{
    if (!customMenuV)
        return;
    gfx::Rect frame = customMenuV->frame();
    frame.origin.y = -kNavigationAllowance - frame.height();
    customMenuV->setFrame(frame);
}

void ViewBaseController::menuButtonClick()
{
    if (!menuIconView || menuIconView->isHidden() || !customMenuV)
        return;
    if (customMenuV->frame().y() < 0)
        showMenuView();
    else
        removeMenuViewAnimate();
}
