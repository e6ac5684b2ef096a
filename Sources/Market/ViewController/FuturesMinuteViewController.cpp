/*
 * Runs the portrait futures screen: five pages side by side under a tab bar, with the intraday
 * chart and its figures on the first and a controller of its own behind each of the others. A tab
 * tap or a swipe sets the current page, stores its number in DataEngine and has the page load its
 * data. Timers, the refresh button and the return to the foreground go to the page that is open.
 * Intraday requests pass through refreshDay, which decides how much to ask, and sendMinuteBatch,
 * which packs it. DataEngine's productCode and page number link this screen with the landscape
 * ones.
 */
#include "Market/ViewController/FuturesMinuteViewController.h"

#include "Core/Log.h"
#include "Graphics/Image.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/FuturesMinuteView.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "Market/ViewController/BroPageExController.h"
#include "Market/ViewController/BrowserSettings.h"
#include "Market/ViewController/ChartRequests.h"
#include "Market/ViewController/ChartWatchStrip.h"
#include "Market/ViewController/FuturesKLineViewController.h"
#include "Market/ViewController/LandscapeTurn.h"
#include "Market/ViewController/PageFlipButtons.h"
#include "Market/ViewController/PriceVolumeListController.h"
#include "Market/ViewController/SecurityWalk.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/PageControl.h"
#include "UI/Screen.h"
#include "UI/TabBarItem.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"


namespace {

// Heights taken from the application frame, top to bottom (320 × 460: tab bar 0-44, pages 44-339,
// dots 339-349, button strip 349-376, toolbar 376-416, 44 left for the navigation bar).
constexpr double kTabBarHeight = 44;
// On a frame 460 high the pages get 460 - 165 = 295, from 44 down to 339.
constexpr double kBelowPages = 165;
constexpr double kInfoBarHeight = 35;
// Measured inside the page: one unit below the 35-high info bar.
constexpr double kChartTop = 36;
// The figures take the rest of the width: 320 - 221 = 99.
constexpr double kChartWidth = 221;
// On a frame 460 high the chart gets 460 - 202 = 258 and ends at 36 + 258 = 294, just inside the
// 295 of its page.
constexpr double kBelowChart = 202;
// 460 - 121 = 339, directly under the pages.
constexpr double kDotsFromBottom = 121;
constexpr double kDotsHeight = 10;
// With its height of 44 the menu ends at -64, so it is out of sight until it is moved down.
constexpr double kMenuTop = -108;
constexpr double kMenuHeight = 44;
constexpr double kHintWidth = 120;


constexpr int kWatchListRows = 100;
constexpr int kWatchListRowId = 107;
// Serves both as the row of the list request and as the argument of the rank menu, so the two must
// stay the same.
constexpr int kUnderlyingRowId = 26;  // "沪深300"
constexpr int kUnderlyingRows = 20;

// Keys of sDict, which holds for the chart and the figures whether they count as shown.
constexpr const char* kChartKey = "fminuteV";
constexpr const char* kFiguresKey = "sbaseInfoV";

struct Tab {
    const char* title;
    const char* image;
};
// The position in the table is the page number, and the tab's tag is one more. A new page needs an
// entry here, or its title and image would be null pointers.
constexpr Tab kTabs[FuturesMinuteViewController::kNumberOfPages] = {
    { "分时", "mline.png" }, { "K线", "Kline.png" }, { "价量", "PriceVolume.png" },
    { "资讯", "Information.png" }, { "F10", "F10.png" },
};

// A code for a request: one is open and it fits the request's buffer (a longer one counts as
// missing, never cut).
bool fitsRequest(const std::string& code)
{
    return !code.empty() && SecurityCode::fitsRequest(code);
}

} // namespace

FuturesMinuteViewController::FuturesMinuteViewController()
{
    auto bar = std::make_unique<ui::TabBar>(gfx::Rect { 0, 0, ui::Screen::applicationFrame().width(), kTabBarHeight });
    bar->setDelegate(this);
    bar->setUserInteractionEnabled(true);
    mToolbar = bar.get();
    // m_tabBar owns the bar only while it is outside the view tree; mToolbar goes on pointing to
    // it after ownership has moved.
    m_tabBar = ui::ViewPtr(bar.release());
}

