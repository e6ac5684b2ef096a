/*
 * Runs the screen of an index as three side-by-side pages: the intraday chart with its figures or
 * a contribution list, the candles, and a web news page. loadSelfView builds the views; the other
 * methods show, hide and refill them. Two pieces of state steer the work: curPage, the page on
 * view, and the flags in sDict, which say what counts as shown on the chart page and so what
 * processRefresh requests. The open security is shared through DataEngine. viewWillAppear picks
 * the page, showSelfView then asks for what is missing, and removeSelfView returns to the first
 * page in chart mode.
 */
#include "Market/ViewController/MinuteDPViewController.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Graphics/Image.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/IndexBigView.h"
#include "Market/View/IndexGXListView.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/BroPageExController.h"
#include "Market/ViewController/BrowserSettings.h"
#include "Market/ViewController/ChartRequests.h"
#include "Market/ViewController/ChartWatchStrip.h"
#include "Market/ViewController/IndexGXListViewController.h"
#include "Market/ViewController/InfoMineButtonPlace.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Market/ViewController/LandscapeTurn.h"
#include "Market/ViewController/PageFlipButtons.h"
#include "Market/ViewController/SecurityWalk.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/NavigationController.h"
#include "UI/PageControl.h"
#include "UI/Screen.h"
#include "Util/Gdip.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"

#include <cmath>
#include <tuple>

namespace {

// Heights taken from the application frame, top to bottom (320 × 460: paged area 0-337, dots
// 338-348, button bar 349-376, toolbar 376-416, 44 left for the navigation bar).
constexpr double kDPBelowPages = 123;
// The 123 points below the pages plus the chart's top of 36, so the chart ends with its page: at
// 460 high it runs from 36 for 301 points, down to 337.
constexpr double kDPBelowChart = 159;
constexpr double kDPChartTop = 36;
constexpr double kDPChartWidth = 201;
constexpr double kDPPanelX = 200;  // overlaps the chart by one point
constexpr double kDPInfoBarHeight = 35;
constexpr double kDPDotsFromBottom = 122;
constexpr double kDPDotsHeight = 10;
constexpr double kListTop = 35;
constexpr double kAnalyzeBarHeight = 30;
// 123 below the pages plus the list's top of 35, so the list too ends at the page's lower edge.
constexpr double kBelowList = 158;
// 30 more than the list's value, because this view starts below the 30-point strip, at 65.
constexpr double kBelowBigOrders = 188;
constexpr double kDPHintWidth = 120;
constexpr double kHintHeight = 85;

// The grid menu: two rows on the chart page, one on the others, above the top edge until slid in.
constexpr double kDPMenuTop = -152;
constexpr double kDPMenuHeight = 88;
constexpr double kShortMenuTop = -108;
// Top and height belong together: -152 + 88 and -108 + 44 both put the hidden menu's lower edge at
// -64. Changing one height without its top would move that edge.
constexpr double kShortMenuHeight = 44;

constexpr int kDPPageUpTag = 13;
constexpr int kDPPageDownTag = 14;
constexpr int kDPInfoMineTag = 15;
constexpr int kAnalyzeCaptionTag = 10;
// The two indexes the info bar button can carry; InfoBarClick reads them to choose between
// contributions and chart.
constexpr int kContributionIndex = 8;
constexpr int kQuoteIndex = 1;

// curBtnTag: the page marker of the tab bar the screen never builds.
constexpr int kChartMarker = 1;
constexpr int kAnalysisMarker = 3;
constexpr int kKlineMarker = 20;
constexpr int kNewsMarker = 4;

constexpr int kContributionType = 1;
constexpr int kContributionRows = 30;
constexpr int kBigOrderRows = 17;
constexpr int kNewestTrades = 20;
constexpr int kDPKlineUserInfo = 1;

constexpr int kQuoteScreen = 17;
constexpr int kRelInfoScreen = 16;

// Keys of the shown flags in sDict; keyOf maps a view to its key.
constexpr const char* kMinuteKey = "minuteV";
constexpr const char* kIndexBarKey = "indexBar";
constexpr const char* kBaseInfoKey = "baseInfoV";
constexpr const char* kIndexGXKey = "indexGXV";
constexpr const char* kBigOrderKey = "ddkzV";


// A code for a request: one is open and it fits the request's buffer (a longer one is refused,
// never cut).
bool fitsDPRequest(const std::string& code)
{
    return !code.empty() && SecurityCode::fitsRequest(code);
}

// Gives 0 for a code without a market prefix, so a caller comparing against an upper bound has to
// rule out 0 itself.
int marketNumber(const std::string& code)
{
    const std::string market(SecurityCode::market(code));
    return market.empty() ? 0 : Util::converMarket(market.c_str());
}

} // namespace

