#include "Market/ViewController/FutureMinuteHViewController.h"

#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/FuturesMinuteFullScreen.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/ViewController/LandscapeTurn.h"
#include "Market/ViewController/SecurityWalk.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Screen.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"

#include <algorithm>

namespace {

DataEngine& engine()
{
    return DataEngine::Instance();
}

constexpr int kPreviousTag = 1;
constexpr int kNextTag = 2;
constexpr int kPortraitScreen = 38;
constexpr int kLandscapeKline = 54;
// Opened from the watch list or the history, the bar walks nowhere.
constexpr int kSourceWatchList = 4;
constexpr int kSourceHistory = 5;

} // namespace

FutureMinuteHViewController::~FutureMinuteHViewController() = default;

void FutureMinuteHViewController::loadSelfView()
{
    const gfx::Rect screen = ui::Screen::bounds();
    const double L = double(int(std::max(screen.width(), screen.height())));
    const double S = double(int(std::min(screen.width(), screen.height())));
    auto root = std::make_unique<ui::View>(gfx::Rect { 0, 0, L, S });
    mainView = root.get();
    mainView->setBackgroundColor(gfx::Color::black());

    auto bar = std::make_unique<HorizontalViewNavToolBar>(gfx::Rect { 0, 0, L, kBarHeight }, this);
    bar->setSwitchBtnTitle("K线");
    bar->attach(this);
    navbar = mainView->addSubview(std::move(bar));
    fullMinView = mainView->addSubview(
        std::make_unique<FuturesMinuteFullScreen>(gfx::Rect { 0, kBarHeight, L - kRightMargin, S - kBarHeight }, this));
    setView(std::move(root));
    titleC->setTitleText("分时");
}

void FutureMinuteHViewController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    landscape::turnToLandscape(*view());
    const DataEngine& e = engine();
    navbar->setNavTitle(e.securityMinuteTitle, std::string(SecurityCode::withoutMarket(e.productCode)));
    setPriceInfo();
    landscape::hideBars(navigationController());
    navbar->setHiddenPageFlipBtn(e.stk_curType == kSourceWatchList || e.stk_curType == kSourceHistory);
    setPriceInfo();
    fullMinView->reCalcData();
}

void FutureMinuteHViewController::showSelfView()
{
    navbar->setActivityViewHidden(true);
    ui::Application::Instance().setStatusBarHidden(true, false);
    // The portrait screen's minutes are shown as they are; only without any is there a batch.
    if (!engine().securityminvallist) {
        engine().clearRequestQueue(1);
        processRefresh(false);
    }
}

void FutureMinuteHViewController::viewWillDisappear(bool animated)
{
    ViewBaseController::viewWillDisappear(animated);
    ui::Application::Instance().setStatusBarHidden(false, false);
    navbar->setNavTitle("", "");
    navbar->setActivityViewHidden(true);
    fullMinView->setUserInteractionEnabled(true);
}

void FutureMinuteHViewController::removeSelfView()
{
    if (navbar)
        navbar->setHiddenPageFlipBtn(false);
}

void FutureMinuteHViewController::processRefresh(bool full)
{
    const DataEngine& e = engine();
    const SecurityStatic* record = e.securitystaticlist.get();
    const SecurityMinVal* series = e.securityminvallist.get();
    if (!full && record && series && int(series->minvallist.size()) >= Util::getMinLenEX(record->market, record->type))
        return;
    FuturesMinuteViewController::sendMinuteBatch(full);
}

void FutureMinuteHViewController::setPriceInfo()
{
    DataEngine& e = engine();
    if (!navbar || !e.securitystaticlist || !e.securitydynamiclist)
        return;
    SecurityDynamic& quote = *e.securitydynamiclist;
    navbar->setPriceString(quote.getNewPriceStringEx(), quote.getNewPriceColorEx());
    navbar->setZDString(quote.getZDStringEx(), quote.getZDColorEx());
    navbar->setZFString(quote.getZFStringEx(), quote.getZFColorEx());
}

void FutureMinuteHViewController::responseSecurityMinVal(void*)
{
    setPriceInfo();
}

void FutureMinuteHViewController::responseUpdate(void* timer)
{
    const DataEngine& e = engine();
    if (isRefreshDue(timer, e.updatetimer2, e.t2))
        processRefresh(false);
}

void FutureMinuteHViewController::didBecomeActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    saveCurDistance();
    processRefresh(true);
}

void FutureMinuteHViewController::willResignActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    fullMinView->hideCursor(nullptr);
    fullMinView->setUserInteractionEnabled(false);
}

void FutureMinuteHViewController::willRotateToInterfaceOrientation(int orientation, double)
{
    if (landscape::isLandscape(orientation)) {
        landscape::hideBars(navigationController());
        view()->setTransform(gfx::Transform::rotation(0));
        return;
    }
    engine().nFuturesMinViewPageNumber = 0;
    landscape::showScreen(kPortraitScreen);
}

void FutureMinuteHViewController::HViewNavToolBarSwitchAction(ui::Button*)
{
    landscape::showScreen(kLandscapeKline);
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
    member.futuresScreen = member.indexScreen = member.otherScreen = SecurityWalk::kStay;
    const std::optional<SecurityWalk::Step> step = SecurityWalk::step(sender->tag(), member);
    if (!step)
        return;
    navbar->setNavTitle("", "");
    fullMinView->reset();
    fullMinView->clearViewData();
    DataEngine& e = engine();
    e.clearRequestQueue(1);
    e.beginGroupPack();
    SecurityWalk::addFuturesBatch(step->row, false);
    e.endGroupPack();
    showNavTitle();
}

void FutureMinuteHViewController::showNavTitle()
{
    const DataEngine& e = engine();
    if (!e.securityMinuteTitle.empty() && !e.productCode.empty())
        navbar->setNavTitle(e.securityMinuteTitle, std::string(SecurityCode::withoutMarket(e.productCode)));
}