FuturesMinuteViewController::~FuturesMinuteViewController()
{
    // The pages' views go with their controllers, not after them.
    for (int page = 1; page < kNumberOfPages; ++page)
        if (ui::ViewController* owner = pageController(page))
            owner->removeViewFromSuperview();
}

void FuturesMinuteViewController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double W = app.width(), H = app.height();

    // Both flags start as false and turn true only when their view exists.
    sDict = { { kChartKey, false }, { kFiguresKey, false } };
    auto root = std::make_unique<ui::View>(app);
    ui::View* mainView = root.get();
    mainView->setBackgroundColor(gfx::Color::black());
    // The page strip is filled while still held here and joins the tree near the end of this
    // method.
    auto pages = makePages({ 0, kTabBarHeight, W, H - kBelowPages }, kNumberOfPages);

    const double chartHeight = H - kBelowChart;
    fminuteView = mScrollView->addSubview(std::make_unique<FuturesMinuteView>(gfx::Rect { 0, kChartTop, kChartWidth, chartHeight }, this));
    bView = fminuteView;
    fminuteView->attachOperation(this);
    sDict[kChartKey] = true;

    baseInfoV = mScrollView->addSubview(
        std::make_unique<SecurityBaseInfoView>(gfx::Rect { kChartWidth, kChartTop, W - kChartWidth, chartHeight }, this));
    bView3 = baseInfoV;
    sDict[kFiguresKey] = true;

    indexBarView = addWatchStrip(*mainView);

    auto infoBar = std::make_unique<FutureMinuteInfoBar>(gfx::Rect { 0, 0, W, kInfoBarHeight }, this);
    infoBar->setBtnTitle("标的股", kUnderlyingIndex);
    // Both buttons start hidden; viewWillAppear shows the first one for certain list kinds.
    infoBar->setBtnHidden(true);
    infoBar->setBtn2Hidden(true);
    infoBar->attach(this);
    minInfoBar = mScrollView->addSubview(std::move(infoBar));

    addBottomToolbar(*mainView);
    addPageDots(*mainView, { 0, H - kDotsFromBottom, W, kDotsHeight }, kNumberOfPages);
    addPageFlipButtons(kPreviousTag, kNextTag);

    // Each controller has to exist before loadScrollViewWithPage is called for its number, since
    // pageController hands out whatever the member holds at that moment.
    klineVC = std::make_unique<FuturesKLineViewController>();
    loadScrollViewWithPage(1);
    priceVolumeVC = std::make_unique<PriceVolumeListController>();
    loadScrollViewWithPage(2);
    priceVolumeVC->fitListToPage();
    infoPageView = std::make_unique<BroPageExController>();
    // The web pages get their frame, as large as the scroll view, before they are placed.
    infoPageView->setCurFrame({ 0, 0, W, mScrollView->frame().height() });
    loadScrollViewWithPage(3);
    f10PageView = std::make_unique<BroPageExController>();
    f10PageView->setCurFrame({ 0, 0, W, mScrollView->frame().height() });
    loadScrollViewWithPage(4);
    mainView->addSubview(std::move(pages));

    auto menu = std::make_unique<CustomMenuView>(gfx::Rect { 0, kMenuTop, W, kMenuHeight }, this);
    menu->setRowNum(1);
    menu->setColNum(2);
    menu->setMenuItemsArray({ "加入自选", "我的自选" });
    menu->setNeedsDisplay();
    menu->attach(this);
    // Added after the pages, so the menu lies in front of them when it drops down.
    customMenuV = mainView->addSubview(std::move(menu));

    setView(std::move(root));
    titleC->setTitleText("分时");
    makeHint();
    showNavRightBtn();
}

// ---- the tab bar ----

void FuturesMinuteViewController::loadToolbar()
{
    // Runs at each appearance. A bar already in the tree is taken out and owned by m_tabBar again,
    // so that addToolbarItems can insert it anew; the first time it is still there from the
    // constructor.
    if (mToolbar && mToolbar->superview())
        m_tabBar = mToolbar->removeFromSuperview();
    addToolbarItems();
}