MinuteDPViewController::MinuteDPViewController() = default;

MinuteDPViewController::~MinuteDPViewController()
{
    // The pages' views go with their controllers, not after them; the list before its owner.
    if (klineVC)
        klineVC->removeViewFromSuperview();
    if (infoPageView)
        infoPageView->removeViewFromSuperview();
    if (IndexGXListView* list = m_list.get())
        list->removeFromSuperview();
}

// Views are made as unique pointers, and those added to a superview pass to it while a raw pointer
// stays in a member. Those raw pointers are good as long as the view tree stands. ddkzV, indexC
// and the two page controllers stay owned by members.
void MinuteDPViewController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double W = app.width(), H = app.height();

    sDict = { { kMinuteKey, false }, { kIndexBarKey, false }, { kBaseInfoKey, false },
              { kIndexGXKey, false }, { kBigOrderKey, false } };
    auto root = std::make_unique<ui::View>(app);
    mainView = root.get();
    auto pages = makePages({ 0, 0, W, H - kDPBelowPages }, kPageCount);
    auto chart = std::make_unique<MinuteView>(gfx::Rect { 0, kDPChartTop, kDPChartWidth, H - kDPBelowChart }, this);
    minuteView = chart.get();
    bView = minuteView;

    mainView->setBackgroundColor(gfx::Color::black());
    minuteView->attachOperation(this);
    mScrollView->addSubview(std::move(chart));

    indexBarView = addWatchStrip(*mainView);

    baseInfoV = mScrollView->addSubview(
        std::make_unique<BaseInfoView>(gfx::Rect { kDPPanelX, kDPChartTop, W - kDPPanelX, H - kDPBelowChart }, this));
    bView2 = baseInfoV;

    auto infoBar = std::make_unique<MinuteInfoBar>(gfx::Rect { 0, 0, W, kDPInfoBarHeight }, this);
    // The button names the mode it leads to, not the one on view: over the chart it offers the
    // contributions.
    infoBar->setBtnTitle("贡献", kContributionIndex);
    infoBar->attach(this);
    minInfoBar = mScrollView->addSubview(std::move(infoBar));

    addBottomToolbar(*mainView);
    addPageDots(*mainView, { 0, H - kDPDotsFromBottom, W, kDPDotsHeight }, kPageCount);

    auto mine = makeInfoMineButton(kDPInfoMineTag, this, [this](ui::Control& s) { infoMinBtnAction(static_cast<ui::Button*>(&s)); });
    infoMineBtn = mScrollView->addSubview(std::move(mine));

    addPageFlipButtons(kDPPageUpTag, kDPPageDownTag);

    // Pages 1 and 2 belong to controllers. Each controller gets its size here before its page is
    // placed in the scroller.
    klineVC = std::make_unique<KlineInScrollViewController>();
    klineVC->setPageHeight(mScrollView->frame().height());
    loadScrollViewWithPage(1);
    infoPageView = std::make_unique<BroPageExController>();
    infoPageView->setCurFrame({ 0, 0, W, mScrollView->frame().height() });
    loadScrollViewWithPage(2);

    // Added before the grid menu, so the menu slides in over the pages and not beneath them.
    mainView->addSubview(std::move(pages));

    auto menu = std::make_unique<CustomMenuView>(gfx::Rect { 0, kDPMenuTop, W, kDPMenuHeight }, this);
    // A starting grid; reloadMenuItem sets rows, columns and items anew for the page shown.
    menu->setRowNum(2);
    menu->setColNum(4);
    menu->attach(this);
    customMenuV = mainView->addSubview(std::move(menu));

    setView(std::move(root));

    // The analysis mode's views wait hidden in the scroller, over everything of the chart page.
    auto analyzeBar = std::make_unique<ui::View>(gfx::Rect { 0, kListTop, W, kAnalyzeBarHeight });
    analyzeBar->setTag(0);
    analyzeBar->setHidden(true);
    // An empty strip over the list's header: the header's sort taps go through it.
    analyzeBar->setUserInteractionEnabled(false);
    titleC->setTitleText("分时");
    // Made before the list, which takes it as its owner and as its operation target. It must
    // outlive the list, which is why the destructor removes the list first.
    indexC = std::make_unique<IndexGXListViewController>();
    auto list = ScrollTableListViewBase::create<IndexGXListView>(gfx::Rect { 0, kListTop, W, H - kBelowList }, indexC.get());
    list->setTag(1);
    list->attachOperation(indexC.get());
    list->setHidden(true);
    indexGXV = mScrollView->addSubview(std::move(list));
    m_list = indexGXV;
    bView3 = indexGXV;
    // Added after the list, since both start at 35 and the strip has to lie on top.
    dpAnalyzeBar = mScrollView->addSubview(std::move(analyzeBar));
    ddkzV = std::make_unique<IndexBigView>(gfx::Rect { 0, kListTop + kAnalyzeBarHeight, W, H - kBelowBigOrders }, this);
    ddkzV->setTag(2);
    auto hint = std::make_unique<ui::ImageView>(gfx::Image::named("VtoHViewImage.png"));
    hint->setBackgroundColor(gfx::Color::clear());
    hint->setHidden(true);
    tagImageView = mScrollView->addSubview(std::move(hint));
    showNavRightBtn();
    // Until here the flags are all false; this brings them in line with the visible chart and the
    // hidden list.
    setChartMode(true);
}

