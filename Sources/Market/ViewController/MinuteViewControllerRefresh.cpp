// Screen 12 keeping its data current: the refresh batch of the intraday page, the timer ticks,
// activation, the watch-list and refresh buttons, and the minute answer.
#include "Market/ViewController/MinuteViewController.h"

#include "Core/Log.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/BuySellDetailView.h"
#include "Market/View/BuySellView.h"
#include "Market/View/Level2ScatterView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/ChartRequests.h"
#include "Market/ViewController/ChartWatchStrip.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Market/ViewController/L2BuySellViewController.h"
#include "Market/View/Level2MinView.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "UI/Button.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"

namespace {

constexpr int kRefreshTicksAsked = -14;
constexpr int kRefreshScatterRows = 16;

// A period the K-line page refreshes whatever page shows: its bars move within the day.
bool isMinutePeriod(int cycle)
{
    const KLinePeriod* period = findKLinePeriod(cycle);
    return period && period->refreshedOffPage;
}

} // namespace

void MinuteViewController::processRefresh(bool full)
{
    if (!minuteView)
        return;
    DataEngine& e = DataEngine::Instance();
    const bool chart = isViewShow(minuteView), book = isViewShow(buySellV), figures = isViewShow(baseInfoV),
               ticks = isViewShow(buySellDeV);
    const bool level2Book = isViewShow(l2BuySellC->bView) || isViewShow(l2BuySellC->bView2);
    const bool scatter = isViewShow(ddkzView);
    const bool capital = isViewShow(l2C->bView) || isViewShow(l2C->bView2);
    const std::string code = e.stk_code;
    if (code.empty() || !SecurityCode::fitsRequest(code))
        return;
    const char* c = code.c_str();
    const SecurityStatic* record = e.securitystaticlist.get();
    // A complete day: only the panels' own single requests, and the quote while the broker has
    // not turned its day. The capital-flow page goes on until what it shows is the close: its
    // series and figures may have been left behind the minutes (a pane switched, the page
    // covered, a connection down across the close).
    const DayAsk ask = dayAsk(e, DaySeries::Minutes, code, full, capital && !l2C->l2minuteView->showsClosedDay());
    if (ask == DayAsk::Nothing) {
        if (book && !e.buyselldata)
            e.requestBuySell(c);
        if (ticks)
            e.requestSecurityMinTrade(c, -1, kRefreshTicksAsked);
        return;
    }
    // Minutes of a day the broker may have left (or of another security) are loaded afresh, with
    // everything shown of it; a page that shows none asks for them alone, once (or, none held nor
    // asked, as a later quote left it), so that the day's close is told again.
    const bool outlived = e.hasMinuteData() && !holdsBrokersDay(e, DaySeries::Minutes);
    full = full || (outlived && (chart || capital));

    // The chart's minutes asked for whole, none being held, is a whole load too.
    if (full || (chart && !e.hasMinuteData()))
        noteWholeAsk();
    e.beginGroupPack();
    if ((full || figures || !e.hasMinuteData()) && (!record || full))
        e.requestSecuritySData(c);
    e.requestDynamic(c);
    if (book)
        e.requestBuySell(c);
    if (ticks)
        e.requestSecurityMinTrade(c, -1, kRefreshTicksAsked);
    if (chart)
        requestDayMinutes(e, c, full, true);
    else if ((outlived || (!e.stk_minute && !e.dayAsked())) && !capital)
        e.requestMinute(c);
    if (level2Book) {
        // A whole load asks the queue as choosing the page does: a break forgets its query id.
        if (e.wtqueryid != 0 || full)
            e.requestDelegateQueue(c, e.wtqueryid);
        e.requestBuySell(c);
        e.requestLevel2BuySellInfo(c);
    }
    if (scatter)
        e.requestLevel2Scatter(c, 0, kRefreshScatterRows);
    if (capital) {
        requestDayMinutes(e, c, full, false);
        switch (l2C->l2minuteView->techtype) {
        case 0:
            if (!full && !e.minddx_ddx.empty() && e.minddx_count > 0)
                e.requestMargLevel2MinDDX();
            else
                e.requestLevel2MinDDX(c);
            break;
        case 1:
            if (!full && e.mindiffer_count > 0)
                e.requestMargLevel2MinDiffer();
            else
                e.requestLevel2MinDiffer(c);
            break;
        default:
            if (!full && e.hasLevel2MinBuySellVol())
                e.requestMargLevel2BuySellVol();
            else
                e.requestLevel2BuySellVol(c);
            break;
        }
        e.requestCapitalInfo(c);
    }
    requestIndexWhenDue(e);
    e.endGroupPack();
}