void FuturesMinuteViewController::addToolbarItems()
{
    if (!mToolbar || !isViewLoaded())
        return;
    std::vector<std::unique_ptr<ui::TabBarItem>> items;
    // Tags run from 1 to 5 for pages 0 to 4; didSelectItem subtracts the one again.
    for (int i = 0; i < kNumberOfPages; ++i)
        items.push_back(std::make_unique<ui::TabBarItem>(kTabs[i].title, gfx::Image::named(kTabs[i].image), i + 1));
    mToolbar->setItems(std::move(items), false);
    // Inserted under the menu, which would otherwise drop down behind the tab bar. The move
    // empties m_tabBar, so a second call without loadToolbar does not insert twice.
    if (m_tabBar)
        view()->insertSubviewBelow(std::move(m_tabBar), customMenuV);
}

void FuturesMinuteViewController::reloadTabBarStatus(int page)
{
    if (!mToolbar || page < 0 || page >= kNumberOfPages)
        return;
    const std::vector<ui::TabBarItem*> items = mToolbar->items();
    // The bar has no items before addToolbarItems has run, so the size is checked as well as the
    // page number.
    if (size_t(page) < items.size())
        mToolbar->setSelectedItem(items[size_t(page)]);
}

// ---- appearance and leaving ----

void FuturesMinuteViewController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    // Turning is not reported while the screen is being set up; showSelfView switches the
    // notifications on again.
    ui::Application::Instance().endGeneratingDeviceOrientationNotifications();
    DataEngine& e = DataEngine::Instance();
    showWatchButtons(DataEngine::Instance().productCode);
    if (menuIconView)
        menuIconView->setHidden(false);
    // Must come before switchPage below, which marks a tab and needs the items for it.
    loadToolbar();
    // The button for the underlying stocks shows only for list kinds 8 and 127.
    minInfoBar->setBtnHidden(e.nKindid != 8 && e.nKindid != 127);
    klineVC->loadMenuItems();
    // Another contract since a list opened this screen or it last turned: the held pages go.
    if (e.tmpProductCode != e.productCode) {
        // Only the page that is not about to open is emptied: opening on page 0 resets the K-line
        // chart, opening on page 1 clears the intraday chart and figures. The page that opens
        // keeps its contents.
        if (e.nFuturesMinViewPageNumber == 0) {
            klineVC->reset();
        } else if (e.nFuturesMinViewPageNumber == 1) {
            fminuteView->clearViewData();
            fminuteView->reset();
            baseInfoV->clearViewData();
        }
        // The price list is reset for either page, since it would still belong to the former
        // contract.
        if (priceVolumeVC)
            priceVolumeVC->reset();
    }
    const int page = e.nFuturesMinViewPageNumber;
    // A number outside 0 to 4 falls back to the intraday page.
    switchPage(page >= 0 && page < kNumberOfPages ? page : 0, false);
    showTitle();
}

void FuturesMinuteViewController::showSelfView()
{
    // Back on the intraday page with none of the broker's day held (a break or the day's turn
    // seen on another screen): it is loaded at once, not at the next tick.
    const DataEngine& e = DataEngine::Instance();
    if (curPage == 0 && e.securitystaticlist && !holdsBrokersDay(e, DaySeries::Futures))
        processRefresh(false);
    showTagImageView(curPage);
    sDict[kChartKey] = true;
    sDict[kFiguresKey] = true;
    ui::Application::Instance().beginGeneratingDeviceOrientationNotifications();
}

void FuturesMinuteViewController::removeSelfView()
{
    if (!mScrollView)
        return;
    // From here on isViewShow denies both views, so late data no longer moves the flip buttons.
    sDict[kChartKey] = false;
    sDict[kFiguresKey] = false;
    minInfoBar->clearViewData();
    minInfoBar->setBtnTitle("标的股", kUnderlyingIndex);
    minInfoBar->setBtnHidden(true);
    titleC->setTitleText("");
    removeMenuView();
    // Page and tab tag are set back together; the tag is one more than the page.
    curPage = 0;
    curBtnTag = 1;
    mScrollView->setContentOffset({ 0, 0 }, false);
    resetPages();
    reCalcPageFlipBtnPos();
    // The next opening starts on the intraday page unless another screen sets the number first, as
    // the landscape K-line screen does with 1.
    DataEngine::Instance().nFuturesMinViewPageNumber = 0;
}