// ---- appearance and leaving ----

void MinuteDPViewController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    // Device turns are not reported from here until showSelfView switches the notifications on
    // again, once the page has been chosen.
    ui::Application::Instance().endGeneratingDeviceOrientationNotifications();
    DataEngine& e = DataEngine::Instance();
    showWatchButtons(DataEngine::Instance().stk_code);
    klineVC->setInfoBarContents();
    const int market = marketNumber(e.stk_code);
    // The contributions are offered for a security of type 0 on market 1 or 2. A code without a
    // prefix counts as market 0 and hides the button.
    minInfoBar->setBtnHidden(!(e.stk_type == 0 && (market == 1 || market == 2)));
    minInfoBar->setNeedsDisplay();
    showTitle();
    // stk_tmpCode is the code the pages were last used for. If another security was opened since,
    // the page about to show drops its old data; with the same code the drawing is kept.
    if (e.stk_tmpCode != e.stk_code) {
        if (e.nMinViewPageNumber == 0) {
            klineVC->reset();
        } else if (e.nMinViewPageNumber == 1) {
            minuteView->clearViewData();
            minuteView->reset();
            baseInfoV->clearViewData();
        }
        e.stk_tmpCode = e.stk_code;
    }
    showOwnContributionsOnly();
    // A stored page outside 0 to kPageCount - 1, such as -1, falls back to the chart page instead
    // of scrolling past the content.
    const int page = e.nMinViewPageNumber >= 0 && e.nMinViewPageNumber < kPageCount ? e.nMinViewPageNumber : 0;
    switchPage(page, false);
    // switchPage leaves the dots alone, so they are set here.
    pageControl->setCurrentPage(page);
}

