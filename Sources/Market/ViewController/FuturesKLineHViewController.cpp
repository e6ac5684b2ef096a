/*
 * Runs the sideways K-line chart for the contract in DataEngine::productCode. The base class
 * reaches the chart, the code and the quote request through small overrides, while this class
 * builds the views and composes the request batches. A timer tick or a refresh sends either the
 * newest bars or the whole series, depending on what the engine holds. Paging stays here for a
 * futures row and leaves for the other landscape K-line screen for anything else. Turning back
 * prepares day bars before the portrait screen opens.
 */
#include "Market/ViewController/FuturesKLineHViewController.h"

#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/View/HFuturesKLineView.h"
#include "Market/View/KLineCodes.h"
#include "Market/ViewController/ChartRequests.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Market/ViewController/LandscapeTurn.h"

namespace {

constexpr double kScrollInterval = 0.2;
// The futures chart steps one bar whatever the count; the lift stores 0.
constexpr int kLiftCount = 0;

} // namespace

FuturesKLineHViewController::FuturesKLineHViewController() : LandscapeKLineScreen(kScrollInterval, kLiftCount) {}

FuturesKLineHViewController::~FuturesKLineHViewController() = default;

KLineView* FuturesKLineHViewController::chart() const
{
    return klineView;
}

std::string FuturesKLineHViewController::openCode() const
{
    return DataEngine::Instance().productCode;
}

void FuturesKLineHViewController::requestQuote(const char* code)
{
    DataEngine::Instance().requestSecurityDData(code);
}

void FuturesKLineHViewController::loadSelfView()
{
    const double W = landscapeWidth(), H = landscapeHeight();
    auto chartView = std::make_unique<HFuturesKLineView>(gfx::Rect { 0, kNavBarHeight, W, H - kNavBarHeight - kToolBarHeight }, this);
    // The pointer is taken before the move below gives the view away; afterwards it only refers to
    // a view it does not own.
    klineView = chartView.get();
    loadLandscapeViews(std::move(chartView));
    // Built once and kept between appearances.
    auto bar = std::make_unique<CustomToolBar>(gfx::Rect { 0, H - kToolBarHeight, W, kToolBarHeight }, this);
    // Placed under the navigation bar, so that the bar stays in front where the two overlap. The
    // cast is sound because the view returned is the toolbar just passed in.
    customtoolbar = static_cast<CustomToolBar*>(mainView->insertSubviewBelow(std::move(bar), navbar));
    buildToolBarContents();
}

void FuturesKLineHViewController::buildToolBarContents()
{
    if (customtoolbar)
        fillToolBar(*customtoolbar);
}

void FuturesKLineHViewController::viewWillAppear(bool animated)
{
    // The base class prepares the screen first; the price line and title are then written from
    // what the engine holds.
    LandscapeKLineScreen::viewWillAppear(animated);
    setPriceInfo();
    landscape::presentNavBar(*navbar, navigationController(), DataEngine::Instance().securityMinuteTitle, DataEngine::Instance().productCode);
}

void FuturesKLineHViewController::removeSelfView()
{
    navbar->setHiddenPageFlipBtn(false);
}

void FuturesKLineHViewController::setPriceInfo()
{
    DataEngine& e = DataEngine::Instance();
    // Both records must be there although only the quote is passed on, so a quote without its
    // static record shows no price.
    if (e.securitystaticlist && e.securitydynamiclist)
        landscape::showPriceLine(navbar, *e.securitydynamiclist);
}

void FuturesKLineHViewController::processRefresh(bool full)
{
    DataEngine& e = DataEngine::Instance();
    // A copy, so the pointers handed to the requests stay valid even if the engine's code changes
    // during the batch.
    const std::string code = e.productCode;
    if (!isSendableCode(code))
        return;
    const int cycle = klineView->m_selcycle;
    e.beginGroupPack();
    // If the held bars can be continued for this period, the quote and the newest bars are enough.
    // Otherwise static data, quote and the series for the chart's current period are asked for
    // together.
    if (klineRefreshes(e, cycle, full)) {
        e.requestSecurityDData(code.c_str());
        e.requestFuturesMargKLine(1, e.klineRefreshCount());
    } else {
        e.requestSecuritySData(code.c_str());
        e.requestSecurityDData(code.c_str());
        e.requestKlineToNow(code.c_str(), int8_t(cycle));
    }
    e.endGroupPack();
}

