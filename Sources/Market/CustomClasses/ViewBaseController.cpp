/*
 * Carries a market screen through its life: the constructor subscribes it to the engine and to the
 * notices, loadView fills the navigation bar, and the appearance hooks keep isviewupdate and
 * savDistance in step with what is on display. isRefreshDue reads those two to decide whether a
 * timer tick may send a request. On disappearing, the screen checks the navigation stack: if it is
 * still there it keeps its data, otherwise its market views are cleared and its own state is
 * dropped once. The menu methods slide customMenuV between a parked place above the view and its
 * top edge.
 */
#include "Market/CustomClasses/ViewBaseController.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "UI/Application.h"
#include "UI/BarButtonItem.h"
#include "UI/ImageView.h"
#include "UI/Keyboard.h"
#include "UI/NavigationController.h"
#include "UI/NavigationItem.h"
#include "UI/TabBar.h"
#include "UI/Toolbar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {
// Added to the menu's height for both parking and sliding, so the two cancel out: a menu 200 high
// is parked at y = -264 and slides down by 264 to y = 0.
constexpr double kNavigationAllowance = 64;
constexpr double kMenuSlide = 0.6;
// Means "no stamp". viewDidDisappear stores it, and viewWillAppear replaces any stamp not above it
// with the current time, which also covers the initial 0.
constexpr double kClearedStamp = 0.0000001;
constexpr double kMarkerWidth = 80;
constexpr double kMarkerHeight = 8;

// "clear: " names the view by its class and frame.
std::string describe(const ui::View& view)
{
    const char* mangled = typeid(view).name();
    int status = 0;
    // The demangled name comes from malloc and must be freed here; on failure plain is null, which
    // free accepts, and the mangled name is used instead.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    const gfx::Rect f = view.frame();
    char frame[96];
    std::snprintf(frame, sizeof frame, " frame = (%g %g; %g %g)", f.x(), f.y(), f.width(), f.height());
    return name + frame;
}
} // namespace

ViewBaseController::ViewBaseController() : titleC(std::make_unique<TitleViewController>(std::string()))
{
    DataEngine::Instance().observer.attachObserver(this, false);
    base::NotificationCenter& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::kKeyboardDidShowNotification, [this](const base::Notification& n) { showCloseKeyBoard(n); });
    center.addObserver(this, ui::kKeyboardWillHideNotification, [this](const base::Notification& n) { hideCloseKeyBoard(n); });
    center.addObserver(this, ui::kDidBecomeActiveNotification, [this](const base::Notification& n) { didBecomeActive(n); });
    center.addObserver(this, ui::kWillResignActiveNotification, [this](const base::Notification& n) { willResignActive(n); });
    // An empty m_wholeAsk differs from every stand, so a screen that has never called noteWholeAsk
    // takes each break.
    center.addObserver(this, kMarketBreakNotification, [this](const base::Notification& n) {
        // Each page asked once: what the screen asked on the break's stand answers it.
        if (m_wholeAsk != std::optional(DataEngine::Instance().breaks().breakStand()))
            marketBreak(n);
    });
}

