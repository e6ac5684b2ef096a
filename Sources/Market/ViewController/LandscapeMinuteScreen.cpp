/*
 * Runs the frame of a sideways minute chart: the bar on top, the turn into landscape and the
 * reaction to leaving, suspending and rotating. The subclass supplies the chart, the requests and
 * the way back to portrait, and calls presentLandscape with the security's name and code when the
 * screen appears. Minutes already held are reused on showing, while a return from the background
 * always refreshes.
 */
#include "Market/ViewController/LandscapeMinuteScreen.h"

#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/MinuteCursorView.h"
#include "Market/ViewController/LandscapeTurn.h"
#include "UI/Application.h"

LandscapeMinuteScreen::~LandscapeMinuteScreen() = default;

void LandscapeMinuteScreen::loadLandscapeViews()
{
    const gfx::Rect area = landscape::area();
    auto root = std::make_unique<ui::View>(area);
    mainView = root.get();
    mainView->setBackgroundColor(gfx::Color::black());
    auto bar = std::make_unique<HorizontalViewNavToolBar>(gfx::Rect { 0, 0, area.width(), kBarHeight }, this);
    bar->setSwitchBtnTitle("K线");
    bar->attach(this);
    // The root view takes ownership of the bar, and navbar stays a plain pointer into it.
    navbar = mainView->addSubview(std::move(bar));
    setView(std::move(root));
    titleC->setTitleText("分时");
}

gfx::Rect LandscapeMinuteScreen::chartFrame() const
{
    const gfx::Rect area = landscape::area();
    // The chart starts right under the bar and gives up only the right margin in width.
    return { 0, kBarHeight, area.width() - kRightMargin, area.height() - kBarHeight };
}

void LandscapeMinuteScreen::presentLandscape(bool animated, const std::string& name, const std::string& code)
{
    ViewBaseController::viewWillAppear(animated);
    // The view is turned before the bar is given its name and code.
    landscape::turnToLandscape(*view());
    landscape::presentNavBar(*navbar, navigationController(), name, code);
}

void LandscapeMinuteScreen::showSelfView()
{
    navbar->setActivityViewHidden(true);
    ui::Application::Instance().setStatusBarHidden(true, false);
    // The portrait screen's minutes are shown as they are; only without any, or with minutes of a
    // day the broker may have left (a break seen on another screen), is there a batch, at once.
    if (!holdsMinutes()) {
        DataEngine::Instance().clearRequestQueue(1);
        processRefresh(false);
    }
}

void LandscapeMinuteScreen::viewWillDisappear(bool animated)
{
    ViewBaseController::viewWillDisappear(animated);
    // The title is emptied on leaving, and presentLandscape fills it again at the next appearance.
    navbar->setNavTitle("", "");
    navbar->setActivityViewHidden(true);
    // Touches may still be off from willResignActive, so they are restored here before the chart
    // is shown again.
    chartView()->setUserInteractionEnabled(true);
    ui::Application::Instance().setStatusBarHidden(false, false);
}

void LandscapeMinuteScreen::didBecomeActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    saveCurDistance();
    processRefresh(true);
}

void LandscapeMinuteScreen::willResignActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    // The cursor is hidden before touches go off, since the user could not dismiss it afterwards.
    chartView()->hideCursor(nullptr);
    chartView()->setUserInteractionEnabled(false);
}

void LandscapeMinuteScreen::willRotateToInterfaceOrientation(int orientation, double)
{
    if (landscape::isLandscape(orientation))
        landscape::keepLandscape(*view(), navigationController());
    else
        turnToPortrait();
}