void FuturesKLineHViewController::responseUpdate(void* timer)
{
    const DataEngine& e = DataEngine::Instance();
    if (isRefreshDue(timer, e.updatetimer3, e.t3))
        processRefresh(false);
}

void FuturesKLineHViewController::responseKline(void*)
{
    // Bars that arrive while the screen is not being updated leave the price line alone.
    if (isviewupdate)
        setPriceInfo();
}

void FuturesKLineHViewController::turnToPortrait()
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.productCode;
    // The futures screen's K-line page starts on day bars.
    if (klineView->m_selcycle != kCycleDay && isSendableCode(code)) {
        // Reached only when another period is on the chart, say weekly bars: they are replaced by
        // day bars in advance. If day bars are already selected, nothing is requested.
        e.clearRequestQueue(1);
        e.beginGroupPack();
        e.requestSecuritySData(code.c_str());
        e.requestSecurityDData(code.c_str());
        e.requestKline(code.c_str(), kCycleDay, 0, kKLineChartBars);
        e.endGroupPack();
    }
    // Page 1 is the K-line page. The futures screen reads the number as it appears, so it is set
    // before the switch.
    e.nFuturesMinViewPageNumber = 1;
    landscape::showScreen(screens::kFuturesChart);
}

void FuturesKLineHViewController::HViewNavToolBarSwitchAction(ui::Button*)
{
    landscape::showScreen(screens::kFuturesLandscapeChart);
}

void FuturesKLineHViewController::HViewNavToolBarPageAction(ui::Button* sender)
{
    if (!sender)
        return;
    // Starts from the base class's settings and changes only what differs for this screen.
    SecurityWalk::Member member = walkMember();
    member.resetsExRights = false;
    member.writesSecurity = false;
    member.productSources = true;
    member.futuresScreen = SecurityWalk::kStay;
    member.indexScreen = KLineHorizontalViewControlller::kScreenId;
    member.otherScreen = KLineHorizontalViewControlller::kScreenId;
    const std::optional<SecurityWalk::Step> step = SecurityWalk::step(sender->tag(), member);
    if (!step)
        return;
    DataEngine& e = DataEngine::Instance();
    const SecurityWalk::Row& row = step->row;
    // Points into the row inside step, so step has to live until the last request below is made.
    const char* code = row.code.c_str();
    e.clearRequestQueue(1);
    e.beginGroupPack();
    if (step->screen == KLineHorizontalViewControlller::kScreenId) {
        SecurityWalk::setOpenSecurity(row.code, row.name, row.type);
        e.stk_tmpCode = row.code;
        e.requestSecuritySData(code);
        e.requestDynamic(code);
        e.requestKline(code, kCycleDay, 0, kKLineChartBars);
        // The pack is closed before the screen is left, so the requests for the next screen are
        // complete by then.
        e.endGroupPack();
        SecurityWalk::leaveFor(step->screen);
    } else {
        navbar->setNavTitle("", "");
        customtoolbar->expandToolBar(0, false);
        klineView->reset();
        klineView->clearViewData();
        e.productCode = row.code;
        e.securityMinuteTitle = row.name;
        // The period and indicator choices go back to their starting values together with the
        // request for day bars; otherwise the stored period would not match the bars that arrive.
        e.futuersKline_cycleIndex = periodItem(kCycleDay);
        e.futureskline_indIndex = 0;
        e.requestSecuritySData(code);
        e.requestSecurityDData(code);
        e.requestKline(code, kCycleDay, 0, kKLineChartBars);
        e.endGroupPack();
    }
    landscape::showNavTitle(*navbar, e.securityMinuteTitle, e.productCode);
}
