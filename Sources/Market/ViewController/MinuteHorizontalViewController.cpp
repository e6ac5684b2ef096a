/*
 * Feeds the sideways intraday chart and turns taps on its bar into requests and changes of screen.
 * It works on the open security held by the shared DataEngine. Timer ticks go through
 * responseUpdate to processRefresh, which sends one pack of requests; responseMinute then
 * refreshes the price line and moves the information button. Paging, switching to the K-line chart
 * and turning back each send their own pack. loadSelfView has to run before the chart or the
 * button is used, since it creates both.
 */
#include "Market/ViewController/MinuteHorizontalViewController.h"

#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/MinuteFullScreenView.h"
#include "Market/ViewController/ChartRequests.h"
#include "Market/ViewController/InfoMineButtonPlace.h"
#include "Market/ViewController/LandscapeTurn.h"
#include "Market/ViewController/SecurityWalk.h"
#include "UI/Button.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"


namespace {

constexpr int kLandscapeInfoMineTag = 15;
constexpr int kLandscapePreviousTag = 1;
constexpr int kLandscapeNextTag = 2;
constexpr int kLandscapeNewestTicks = 14;
constexpr int kLandscapeKlineUserInfo = 1;

// A code for a request: one is open and it fits the request's buffer (a longer one is refused,
// never cut).
bool fitsLandscapeRequest(const std::string& code)
{
    return !code.empty() && SecurityCode::fitsRequest(code);
}

} // namespace

MinuteHorizontalViewController::~MinuteHorizontalViewController() = default;

void MinuteHorizontalViewController::loadSelfView()
{
    loadLandscapeViews();
    fullMinView = mainView->addSubview(std::make_unique<MinuteFullScreenView>(chartFrame(), this));
    infoMineBtn = mainView->addSubview(
        makeInfoMineButton(kLandscapeInfoMineTag, this, [this](ui::Control& s) { infoMinBtnAction(static_cast<ui::Button*>(&s)); }));
}

void MinuteHorizontalViewController::viewWillAppear(bool animated)
{
    const DataEngine& e = DataEngine::Instance();
    presentLandscape(animated, e.stk_name, e.stk_code);
    setPriceInfo();
    reCalcMineBtnPos();
    fullMinView->reCalcData();
}

MinuteCursorView* MinuteHorizontalViewController::chartView() const
{
    return fullMinView;
}

bool MinuteHorizontalViewController::holdsMinutes() const
{
    return holdsBrokersDay(DataEngine::Instance(), DaySeries::Minutes);
}

void MinuteHorizontalViewController::removeSelfView()
{
    // No chart means loadSelfView has not run, so the button it makes right after the chart is
    // missing too.
    if (!fullMinView)
        return;
    fullMinView->setRtVolViewType(MinuteFullScreenView::kVolume);
    infoMineBtn->setHidden(true);
    navbar->setHiddenPageFlipBtn(false);
}

void MinuteHorizontalViewController::processRefresh(bool full)
{
    DataEngine& e = DataEngine::Instance();
    // A local copy: the pointer c taken from it stays good through the whole pack.
    const std::string code = e.stk_code;
    if (!fitsLandscapeRequest(code))
        return;
    const char* c = code.c_str();
    // The answer of dayAsk replaces the caller's wish. Nothing sends no pack, Afresh turns this
    // into a full refresh, and the rest leave full false, so a plain tick passing false can still
    // end in a full load.
    const DayAsk ask = dayAsk(e, DaySeries::Minutes, code, full);
    if (ask == DayAsk::Nothing)
        return;
    full = ask == DayAsk::Afresh;
    // With no minutes held the tick asks for the day whole (a cut lost them), as a break would.
    if (ask != DayAsk::Since)
        noteWholeAsk();
    e.beginGroupPack();
    // A tick that merely continues the day leaves the static data out; a fresh load or a missing
    // minute object brings it in.
    if (full || !e.stk_minute)
        e.requestSecuritySData(c);
    e.requestDynamic(c);
    requestDayMinutes(e, c, full, true);
    requestIndexWhenDue(e);
    e.endGroupPack();
}

// Runs on timer 2. While the engine holds no static record, a due tick sends nothing.
void MinuteHorizontalViewController::responseUpdate(void* timer)
{
    DataEngine& e = DataEngine::Instance();
    if (!isRefreshDue(timer, e.updatetimer2, e.t2))
        return;
    if (e.securitystaticlist)
        processRefresh(false);
}

void MinuteHorizontalViewController::responseMinute(int32_t)
{
    if (!isviewupdate)
        return;
    setPriceInfo();
    reCalcMineBtnPos();
}