void MinuteDPViewController::showSelfView()
{
    // As the stock screen: the intraday page shown again loads the broker's day when none is held.
    DataEngine& e = DataEngine::Instance();
    // A day is asked for only if the security's record is held while its day is neither held nor
    // on its way. Otherwise just the missing contributions are requested.
    if (curPage == 0 && e.securitystaticlist && !holdsBrokersDay(e, DaySeries::Minutes) && !dayOnItsWayTickHandled(e))
        processRefresh(false);  // the contributions on view asked with the day
    else if (contributionsMissing())
        askContributions();
    showTagImageView(curPage);
    if (ui::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    if (menuIconView)
        menuIconView->setHidden(false);
    // The flags follow what lies on the chart page.
    setChartMode(dpAnalyzeBar->isHidden() || indexGXV->isHidden());
    ui::Application::Instance().beginGeneratingDeviceOrientationNotifications();
}

void MinuteDPViewController::removeSelfView()
{
    // Without a scroller the screen was not loaded, and the views used below, built along with it,
    // do not exist either.
    if (!mScrollView)
        return;
    dpAnalyzeBar->setHidden(true);
    indexGXV->setHidden(true);
    removeMenuView();
    // Has to come before reCalcPageFlipBtnPos below, which does nothing while the chart's flag is
    // off.
    setChartMode(true);
    minInfoBar->clearViewData();
    minInfoBar->setBtnTitle("贡献", kContributionIndex);
    titleC->setTitleText("");
    curPage = 0;
    curBtnTag = kChartMarker;
    mScrollView->setContentOffset({ 0, 0 }, false);
    klineVC->reset();
    infoPageView->reset();
    reCalcPageFlipBtnPos();
    // viewWillAppear takes its page from this number, so the next opening starts on the chart
    // unless another screen sets it.
    DataEngine::Instance().nMinViewPageNumber = 0;
    DataEngine::Instance().isGetTitleFromStaicData = false;
}

// Changes flags alone; callers hide or show the list and its strip themselves. The chart is never
// hidden for the contributions, as the list is laid over it.
void MinuteDPViewController::setChartMode(bool chart)
{
    sDict[kMinuteKey] = chart;
    sDict[kBaseInfoKey] = chart;
    sDict[kIndexGXKey] = !chart;
    sDict[kBigOrderKey] = false;
    sDict[kIndexBarKey] = true;
}

const char* MinuteDPViewController::keyOf(const ui::View* view) const
{
    // Tested first because a null argument would otherwise match a member that is still null and
    // pass for that view.
    if (!view)
        return nullptr;
    if (view == minuteView)
        return kMinuteKey;
    if (view == IndexView)
        return kIndexBarKey;
    if (view == baseInfoV)
        return kBaseInfoKey;
    if (view == indexGXV)
        return kIndexGXKey;
    if (view == ddkzV.get())
        return kBigOrderKey;
    return nullptr;
}

bool MinuteDPViewController::isViewShow(ui::View* view)
{
    const char* key = keyOf(view);
    // A view without a key counts as not shown.
    return key && shownFlag(key);
}

std::vector<ui::View*> MinuteDPViewController::getShowViews()
{
    std::vector<ui::View*> shown;
    shown.reserve(7);
    // Members not built yet are null and are skipped, so the result holds valid pointers only.
    for (ui::View* view : { static_cast<ui::View*>(minuteView), static_cast<ui::View*>(IndexView),
                            static_cast<ui::View*>(baseInfoV), static_cast<ui::View*>(indexGXV),
                            static_cast<ui::View*>(ddkzV.get()) })
        if (view && isViewShow(view))
            shown.push_back(view);
    return shown;
}

void MinuteDPViewController::showTitle()
{
    const DataEngine& e = DataEngine::Instance();
    // A code shorter than its prefix names nothing: no title is made of it.
    if (SecurityCode::withoutMarket(e.stk_code).empty())
        return;
    // An empty title leaves the present one standing.
    if (const std::string title = SecurityWalk::titleText(e.stk_name, e.stk_code); !title.empty())
        titleC->setTitleText(title);
}

void MinuteDPViewController::openScreen(int screen)
{
    ScreenNavigator::current().switchCurView(screen);
}

// ---- refresh ----

void MinuteDPViewController::processRefresh(bool full)
{
    // dayAsk decides whether anything of the day is needed, and the shown flags then decide which
    // requests go out. The argument full asks for the day again even where parts are held; dayAsk
    // may also raise a plain refresh to a full one.
    DataEngine& e = DataEngine::Instance();
    const SecurityStatic* record = e.securitystaticlist.get();
    const std::string code = e.stk_code;
    const DayAsk ask = dayAsk(e, DaySeries::Minutes, code, full);
    if (ask == DayAsk::Nothing) {
        // Nothing more of the day, but contributions on view the list holds none of (their
        // answer lost) would stay empty until the next full load.
        if (contributionsMissing())
            askContributions();
        return;
    }
    // Minutes none held nor asked (a quote of a new connection dropped them) are the day asked
    // whole with all it shows, as a fresh screen asks: a break told for where they are asked is
    // answered by them.
    full = ask == DayAsk::Afresh || (ask == DayAsk::Day && !e.stk_minute);
    const bool chart = isViewShow(minuteView);
    const bool figures = isViewShow(baseInfoV);
    const bool contribution = isViewShow(indexGXV);
    const bool bigOrders = isViewShow(ddkzV.get());
    // Checked before the pack is opened: no return lies between beginGroupPack and endGroupPack,
    // so an opened pack is closed again.
    if (!fitsDPRequest(code))
        return;
    // Points into the local copy, which stays valid to the end even if the engine's code is
    // changed meanwhile.
    const char* c = code.c_str();
    // The chart's minutes asked for whole, none being held, is a whole load too.
    if (full || (chart && !e.hasMinuteData()))
        noteWholeAsk();
    e.beginGroupPack();
    // A plain refresh over the contributions, with minutes and record held, takes the short way:
    // the dynamic quote alone here, no minutes below, then the first 30 contribution rows. With
    // the figures on view the up and down counts are asked too, and the static data only if full
    // or if no record is held.
    if (full || figures || !e.stk_minute) {
        if (full || !record)
            e.requestSecuritySData(c);
        e.requestDynamic(c);
        e.requestUpDown(c);
    } else {
        e.requestDynamic(c);
    }
    if (chart)
        requestDayMinutes(e, c, full, true);
    else if (full || (!e.stk_minute && !e.dayAsked()))
        // Under the contributions too: the chart shown again must draw the day of the quote.
        e.requestMinute(c);
    if (contribution)
        e.requestIndexGX(c, kContributionType, 0, kContributionRows);
    if (bigOrders)
        e.requestIndexBigInfo(c, 0, kBigOrderRows);
    // Inside the pack as well, so the index request, when due, travels with the others.
    requestIndexWhenDue(e);
    e.endGroupPack();
}

void MinuteDPViewController::responseUpdate(void* timer)
{
    DataEngine& e = DataEngine::Instance();
    if (!isviewupdate)
        return;
    // On the chart page its own timer is handled first and ends the call; any other tick goes on
    // to the candles' timer.
    if (curPage == 0 && isRefreshDue(timer, e.updatetimer2, e.t2)) {
        processRefresh(false);
        return;
    }
    if (!isRefreshDue(timer, e.updatetimer3, e.t3))
        return;
    const int cycle = klineVC->getKlineCycle();
    // Minute bars move all day, so they refresh whatever page shows.
    const KLinePeriod* period = findKLinePeriod(cycle);
    // A cycle findKLinePeriod does not know gives null and is then refreshed just while the candle
    // page shows.
    if ((period && period->refreshedOffPage) || curPage == 1)
        klineVC->processRefresh(false);
}

// The flip buttons are placed by the number of minutes held, so new minutes can move them; the
// information button follows the chart too.
void MinuteDPViewController::responseMinute(int32_t)
{
    reCalcPageFlipBtnPos();
    reCalcMineBtnPos();
}

void MinuteDPViewController::didBecomeActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    base::log::system("didBecomeActive MinuteDPViewCtrler");
    saveCurDistance();
    if (curPage == 0) {
        // Asked whole, since what was held when the app was left may have gaps by now.
        processRefresh(true);
    } else if (curPage == 1) {
        klineVC->setMinuteViewUserInteractionEnabled(false);
        klineVC->processRefresh(true);
    }
}

