/*
 * Builds a page with the futures K-line chart and a drop-down menu, and keeps its data up to date.
 * It works on its own or inside the futures intraday screen, which calls processRefresh, reset and
 * the touch switch directly. What is sent depends on two tests against the engine: whether the
 * static record belongs to the open contract, and whether the held bars can be continued for the
 * chart's period. Several methods check klineView first, because a host may call them before
 * loadSelfView has built the chart.
 */
#include "Market/ViewController/FuturesKLineViewController.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/FuturesKLineView.h"
#include "Market/View/KLineCodes.h"
#include "Market/ViewController/ChartRequests.h"
#include "Market/ViewController/LandscapeKLineScreen.h"
#include "UI/Button.h"
#include "UI/Screen.h"

namespace {

constexpr double kMenuAllowance = 64;

// Static data of another security than the open contract does not count.
bool isStaticStale(const DataEngine& e)
{
    // The null test comes first, so the code is compared only when a record exists.
    return !e.securitystaticlist || e.securitystaticlist->code != e.productCode;
}

} // namespace

FuturesKLineViewController::FuturesKLineViewController() = default;

FuturesKLineViewController::~FuturesKLineViewController()
{
    // A host's tree may hold the page's view: it goes with the page, whose chart refers to it.
    removeViewFromSuperview();
}

void FuturesKLineViewController::loadSelfView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    const double W = int(frame.width()), H = frame.height();
    auto page = std::make_unique<ui::View>(frame);
    page->setBackgroundColor(gfx::Color::black());

    // The height is cut to a whole number: with a frame 460 high it is 460 - 166 = 294, starting
    // one unit below the top.
    klineView = page->addSubview(std::make_unique<FuturesKLineView>(gfx::Rect { 0, 1, W, double(int(H - kBelowChart)) }, this));
    klineView->attachOperation(this);
    bView = klineView;

    // The menu starts out of sight above the page: its top is -64 - 44 = -108 and its lower edge
    // -64.
    customMenuV = page->addSubview(std::make_unique<CustomMenuView>(gfx::Rect { 0, -kMenuAllowance - kMenuHeight, W, kMenuHeight }, this));
    customMenuV->attach(this);
    fklineViewShown = true;
    indexBarVShown = true;
    menuArray.clear();
    // The tree is handed over once it is complete. The raw pointers kept above stay valid as long
    // as this view does.
    setView(std::move(page));
    showNavRightBtn();
}

std::vector<ui::View*> FuturesKLineViewController::getShowViews()
{
    if (fklineViewShown && klineView)
        return { klineView };
    return {};
}

void FuturesKLineViewController::processRefresh(bool full)
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.productCode;
    if (!klineView || !LandscapeKLineScreen::isSendableCode(code))
        return;
    const int cycle = klineView->m_selcycle;
    e.beginGroupPack();
    // With no bars to continue, the series is asked for up to now, and static data goes along only
    // on a full refresh or when it is stale.
    if (!klineRefreshes(e, cycle, full)) {
        if (full || isStaticStale(e))
            e.requestSecuritySData(code.c_str());
        e.requestSecurityDData(code.c_str());
        e.requestKlineToNow(code.c_str(), int8_t(cycle));
    } else {
        // Usable bars do not prove the static record is right, so it is checked here as well.
        if (isStaticStale(e))
            e.requestSecuritySData(code.c_str());
        e.requestSecurityDData(code.c_str());
        e.requestFuturesMargKLine(1, e.klineRefreshCount());
    }
    requestIndexWhenDue(e);
    e.endGroupPack();
}

void FuturesKLineViewController::reset()
{
    if (!klineView)
        return;
    klineView->clearViewData();
    klineView->reset();
}

int FuturesKLineViewController::getKlineCycle() const
{
    // Day bars are the answer until the chart exists.
    return klineView ? klineView->m_selcycle : kCycleDay;
}

void FuturesKLineViewController::setMinuteViewUserInteractionEnabled(bool enabled)
{
    if (!klineView)
        return;
    // The cursor goes whichever way touches are switched, so none is left standing on a chart that
    // no longer reacts.
    klineView->hideCursor(nullptr);
    klineView->setUserInteractionEnabled(enabled);
}

void FuturesKLineViewController::loadMenuItems()
{
    // The order matters: menuItemClick takes tag 0 as the watch-list entry and tag 1 as the
    // recommendation.
    menuArray = { "加入自选", "推荐好友" };
    if (!customMenuV)
        return;
    customMenuV->setRowNum(1);
    customMenuV->setColNum(2);
    customMenuV->setMenuItemsArray(menuArray);
    customMenuV->setNeedsDisplay();
}

void FuturesKLineViewController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    if (menuIconView)
        menuIconView->setHidden(false);
    loadMenuItems();
}

void FuturesKLineViewController::showSelfView()
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.productCode;
    // Bars of another security or period than the chart's are not the contract's day bars.
    const bool missing = isStaticStale(e) || !klineRefreshes(e, klineView->m_selcycle);
    if (missing && LandscapeKLineScreen::isSendableCode(code)) {
        // Requests still queued are dropped first, then the contract is loaded in one pack: static
        // data, quote and bars of the chart's current period.
        e.clearRequestQueue(1);
        e.beginGroupPack();
        e.requestSecuritySData(code.c_str());
        e.requestSecurityDData(code.c_str());
        e.requestKline(code.c_str(), int8_t(klineView->m_selcycle), 0, kKLineChartBars);
        e.endGroupPack();
    }
    fklineViewShown = true;
    indexBarVShown = true;
}

void FuturesKLineViewController::removeSelfView()
{
    if (customMenuV) {
        const gfx::Rect frame = customMenuV->frame();
        // Parks the menu above the page again, at -64 - 44 = -108 for a menu 44 high, with the
        // width taken anew from the application frame.
        customMenuV->setFrame({ 0, -kMenuAllowance - frame.height(), ui::Screen::applicationFrame().width(), frame.height() });
    }
    fklineViewShown = false;
    indexBarVShown = false;
    titleC->setTitleText("");
}

void FuturesKLineViewController::menuItemClick(ui::Button* button)
{
    if (!button)
        return;
    // The menu closes before the action, also for a tag that has none.
    removeMenuView();
    DataEngine& e = DataEngine::Instance();
    if (button->tag() == 0) {
        if (LandscapeKLineScreen::isSendableCode(e.productCode))
            e.addSelfSelStock(e.productCode.c_str());
    } else if (button->tag() == 1) {
        ScreenNavigator::current().switchCurView(screens::kRecommend);
    }
}

void FuturesKLineViewController::responseKline(void*)
{
    // Without a title the chart is not redrawn when bars arrive.
    if (klineView && !klineView->getTitle().empty())
        klineView->setNeedsDisplay();
}

void FuturesKLineViewController::marketBreak(const base::Notification&)
{
    if (!isviewupdate)
        return;
    saveCurDistance();
    // A full refresh asks for the static data even if the record held has the right code.
    processRefresh(true);
}

void FuturesKLineViewController::responseUpdate(void* timer)
{
    const DataEngine& e = DataEngine::Instance();
    // Only the stand-alone page is ever shown; its host refreshes the embedded one.
    if (isRefreshDue(timer, e.updatetimer3, e.t3))
        processRefresh(false);
}