void MinuteHorizontalViewController::setPriceInfo()
{
    DataEngine& e = DataEngine::Instance();
    if (e.securitystaticlist && e.stk_dynamic)
        landscape::showPriceLine(navbar, *e.stk_dynamic);
}

// The place depends on the chart's current plot area and data, so it is worked out again on a
// minute answer as well as on appearing.
void MinuteHorizontalViewController::reCalcMineBtnPos()
{
    kInfoMinePlace.place(*infoMineBtn, fullMinView->reCalcInfoMineBtnPos(fullMinView->rtMin), fullMinView->rtMin);
}

void MinuteHorizontalViewController::infoMinBtnAction(ui::Button*)
{
    const DataEngine& e = DataEngine::Instance();
    if (!e.list_infoMine || e.stk_code.empty())
        return;
    // Always the second kind of page here, whatever the news setting.
    if (const std::optional<std::string> path = SecurityCode::stockPath("/wap/html/1/stock/", e.stk_code, "/news/tide.html"))
        ScreenNavigator::current().openNewsPage(*path, "信息浏览", true);
}

void MinuteHorizontalViewController::HViewNavToolBarSwitchAction(ui::Button*)
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.stk_code;
    // Stale means no static record or one of another security. emptyBars means bars are held but
    // there are none in them; bars not held at all do not start the pack by themselves.
    const bool stale = !e.securitystaticlist || e.securitystaticlist->code != code;
    const bool emptyBars = e.stk_klineHeld && e.stk_kline.empty();
    if ((stale || emptyBars) && fitsLandscapeRequest(code)) {
        e.clearRequestQueue(1);
        e.beginGroupPack();
        if (stale)
            e.requestSecuritySData(code.c_str());
        e.requestDynamic(code.c_str());
        e.requestKline(code.c_str(), kCycleDay, 0, kKLineChartBars);
        e.endGroupPack();
    }
    // The screen changes even when nothing was asked, so the K-line chart can open on the bars
    // already held.
    landscape::showScreen(screens::kLandscapeKline, kLandscapeKlineUserInfo);
}

void MinuteHorizontalViewController::swithVMinView()
{
    DataEngine& e = DataEngine::Instance();
    // Type 8 goes back to the index screen, as it always has.
    const int target = e.stk_type == 0 || e.stk_type == 8 ? screens::kIndex : screens::kStock;
    // Set before the screen changes, because the portrait stock screen reads it in viewWillAppear
    // to choose its page. 0 is the chart page.
    e.nMinViewPageNumber = 0;
    landscape::showScreen(target);
    const std::string code = e.stk_code;
    if (!fitsLandscapeRequest(code))
        return;
    // The chart's own pack carries neither book, ticks nor breadth, so the portrait panels need
    // them now: book and newest 14 ticks for a stock, breadth for an index.
    e.beginGroupPack();
    if (target == screens::kStock) {
        e.requestBuySell(code.c_str());
        e.requestSecurityMinTrade(code.c_str(), -1, -kLandscapeNewestTicks);
    } else {
        e.requestUpDown(code.c_str());
    }
    e.endGroupPack();
}

// Moves to the neighbouring security. The step gives the row and the screen that suits it: kStay
// refills the chart here, another screen gets its batch and is then opened. Both branches must
// close the pack opened above them, and the leaving one does so before the screen changes.
void MinuteHorizontalViewController::HViewNavToolBarPageAction(ui::Button* sender)
{
    if (!sender)
        return;
    // The stock screen's walk with the bar's buttons; the futures branch leaves the product
    // memory's code alone.
    SecurityWalk::Member member;
    member.previousTag = kLandscapePreviousTag;
    member.nextTag = kLandscapeNextTag;
    const std::optional<SecurityWalk::Step> step = SecurityWalk::step(sender->tag(), member);
    if (!step)
        return;
    DataEngine& e = DataEngine::Instance();
    const SecurityWalk::Row& row = step->row;
    e.clearRequestQueue(1);
    e.beginGroupPack();
    if (row.infoMine)
        e.requestInfoMinTime(row.code.c_str(), e.infoMineTime);
    if (step->screen != SecurityWalk::kStay) {
        if (SecurityWalk::isFutures(row.type))
            SecurityWalk::addFuturesBatch(row, false);
        else
            SecurityWalk::addIndexBatch(row.code);
        e.endGroupPack();
        SecurityWalk::leaveFor(step->screen);
    } else {
        // The old title, curve and button go before the new batch is asked, so they do not pass
        // for the new security's while its answers are on the way.
        navbar->setNavTitle("", "");
        fullMinView->clearViewData();
        fullMinView->reset();
        infoMineBtn->setHidden(true);
        SecurityWalk::addStockBatch(row.code, false, false);
        e.endGroupPack();
    }
    landscape::showNavTitle(*navbar, e.stk_name, e.stk_code);
}