void FuturesMinuteViewController::resetPages()
{
    klineVC->reset();
    klineVC->setCycleBarOffset();
    infoPageView->reset();
    f10PageView->reset();
}

bool FuturesMinuteViewController::isViewShow(ui::View* view)
{
    const char* key = nullptr;
    if (view && view == fminuteView)
        key = kChartKey;
    else if (view && view == baseInfoV)
        key = kFiguresKey;
    // A null pointer or any view other than these two counts as not shown.
    if (!key)
        return false;
    const auto it = sDict.find(key);
    // find is used because indexing a missing key would need to insert it, which a mere question
    // should not do.
    return it != sDict.end() && it->second;
}

std::vector<ui::View*> FuturesMinuteViewController::getShowViews()
{
    std::vector<ui::View*> shown;
    if (isViewShow(fminuteView))
        shown.push_back(fminuteView);
    if (isViewShow(baseInfoV))
        shown.push_back(baseInfoV);
    // Once the chart exists the list is never empty: with both flags off the chart is still named.
    if (shown.empty() && fminuteView)
        shown.push_back(fminuteView);
    return shown;
}

void FuturesMinuteViewController::showTitle()
{
    const DataEngine& e = DataEngine::Instance();
    // An empty title leaves the text on the bar as it is.
    if (const std::string title = SecurityWalk::titleText(e.securityMinuteTitle, e.productCode); !title.empty())
        titleC->setTitleText(title);
}

// ---- pages ----

ui::ViewController* FuturesMinuteViewController::pageController(int page) const
{
    switch (page) {
    case 1: return klineVC.get();
    case 2: return priceVolumeVC.get();
    case 3: return infoPageView.get();
    case 4: return f10PageView.get();
    // Page 0 ends here too: its views lie directly in the scroll view and have no controller, so
    // callers must accept null.
    default: return nullptr;
    }
}

void FuturesMinuteViewController::loadScrollViewWithPage(int page)
{
    placePage(pageController(page), page);
}

void FuturesMinuteViewController::switchPage(int page, bool animated)
{
    curPage = page;
    // Pages lie side by side, each as wide as the scroll view: page 2 at a width of 320 starts at
    // 640.
    mScrollView->setContentOffset({ page * mScrollView->frame().width(), 0 }, animated);
    reloadTabBarStatus(page);
}

// What a page asks for when the user turns to it (the intraday page only by a swipe).
void FuturesMinuteViewController::openPage(int page)
{
    switch (page) {
    case 0:
        processRefresh(false);
        showTagImageView(0);
        break;
    case 1:
        klineVC->processRefresh(false);
        showTagImageView(1);
        break;
    case 2:
        priceVolumeVC->processRefresh(false);
        break;
    case 3:
        loadInfoPage();
        break;
    case 4:
        loadF10Page();
        break;
    default:
        break;
    }
}

void FuturesMinuteViewController::didSelectItem(ui::TabBar&, ui::TabBarItem& item)
{
    const int tag = item.tag();
    if (tag < 1 || tag > kNumberOfPages)
        return;
    // A tap on the tab already chosen loads nothing; it only closes the menu below.
    if (tag != curBtnTag) {
        curPage = tag - 1;
        // Kept in step with curPage, so that the next appearance opens the same page.
        DataEngine::Instance().nFuturesMinViewPageNumber = curPage;
        mScrollView->setContentOffset({ curPage * mScrollView->frame().width(), 0 }, true);
        if (curPage != 0)
            openPage(curPage);
        else if (holdsBrokersDay(DataEngine::Instance(), DaySeries::Futures))
            showTagImageView(0);  // the chart shows what it holds; a swipe back refreshes it
        else
            openPage(0);  // none of the broker's day held: it is loaded at once
    }
    curBtnTag = tag;
    pageControl->setCurrentPage(curPage);
    removeMenuView();
}

void FuturesMinuteViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    const int page = pageAt(scrollView);
    // A swipe that springs back to the same page ends here and sends no request.
    if (page < 0 || page >= kNumberOfPages || page == curPage)
        return;
    curBtnTag = page + 1;
    DataEngine::Instance().nFuturesMinViewPageNumber = page;
    openPage(page);
    curPage = page;
    reloadTabBarStatus(page);
    pageControl->setCurrentPage(page);
}

void FuturesMinuteViewController::loadInfoPage()
{
    infoPageView->loadUrl(BrowserSettings::Instance().newsAddress("/wap/html/1/market/indexqhtouch.html"));
    // Takes the page number, not the tag: 3 marks the fourth tab.
    reloadTabBarStatus(3);
}

std::optional<std::string> FuturesMinuteViewController::f10Path(const std::string& productCode)
{
    // The whole code, prefix and all, is one segment of the address.
    const std::optional<SecurityCode::PathSegments> segments = SecurityCode::pathSegments(productCode);
    // A code that cannot be split into segments gives no path, and loadF10Page then leaves the
    // address alone.
    if (!segments)
        return std::nullopt;
    // Market and code are joined without a separator: segments AB and 12 would give
    // /wap/html/1/spsc/AB12/1.html.
    return "/wap/html/1/spsc/" + segments->market + segments->code + "/1.html";
}

void FuturesMinuteViewController::loadF10Page()
{
    const DataEngine& e = DataEngine::Instance();
    if (!e.productCode.empty() && !e.prodcutListTile.empty())
        if (const std::optional<std::string> path = f10Path(e.productCode))
            f10PageView->loadUrl(BrowserSettings::Instance().newsAddress(*path));
    // The tab is marked even if no address could be loaded.
    reloadTabBarStatus(4);
}

// ---- refresh ----

void FuturesMinuteViewController::processRefresh(bool full)
{
    refreshDay(*this, full);
}

// Static and given the screen as an argument, because the landscape chart refreshes by the same
// rules. dayAsk compares what the engine holds with the open contract and may answer that nothing
// is needed.
void FuturesMinuteViewController::refreshDay(ViewBaseController& screen, bool full)
{
    DataEngine& e = DataEngine::Instance();
    const DayAsk ask = dayAsk(e, DaySeries::Futures, e.productCode, full);
    if (ask == DayAsk::Nothing)
        return;
    // Noted only when the code fits, since sendMinuteBatch sends nothing for one that does not and
    // the screen would record a request never made.
    if (ask == DayAsk::Afresh && fitsRequest(e.productCode))
        screen.noteWholeAsk();
    // Only Since continues the held minutes; any other answer that gets this far loads the whole
    // day.
    sendMinuteBatch(ask != DayAsk::Since);
}

void FuturesMinuteViewController::sendMinuteBatch(bool whole)
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.productCode;
    const SecurityMinVal* series = e.securityminvallist.get();
    if (!fitsRequest(code))
        return;
    const char* c = code.c_str();
    e.beginGroupPack();
    // Even when only the rest is wanted, an empty or missing series has nothing to continue from,
    // so the whole day is asked for.
    if (!whole && series && !series->minvallist.empty()) {
        e.requestSecurityDData(c);
        // Minutes are asked for from the position the held series names, and the static record is
        // left out.
        e.requestSecurityMinValue(c, int16_t(series->askFrom()));
    } else {
        e.requestSecuritySData(c);
        e.requestSecurityDData(c);
        // Start 0 means from the first minute of the day.
        e.requestSecurityMinValue(c, 0);
    }
    // Called before the pack is closed, so an index request that is due travels with this batch.
    requestIndexWhenDue(e);
    e.endGroupPack();
}

void FuturesMinuteViewController::responseUpdate(void* timer)
{
    const DataEngine& e = DataEngine::Instance();
    // Each timer serves one page: 1 the price list, 2 the intraday chart, 3 the K-line chart. The
    // two web pages are not refreshed by a timer.
    if (curPage == 2 && isRefreshDue(timer, e.updatetimer1, e.t1))
        priceVolumeVC->processRefresh(false);
    else if (curPage == 0 && isRefreshDue(timer, e.updatetimer2, e.t2))
        processRefresh(false);
    else if (curPage == 1 && isRefreshDue(timer, e.updatetimer3, e.t3))
        klineVC->processRefresh(false);
}