void MinuteDPViewController::willResignActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    base::log::system("willResignActive MinuteDPViewCtrler");
    if (curPage == 0) {
        minuteView->hideCursor(nullptr);
        minuteView->setUserInteractionEnabled(false);
    } else if (curPage == 1) {
        klineVC->setMinuteViewUserInteractionEnabled(false);
    }
}

// ---- buttons ----

void MinuteDPViewController::btnAction(ui::Button* sender)
{
    if (!sender)
        return;
    base::log::system("btn.tag:%d", sender->tag());
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.stk_code;
    switch (sender->tag()) {
    case ChartWatchStrip::kAddTag:
        if (fitsDPRequest(code))
            e.addSelfSelStock(code.c_str());
        break;
    case ChartWatchStrip::kDelTag:
        if (fitsDPRequest(code))
            e.delSelfSelStock(code.c_str());
        break;
    case ChartWatchStrip::kRefreshTag:
        if (curPage == 0) {
            // The queue is cleared before the new requests are made, so that clearing cannot touch
            // them.
            e.clearRequestQueue(1);
            // A complete day is asked for again whole: the button never asks nothing.
            processRefresh(e.heldDayComplete());
            saveCurDistance();
        } else if (curPage == 1) {
            e.clearRequestQueue(1);
            klineVC->processRefresh(false);
            saveCurDistance();
        } else if (curPage == 2) {
            infoPageView->reloadCurPage();
        }
        break;
    default:
        break;
    }
}

void MinuteDPViewController::InfoBarClick(ui::Button* sender, int buttonIndex, int)
{
    // Taps from senders with another tag are not mode changes and are left alone.
    if (!sender || sender->tag() != 0)
        return;
    if (buttonIndex == kContributionIndex) {
        // From now on the button offers the way back to the quote.
        minInfoBar->setBtnTitle("盘口", kQuoteIndex);
        showOwnContributionsOnly();
        askContributions();
        // Chosen again, the list is asked from its first row: it shows from there.
        indexGXV->startAfresh();
        indexGXV->setHidden(false);
        dpAnalyzeBar->setHidden(false);
        // List first and strip second: the last one brought forward ends on top, and the strip
        // must cover the list's header.
        mScrollView->bringSubviewToFront(indexGXV);
        mScrollView->bringSubviewToFront(dpAnalyzeBar);
        setChartMode(false);
        setSelectDPAnalyzeBarItem(1);
    } else if (buttonIndex == kQuoteIndex) {
        minInfoBar->setBtnTitle("贡献", kContributionIndex);
        setChartMode(true);
        dpAnalyzeBar->setHidden(true);
        indexGXV->setHidden(true);
    } else {
        // An unknown index changes nothing, so the buttons need no new place.
        return;
    }
    // Takes effect on the way back to the chart; in contribution mode both methods return at once
    // because the chart's flag is off.
    reCalcPageFlipBtnPos();
    reCalcMineBtnPos();
}

void MinuteDPViewController::askContributions()
{
    const std::string code = DataEngine::Instance().stk_code;
    const int market = marketNumber(code);
    // The test for an empty market is needed beside the number: a code without a prefix gives 0,
    // which would pass as <= 2.
    if (fitsDPRequest(code) && !SecurityCode::market(code).empty() && market <= 2)
        DataEngine::Instance().requestIndexGX(code.c_str(), kContributionType, 0, kContributionRows);
}