ViewBaseController::~ViewBaseController()
{
    // The engine's list and the notification closures both hold this object's bare address, so
    // both must let go before it is destroyed.
    DataEngine::Instance().observer.deatchObserver(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The bar owns the marker and may outlive the screen, so the marker is taken out here; the
    // weak handle gives null if it has already gone.
    if (ui::View* marker = m_marker.get())
        marker->removeFromSuperview();
}

void ViewBaseController::loadView()
{
    navigationItem().setTitleView(titleC->takeView());
    if (ui::NavigationController* navigation = navigationController()) {
        ui::NavigationBar* bar = navigation->navigationBar();
        const gfx::Rect b = bar->bounds();
        auto marker = std::make_unique<ui::ImageView>(gfx::Image::named("menuIcon.png"));
        // Centred along the bar's bottom edge: in a bar of 320 by 44 the marker sits at x = 120, y
        // = 36.
        marker->setFrame({ (b.width() - kMarkerWidth) * 0.5, b.height() - kMarkerHeight, kMarkerWidth, kMarkerHeight });
        marker->setHidden(true);
        menuIconView = bar->addSubview(std::move(marker));
        m_marker = menuIconView;
    }
    ui::Application::Instance().setStatusBarHidden(false);
    titleC->attach(this);
    loadSelfView();
}

void ViewBaseController::viewWillAppear(bool)
{
    if (ui::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    ui::Application::Instance().setStatusBarHidden(false);
    if (menuIconView)
        menuIconView->setHidden(true);
    isviewupdate = true;
    // Refresh intervals count from this appearance after a full departure; a stamp that was not
    // cleared in between is kept.
    if (!(savDistance > kClearedStamp))
        savDistance = now();
    // A new stay begins, so the next removal may run removeSelfView again.
    m_selfViewDropped = false;
    // A screen that comes back takes taps, however its last departure ended.
    if (toolbar2)
        toolbar2->setUserInteractionEnabled(true);
}

void ViewBaseController::viewDidAppear(bool)
{
    ui::Application::Instance().setStatusBarHidden(false);
    isviewupdate = true;
    showSelfView();
}

void ViewBaseController::viewWillDisappear(bool)
{
    isviewupdate = false;
    // No taps while the screen is on its way out. viewDidDisappear turns them on again, or
    // viewWillAppear if the screen comes back first.
    if (toolbar2)
        toolbar2->setUserInteractionEnabled(false);
}

void ViewBaseController::viewDidDisappear(bool)
{
    if (menuIconView)
        menuIconView->setHidden(true);
    if (toolbar2)
        toolbar2->setUserInteractionEnabled(true);
    isviewupdate = false;
    savDistance = kClearedStamp;
    ui::NavigationController* stack = ScreenNavigator::current().NavController();
    // With no stack at all the screen counts as removed, and its views are cleared.
    if (stack && _isfindVBCinNav(stack, this))
        return;  // covered, not removed: the data stays
    for (ui::View* view : getShowViews()) {
        // A null entry in the list also gives null here and is skipped.
        auto* market = dynamic_cast<ViewBase*>(view);
        if (!market)
            continue;
        market->reset();
        market->clearViewData();
        base::log::system("clear: %s", describe(*market).c_str());
    }
    dropSelfView();
}

void ViewBaseController::noteWholeAsk()
{
    // The stand is kept until the next call, and the break handler set up in the constructor
    // compares it with the break's own stand.
    m_wholeAsk = DataEngine::Instance().breaks().askStand();
}

void ViewBaseController::dropSelfView()
{
    if (m_selfViewDropped)
        return;
    // Set before the call, so a removeSelfView that leads back here finds the work already marked
    // as done.
    m_selfViewDropped = true;
    removeSelfView();
}

void ViewBaseController::clearbtn()
{
    if (mToolbar)
        mToolbar->setSelectedItem(nullptr);
}

bool ViewBaseController::_isfindVBCinNav(ui::NavigationController* navigation, ui::ViewController* screen)
{
    if (!navigation)
        return false;
    const auto& stack = navigation->viewControllers();
    return std::find(stack.begin(), stack.end(), screen) != stack.end();
}

void ViewBaseController::findStock()
{
    ScreenNavigator& registry = ScreenNavigator::current();
    if (!registry.popViewEx(true, screens::kKeypad))
        registry.switchCurView(screens::kKeypad, 0);
}

void ViewBaseController::showNavRightBtn()
{
    navigationItem().setRightBarButtonItem(std::make_unique<ui::BarButtonItem>(
        "查询", ui::BarButtonItemStyle::Bordered, [this](ui::BarButtonItem&) { findStock(); }));
}

double ViewBaseController::now()
{
    return base::RunLoop::main().now();
}

void ViewBaseController::saveCurDistance()
{
    savDistance = now();
}

bool ViewBaseController::isRefreshDue(void* tick, const base::TimerHandle& timer, double interval) const
{
    // Without the null test, a null tick would match a timer handle that holds nothing.
    if (!isviewupdate || !tick || tick != timer.get())
        return false;
    if (DataEngine::Instance().isbusy)
        return false;
    // With a stamp of 100 and an interval of 5, a tick at 105 is not yet due and one at 105.1 is.
    // The cleared stamp would make nearly any tick due, but isviewupdate is false by then and
    // closes the gate above.
    return now() - savDistance > interval;
}

void ViewBaseController::slideMenu(double dy)
{
    if (!customMenuV)
        return;
    ui::View::beginAnimations("animationID");
    ui::View::setAnimationDuration(kMenuSlide);
    ui::View::setAnimationCurve(ui::AnimationCurve::EaseIn);
    gfx::Rect frame = customMenuV->frame();
    // The move is relative to where the menu stands now, so two slides the same way would carry it
    // past its place; menuButtonClick picks the direction from the position. The frame must change
    // between begin and commit to be animated.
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
    // Sets the parked place outright, without animation and whatever the menu's present position,
    // so the next showMenuView ends at y = 0.
    frame.origin.y = -kNavigationAllowance - frame.height();
    customMenuV->setFrame(frame);
}

void ViewBaseController::menuButtonClick(ui::View*)
{
    // The marker doubles as a switch: while it is hidden, as viewWillAppear leaves it, a tap does
    // not move the menu.
    if (!menuIconView || menuIconView->isHidden() || !customMenuV)
        return;
    // A negative y means parked, so the menu comes down; at 0 it goes back up.
    if (customMenuV->frame().y() < 0)
        showMenuView();
    else
        removeMenuViewAnimate();
}