void FuturesMinuteViewController::responseSecurityMinVal(void*)
{
    // The buttons' place depends on the number of minutes held, which has just changed.
    reCalcPageFlipBtnPos();
}

void FuturesMinuteViewController::didBecomeActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    saveCurDistance();
    // Pages 0 to 2 are asked for in full after the return; the web pages stay as they are.
    if (curPage == 0) {
        processRefresh(true);
    } else if (curPage == 1) {
        klineVC->setMinuteViewUserInteractionEnabled(false);
        klineVC->processRefresh(true);
    } else if (curPage == 2) {
        priceVolumeVC->processRefresh(true);
    }
}

void FuturesMinuteViewController::willResignActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    base::log::system("willResignActive FuturesMinuteViewCtrler");
    if (curPage == 0) {
        // The cursor is removed before touches are switched off, as no touch could dismiss it
        // afterwards.
        fminuteView->hideCursor(nullptr);
        fminuteView->setUserInteractionEnabled(false);
    } else if (curPage == 1) {
        klineVC->setMinuteViewUserInteractionEnabled(false);
    }
}

// ---- buttons and menu ----

void FuturesMinuteViewController::btnAction(ui::Button* sender)
{
    if (!sender)
        return;
    DataEngine& e = DataEngine::Instance();
    // A copy keeps the pointer passed to the engine valid while its list of chosen securities is
    // changed.
    const std::string code = e.productCode;
    switch (sender->tag()) {
    case ChartWatchStrip::kAddTag:
        if (fitsRequest(code))
            e.addSelfSelStock(code.c_str());
        break;
    case ChartWatchStrip::kDelTag:
        if (fitsRequest(code))
            e.delSelfSelStock(code.c_str());
        break;
    case ChartWatchStrip::kRefreshTag:
        if (curPage == 0)
            // A complete day is asked for again whole: the button never asks nothing.
            processRefresh(e.futuresHeldDayComplete());
        else if (curPage == 1)
            klineVC->processRefresh(false);
        else if (curPage == 2)
            priceVolumeVC->processRefresh(false);
        // Data pages record the time of the refresh through saveCurDistance, while the web pages
        // simply reload what they show.
        if (curPage <= 2)
            saveCurDistance();
        else if (curPage == 3)
            infoPageView->reloadCurPage();
        else if (curPage == 4)
            f10PageView->reloadCurPage();
        break;
    default:
        break;
    }
}

void FuturesMinuteViewController::menuItemClick(ui::Button* button)
{
    if (isviewupdate && button) {
        DataEngine& e = DataEngine::Instance();
        if (button->tag() == 0) {
            if (fitsRequest(e.productCode))
                e.addSelfSelStock(e.productCode.c_str());
        } else if (button->tag() == 1) {
            e.requestStockList(kWatchListRowId, uint16_t(e.nSelfSelField), 0, 0, 0, kWatchListRows);
            ScreenNavigator& registry = ScreenNavigator::current();
            // The stack is emptied down to the root first, so the watch list lies directly above
            // it and going back does not return to this chart.
            registry.popToRootView();
            registry.switchCurView(screens::kWatchList);
        }
    }
    // The menu closes even when the click was ignored.
    removeMenuView();
}

void FuturesMinuteViewController::InfoBarClick(ui::Button* sender, int buttonIndex, int)
{
    if (!sender || sender->tag() != 0)
        return;
    if (buttonIndex == kUnderlyingIndex) {
        ScreenNavigator& registry = ScreenNavigator::current();
        // If a ranking screen is still on the stack, going back to it is enough. Only otherwise is
        // the list requested and the rank menu opened on the same row.
        if (!registry.popViewEx(true, screens::kRank)) {
            DataEngine& e = DataEngine::Instance();
            e.requestStockList(kUnderlyingRowId, uint16_t(e.nRankField), 1, 0, 0, kUnderlyingRows);
            registry.switchCurView(screens::kRankMenu, kUnderlyingRowId);
        }
    }
    reCalcPageFlipBtnPos();
}

// ---- previous and next ----