void MinuteDPViewController::showOwnContributionsOnly()
{
    // Another index's rows are never shown under this one's title: none until its own answer.
    if (!indexGXV->holdsAnswerFor(DataEngine::Instance().stk_code))
        indexGXV->clearViewData();
}

// True while the list is on view without an answer for the open code. showSelfView, processRefresh
// and pageAction use it to ask again, so a lost answer does not leave the list empty.
bool MinuteDPViewController::contributionsMissing()
{
    return curPage == 0 && isViewShow(indexGXV) && !indexGXV->holdsAnswerFor(DataEngine::Instance().stk_code);
}

void MinuteDPViewController::setSelectDPAnalyzeBarItem(int tag)
{
    if (tag == kAnalysisMarker)
        return;
    // The cast passes over subviews that are not buttons, and the caption keeps its colour.
    for (ui::View* view : dpAnalyzeBar->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(view); button && button->tag() != kAnalyzeCaptionTag)
            button->setTitleColor(button->tag() == tag ? gfx::Color::whiteColor() : gfx::Color::gray());
}

void MinuteDPViewController::infoMinBtnAction(ui::Button*)
{
    const DataEngine& e = DataEngine::Instance();
    if (!e.list_infoMine || e.stk_code.empty())
        return;
    const std::optional<std::string> path = e.nF10InfoIndex == 1
        ? SecurityCode::stockPath("/wap/news/stock/", e.stk_code, "/index_gaoduan.html")
        : SecurityCode::stockPath("/wap/html/1/stock/", e.stk_code, "/news/tide.html");
    // stockPath may give no path for a code; then no page is opened.
    if (path)
        ScreenNavigator::current().openNewsPage(*path, "信息浏览", true);
}

void MinuteDPViewController::pageAction(ui::Button* sender)
{
    if (!sender)
        return;
    // The walk as this screen takes it: also while busy, an unchanged row reloaded, the ex-rights
    // mode kept, the page memory's code moved along; an index stays here, other securities of the
    // sector, watch and history lists leave for their screens.
    SecurityWalk::Member member;
    member.whileBusy = true;
    member.reloadUnchanged = true;
    member.resetsExRights = false;
    member.writesTmpCode = true;
    member.indexScreen = SecurityWalk::kStay;
    member.otherScreen = screens::kStock;
    const std::optional<SecurityWalk::Step> step = SecurityWalk::step(sender->tag(), member);
    // No step means there is no neighbour to go to, and the screen stays as it is.
    if (!step)
        return;
    DataEngine& e = DataEngine::Instance();
    // A reference into step, which lives to the end of the method and so covers both branches.
    const SecurityWalk::Row& row = step->row;
    // The next security belongs to another screen: its data is requested in one pack, futures and
    // stocks by different batches, and then this screen is left.
    if (step->screen != SecurityWalk::kStay) {
        e.clearRequestQueue(1);
        e.beginGroupPack();
        if (row.infoMine)
            e.requestInfoMinTime(row.code.c_str(), e.infoMineTime);
        if (SecurityWalk::isFutures(row.type))
            SecurityWalk::addFuturesBatch(row, true);
        else
            SecurityWalk::addStockBatch(row.code, true, true);
        e.endGroupPack();
        SecurityWalk::leaveFor(step->screen);
    } else {
        // The index changes while the screen stays, so everything drawn for the old one is emptied
        // before the new requests go out. Otherwise its chart, news and title would stand under
        // the new code until the answers came.
        klineVC->reset();
        infoPageView->reset();
        titleC->setTitleText("");
        infoMineBtn->setHidden(true);
        minInfoBar->clearViewData();
        if (isViewShow(minuteView)) {
            minuteView->clearViewData();
            minuteView->reset();
        }
        if (isViewShow(baseInfoV))
            baseInfoV->clearViewData();
        // Compares the list with the engine's stk_code, so rows already belonging to that code
        // survive.
        showOwnContributionsOnly();
        e.clearRequestQueue(1);
        e.beginGroupPack();
        SecurityWalk::addIndexBatch(row.code);
        // Asked between begin and end, so the contributions go in the same pack as the index
        // batch.
        if (contributionsMissing())
            askContributions();
        e.endGroupPack();
        saveCurDistance();
    }
    // Both read the engine's current code, so they come after either branch.
    showTitle();
    showWatchButtons(DataEngine::Instance().stk_code);
}

// ---- pages ----

void MinuteDPViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    const int page = pageAt(scrollView);
    if (page < 0 || page >= kPageCount)
        return;
    DataEngine& e = DataEngine::Instance();
    // On arrival at a new page its number is stored for viewWillAppear and its data refreshed.
    // Settling back on the same page asks for nothing.
    if (page == 0 && curPage != 0) {
        curBtnTag = isViewShow(minuteView) ? kChartMarker : kAnalysisMarker;
        e.nMinViewPageNumber = 0;
        processRefresh(false);
        showTagImageView(0);
    } else if (page == 1 && curPage != 1) {
        curBtnTag = kKlineMarker;
        e.nMinViewPageNumber = 1;
        klineVC->processRefresh(false);
        showTagImageView(1);
    } else if (page == 2 && curPage != 2) {
        curBtnTag = kNewsMarker;
        e.nMinViewPageNumber = 2;
        loadInfoPage();
    }
    if (page == curPage)
        return;
    curPage = page;
    reloadMenuItem(page);
    reloadTabBarStatus(page);
    pageControl->setCurrentPage(page);
}

// Moves the scroller without asking for data or storing the page number; that is left to the
// caller. Page 2 at a width of 320 lies at offset 640.
void MinuteDPViewController::switchPage(int page, bool animate)
{
    curPage = page;
    mScrollView->setContentOffset({ page * mScrollView->frame().width(), 0 }, animate);
    reloadMenuItem(page);
    reloadTabBarStatus(page);
}

// Page 0 has no controller: its views lie directly in the scroller.
ui::ViewController* MinuteDPViewController::pageController(int page) const
{
    switch (page) {
    case 1: return klineVC.get();
    case 2: return infoPageView.get();
    default: return nullptr;
    }
}

void MinuteDPViewController::loadScrollViewWithPage(int page)
{
    placePage(pageController(page), page);
}

void MinuteDPViewController::loadInfoPage()
{
    const char* path = DataEngine::Instance().nF10InfoIndex == 1 ? "/wap/news/news/gaoduan/index.html" : "/wap/html/1/market/index.html";
    infoPageView->loadUrl(BrowserSettings::Instance().newsAddress(path));
    reloadMenuItem(2);
    reloadTabBarStatus(2);
}

// ---- grid menu ----

void MinuteDPViewController::reloadMenuItem(int page)
{
    if (!customMenuV)
        return;
    // Setting the frame below also returns the menu to its hidden top, so an open menu closes when
    // the page changes.
    const double width = customMenuV->frame().width();
    if (page == 0) {
        customMenuV->setFrame({ 0, kDPMenuTop, width, kDPMenuHeight });
        customMenuV->setRowNum(2);
        customMenuV->setColNum(3);
        // The order is binding: menuItemClick acts on item numbers, with "大盘报价" as 0 and "实时解盘" as
        // 4. Five items leave one of the 2 × 3 cells empty.
        customMenuV->setMenuItemsArray({ "大盘报价", "指数贡献", "专家直播", "加入自选", "实时解盘" });
    } else {
        customMenuV->setFrame({ 0, kShortMenuTop, width, kShortMenuHeight });
        customMenuV->setRowNum(1);
        customMenuV->setColNum(2);
        customMenuV->setMenuItemsArray({ "实时解盘", "加入自选" });
    }
    if (menuIconView)
        menuIconView->setHidden(false);
    customMenuV->setNeedsDisplay();
}