void MinuteViewController::responseUpdate(void* timer)
{
    DataEngine& e = DataEngine::Instance();
    if (curPage == 0 && isRefreshDue(timer, e.updatetimer2, e.t2)) {
        processRefresh(false);
        return;
    }
    if (klineVC && isRefreshDue(timer, e.updatetimer3, e.t3) && (isMinutePeriod(klineVC->getKlineCycle()) || curPage == 1))
        klineVC->processRefresh(false);
}

void MinuteViewController::didBecomeActive(const base::Notification&)
{
    if (!isviewupdate || !minuteView)
        return;
    base::log::system("didBecomActive MinuteViewCtrler");
    refreshAfresh();
}

void MinuteViewController::marketBreak(const base::Notification&)
{
    if (!isviewupdate || !minuteView)
        return;
    DataEngine::Instance().wtqueryid = 0;
    for (ViewBase* view : { l2BuySellC->bView, l2BuySellC->bView2, static_cast<ViewBase*>(ddkzView), l2C->bView, l2C->bView2 }) {
        if (view) {
            view->clearViewData();
            // The capital-flow pane stays on the series the user tapped to; it is asked afresh.
            if (view == l2C->l2minuteView)
                l2C->l2minuteView->awaitSeriesAfresh();
            else
                view->reset();
        }
    }
    refreshAfresh();
}

void MinuteViewController::refreshAfresh()
{
    saveCurDistance();
    switch (curPage) {
    case 0:
        processRefresh(true);
        break;
    case 1:
        klineVC->setMinuteViewUserInteractionEnabled(false);
        klineVC->processRefresh(true);
        break;
    case 2:
        refreshAttentionPage();
        break;
    default:
        break;
    }
}

void MinuteViewController::willResignActive(const base::Notification&)
{
    if (!isviewupdate || !minuteView)
        return;
    base::log::system("willResignActive MinuteViewCtrler");
    if (curPage == 0) {
        minuteView->hideCursor(nullptr);
        minuteView->setUserInteractionEnabled(false);
    } else if (curPage == 1) {
        klineVC->setMinuteViewUserInteractionEnabled(false);
    }
}

void MinuteViewController::btnAction(ui::Button* sender)
{
    if (!sender)
        return;
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.stk_code;
    switch (sender->tag()) {
    case ChartWatchStrip::kAddTag:
        if (!code.empty())
            e.addSelfSelStock(code.c_str());
        break;
    case ChartWatchStrip::kDelTag:
        if (!code.empty())
            e.delSelfSelStock(code.c_str());
        break;
    case ChartWatchStrip::kRefreshTag:
        e.clearRequestQueue(1);
        if (curPage == 0) {
            // A complete day is asked for again whole: the button never asks nothing.
            processRefresh(e.heldDayComplete());
            saveCurDistance();
        } else if (curPage == 1) {
            klineVC->processRefresh(false);
            saveCurDistance();
        } else {
            refreshAttentionPage();
        }
        break;
    default:
        break;
    }
}

void MinuteViewController::responseMinute(int32_t)
{
    reCalcPageFlipBtnPos();
    reCalcMineBtnPos();
}