void FuturesMinuteViewController::pageAction(ui::Button* sender)
{
    if (!sender)
        return;
    SecurityWalk::Member member;
    member.previousTag = kPreviousTag;
    member.nextTag = kNextTag;
    member.whileBusy = true;
    member.resetsExRights = false;
    member.writesSecurity = false;
    member.productSources = true;
    member.productRowsStay = true;
    // Only a futures row stays on this screen; index rows and all others name the screen they open
    // on.
    member.futuresScreen = SecurityWalk::kStay;
    member.indexScreen = screens::kIndex;
    member.otherScreen = screens::kStock;
    const std::optional<SecurityWalk::Step> step = SecurityWalk::step(sender->tag(), member);
    // Without a step nothing has been touched yet, so the present contract stays on the screen.
    if (!step)
        return;
    DataEngine& e = DataEngine::Instance();
    const SecurityWalk::Row& row = step->row;
    if (step->screen != SecurityWalk::kStay) {
        // A stock or an index of the watch or history list opens on its own screen.
        SecurityWalk::setOpenSecurity(row.code, row.name, row.type);
        e.stk_tmpCode = row.code;
        e.clearRequestQueue(1);
        e.beginGroupPack();
        // Type 0 marks an index, which has its own batch; every other type is loaded as a stock.
        if (row.type == 0)
            SecurityWalk::addIndexBatch(row.code);
        else
            SecurityWalk::addStockBatch(row.code, true, true);
        e.endGroupPack();
        // Left only after the pack is closed, so the batch for the next screen is complete.
        SecurityWalk::leaveFor(step->screen);
    } else {
        // The old contract's pages, title and figures go before the new batch is sent, so they are
        // not seen under the next contract's name.
        resetPages();
        titleC->setTitleText("");
        minInfoBar->clearViewData();
        if (isViewShow(baseInfoV))
            baseInfoV->clearViewData();
        if (isViewShow(fminuteView)) {
            fminuteView->clearViewData();
            fminuteView->reset();
        }
        // Clearing comes before the pack is opened, so what was still queued for the old contract
        // goes and the new batch does not.
        e.clearRequestQueue(1);
        e.beginGroupPack();
        SecurityWalk::addFuturesBatch(row, false);
        e.endGroupPack();
        saveCurDistance();
    }
    showTitle();
    showWatchButtons(DataEngine::Instance().productCode);
}

void FuturesMinuteViewController::reCalcPageFlipBtnPos()
{
    const DataEngine& e = DataEngine::Instance();
    const SecurityStatic* record = e.securitystaticlist.get();
    // The position needs the chart's frame, the minutes held and the length of the trading day,
    // which comes from the static record; if one is missing the buttons stay where they are.
    if (!isViewShow(fminuteView) || !record || !e.securityminvallist)
        return;
    pageUp->setHidden(false);
    pageDown->setHidden(false);
    placePageFlipButtons(*pageUp, *pageDown, fminuteView->frame(), int(e.securityminvallist->minvallist.size()),
                         Util::getMinLenEX(record->market, record->type));
}

// ---- rotation ----

void FuturesMinuteViewController::showTagImageView(int page)
{
    const double width = mScrollView->frame().width(), height = mScrollView->frame().height();
    // Centred across the page: at a width of 320 and a hint of 120 it starts at (320 - 120) * 0.5
    // = 100. At a page height of 295 its top is at 118.
    showHint(page, { (width - kHintWidth) * 0.5, height * 0.4 }, 0.47);
}

void FuturesMinuteViewController::willRotateToInterfaceOrientation(int orientation, double)
{
    // The status bar follows every turn, also one to portrait, which then ends below.
    ui::Application::Instance().setStatusBarOrientation(orientation);
    if (!landscape::isLandscape(orientation))
        return;
    DataEngine& e = DataEngine::Instance();
    // Remembers the contract at the turn. If the landscape screen pages to another one,
    // viewWillAppear finds the two codes different on return and drops the pages held for the old
    // one.
    e.tmpProductCode = e.productCode;
    // Only the K-line page turns into the landscape K-line chart; the other four lead to the
    // intraday one.
    landscape::showScreen(curPage == 1 ? screens::kFuturesLandscapeKline : screens::kFuturesLandscapeChart);
}