void MinuteDPViewController::menuItemClick(ui::Button* button)
{
    if (!isviewupdate || !button) {
        removeMenuView();
        return;
    }
    DataEngine& e = DataEngine::Instance();
    const int page = pageAt(*mScrollView);
    if (!e.stk_code.empty()) {
        savecode = e.stk_code;
        savename = e.stk_name;
    }
    // The last code the menu saw stands in once the open one is gone.
    const std::string code = !e.stk_code.empty() ? e.stk_code : savecode;
    const bool known = fitsDPRequest(code);
    const char* c = code.c_str();
    const int item = button->tag();
    // The short menu numbers its two items afresh: 0 is "实时解盘" and 1 is "加入自选", whereas 1 on the
    // chart page means the contributions. The page therefore has to be settled before the item is
    // read.
    if (page != 0) {
        if (item == 0) {
            if (known)
                e.requestStockRelInfo(c, 0, 0);
            openScreen(kRelInfoScreen);
        } else if (item == 1 && known) {
            e.addSelfSelStock(c);
        }
        removeMenuView();
        return;
    }
    switch (item) {
    case 0:
        if (known) {
            // A pack is opened only when more than the trades is to be asked. With record and
            // quote held and a type other than 0, the trade request goes out alone.
            const bool group = !e.securitystaticlist || !e.stk_dynamic || e.stk_type == 0;
            if (group)
                e.beginGroupPack();
            if (!e.securitystaticlist)
                e.requestSecuritySData(c);
            if (e.stk_type == 0)
                e.requestUpDown(c);
            if (!e.stk_dynamic)
                e.requestDynamic(c);
            e.requestIncrementalMinTrade(c, -1, -kNewestTrades);
            if (group)
                e.endGroupPack();
        }
        // Opened even without a usable code; then nothing is requested first.
        openScreen(kQuoteScreen);
        break;
    case 1:
        if (known) {
            e.requestIndexGX(c, kContributionType, 0, kContributionRows);
            openScreen(screens::kIndexContribution);
            // Looked up after the switch. The cast gives null if that number holds another kind of
            // screen, and title and list are then left alone.
            if (auto* list = dynamic_cast<IndexGXListViewController*>(ScreenNavigator::current().screenAt(screens::kIndexContribution))) {
                // The saved name belongs to the saved code, so the title still fits once the
                // engine's own code is gone.
                list->titleC->setTitleText(savename);
                if (list->listView)
                    list->listView->startAfresh();
            }
        }
        break;
    case 2:
        ScreenNavigator::current().openNewsPage("/wap/html/1/market/zbxw/1.html", "专家直播", true);
        break;
    case 3:
        if (known)
            e.addSelfSelStock(c);
        break;
    case 4:
        if (known) {
            e.requestStockRelInfo(c, 0, 0);
            openScreen(kRelInfoScreen);
        }
        break;
    default:
        break;
    }
    removeMenuView();
}

// ---- buttons over the chart ----

void MinuteDPViewController::reCalcPageFlipBtnPos()
{
    const DataEngine& e = DataEngine::Instance();
    // Besides the mode, the minutes must exist, because their count is read below.
    if (!isViewShow(minuteView) || !e.stk_minute)
        return;
    pageUp->setHidden(false);
    pageDown->setHidden(false);
    placePageFlipButtons(*pageUp, *pageDown, minuteView->frame(), int(e.stk_minute->mins.size()),
                         Util::getMinLen(marketNumber(e.stk_code)));
}

void MinuteDPViewController::reCalcMineBtnPos()
{
    if (!isViewShow(minuteView))
        return;
    kInfoMinePlace.place(*infoMineBtn, minuteView->reCalcInfoMineBtnPos(minuteView->rtMin), minuteView->rtMin);
}

// ---- rotation ----

void MinuteDPViewController::showTagImageView(int page)
{
    DataEngine& e = DataEngine::Instance();
    // Each hint is shown once: its flag is cleared as it appears, and with both used up there is
    // nothing left to do.
    if (!e.isMinShowTag && !e.isKlineShowTag)
        return;
    tagImageView->setHidden(true);
    const double pagesHeight = mScrollView->frame().height();
    if (page == 0 && e.isMinShowTag) {
        e.isMinShowTag = false;
        // The hint's right edge meets the chart's inner width. With pages 337 high its top is 0.44
        // × 337, about 148.
        tagImageView->setFrame({ minuteView->rtMin.width() - kDPHintWidth, 0.44 * pagesHeight, kDPHintWidth, kHintHeight });
    } else if (page == 1 && e.isKlineShowTag) {
        e.isKlineShowTag = false;
        tagImageView->setFrame({ klineHintX(), 0.55 * pagesHeight, kDPHintWidth, kHintHeight });
    } else {
        return;
    }
    tagImageView->setHidden(false);
    mScrollView->bringSubviewToFront(tagImageView);
    // Replaces the timer of an earlier hint, which removeTagImageView then no longer recognises.
    removeTagTimer = base::RunLoop::main().scheduleTimer(kHintSeconds, false,
                                                         [this](base::Timer& timer) { removeTagImageView(&timer); });
}

void MinuteDPViewController::removeTagImageView(base::Timer* timer)
{
    // Only the latest timer may hide the hint; an older one firing late would cut the newer hint
    // short.
    if (timer == removeTagTimer.get())
        tagImageView->setHidden(true);
}

void MinuteDPViewController::willRotateToInterfaceOrientation(int orientation, double)
{
    ui::Application::Instance().setStatusBarOrientation(orientation);
    if (!landscape::isLandscape(orientation))
        return;
    DataEngine& e = DataEngine::Instance();
    // Marks the present code as the one drawn, so that viewWillAppear finds no change on the way
    // back and keeps the data, unless another security was opened meanwhile.
    e.stk_tmpCode = e.stk_code;
    // The candle page turns into the landscape candles; the chart and the news page both turn into
    // the landscape chart.
    if (curPage == 1)
        landscape::showScreen(screens::kLandscapeKline, kDPKlineUserInfo);
    else
        landscape::showScreen(screens::kLandscapeChart);
}
