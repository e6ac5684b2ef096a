/*
 * Shows the sideways intraday chart for the contract in DataEngine::productCode. loadSelfView
 * hangs the chart in the landscape views, and viewWillAppear fills bar and chart from the data
 * already held. Timer ticks and page turns lead to group packs, and setPriceInfo runs again when
 * minutes arrive. The engine's title and code are shared with the other futures screens, so a page
 * turn here carries over to them.
 */
#include "Market/ViewController/FutureMinuteHViewController.h"

#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/FuturesMinuteFullScreen.h"
#include "Market/ViewController/ChartRequests.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/ViewController/LandscapeTurn.h"
#include "Market/ViewController/SecurityWalk.h"
#include "UI/Button.h"
#include "Util/Util.h"

namespace {

constexpr int kPreviousTag = 1;
constexpr int kNextTag = 2;

} // namespace

FutureMinuteHViewController::~FutureMinuteHViewController() = default;

void FutureMinuteHViewController::loadSelfView()
{
    loadLandscapeViews();
    fullMinView = mainView->addSubview(std::make_unique<FuturesMinuteFullScreen>(chartFrame(), this));
}

void FutureMinuteHViewController::viewWillAppear(bool animated)
{
    const DataEngine& e = DataEngine::Instance();
    presentLandscape(animated, e.securityMinuteTitle, e.productCode);
    setPriceInfo();
    fullMinView->reCalcData();
}

void FutureMinuteHViewController::removeSelfView()
{
    // The flip buttons are set visible again on leaving. The bar may not exist yet, hence the
    // check.
    if (navbar)
        navbar->setHiddenPageFlipBtn(false);
}

MinuteCursorView* FutureMinuteHViewController::chartView() const
{
    return fullMinView;
}

bool FutureMinuteHViewController::holdsMinutes() const
{
    return holdsBrokersDay(DataEngine::Instance(), DaySeries::Futures);
}

void FutureMinuteHViewController::processRefresh(bool full)
{
    // The portrait screen's static refreshDay decides what to ask. It is given this screen so that
    // a whole-day request is noted here and not on the portrait one.
    FuturesMinuteViewController::refreshDay(*this, full);
}

void FutureMinuteHViewController::setPriceInfo()
{
    DataEngine& e = DataEngine::Instance();
    if (e.securitystaticlist && e.securitydynamiclist)
        landscape::showPriceLine(navbar, *e.securitydynamiclist);
}

void FutureMinuteHViewController::responseSecurityMinVal(void*)
{
    setPriceInfo();
}

void FutureMinuteHViewController::responseUpdate(void* timer)
{
    const DataEngine& e = DataEngine::Instance();
    // An ordinary tick is never full, so refreshDay may decide to send nothing.
    if (isRefreshDue(timer, e.updatetimer2, e.t2))
        processRefresh(false);
}


void FutureMinuteHViewController::turnToPortrait()
{
    // Must be set before the screen is shown: the futures screen reads this number in
    // viewWillAppear to choose its page, and 0 is the intraday one.
    DataEngine::Instance().nFuturesMinViewPageNumber = 0;
    landscape::showScreen(screens::kFuturesChart);
}

void FutureMinuteHViewController::HViewNavToolBarSwitchAction(ui::Button*)
{
    landscape::showScreen(screens::kFuturesLandscapeKline);
}

void FutureMinuteHViewController::HViewNavToolBarPageAction(ui::Button* sender)
{
    if (!sender)
        return;
    // The bar's buttons show only for the product list; tmpProductCode stays, so the portrait
    // screen resets its pages when the phone turns back.
    SecurityWalk::Member member;
    member.previousTag = kPreviousTag;
    member.nextTag = kNextTag;
    member.resetsExRights = false;
    member.writesSecurity = false;
    member.productSources = true;
    member.productRowsStay = true;
    // With kStay for all three kinds of row, no step leads to another screen, so step->screen
    // needs no check below.
    member.futuresScreen = member.indexScreen = member.otherScreen = SecurityWalk::kStay;
    const std::optional<SecurityWalk::Step> step = SecurityWalk::step(sender->tag(), member);
    if (!step)
        return;
    navbar->setNavTitle("", "");
    fullMinView->reset();
    fullMinView->clearViewData();
    DataEngine& e = DataEngine::Instance();
    // The queue is cleared before the pack is opened; the other way round the new contract's own
    // requests would be at risk.
    e.clearRequestQueue(1);
    e.beginGroupPack();
    SecurityWalk::addFuturesBatch(step->row, false);
    e.endGroupPack();
    landscape::showNavTitle(*navbar, e.securityMinuteTitle, e.productCode);
}
