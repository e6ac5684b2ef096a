/*
 * Runs the portrait stock screen: three pages side by side (intraday chart with quote panels,
 * K-line, attention lists) and a Level-2 mode laid over the first. Page changes go through
 * enterPage, which refreshes the page and records its number in the shared DataEngine, where
 * viewWillAppear finds it again. The table sDict says which views count as shown; getShowViews,
 * isViewShow and the button placing depend on it, so code that swaps views must update it too.
 * Level-2 views not in use are parked with an owner and moved into the paged area on demand.
 * removeSelfView brings all this back to the starting state.
 */
#include "Market/ViewController/MinuteViewController.h"

#include "Core/Log.h"
#include "Graphics/Context.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/CustomTabView.h"
#include "Market/CustomClasses/CustomView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/WTCustomMenuView.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/BuySellDetailView.h"
#include "Market/View/BuySellView.h"
#include "Market/View/F10SettingsAlertTipView.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "Market/View/Level2ScatterView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "Market/ViewController/ChartRequests.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/ViewController/ChartTradePopup.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Market/ViewController/L2BuySellViewController.h"
#include "Market/ViewController/LandscapeTurn.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "Market/ViewController/PageFlipButtons.h"
#include "Market/ViewController/SecurityWalk.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/PageControl.h"
#include "UI/Screen.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"

#include <cmath>
#include <tuple>

// Index of the panel the next tap on the panel area brings up: 0 book, 1 figures, 2 ticks. It
// starts at 1 because the book is already in front. Being static it outlives the screen, so the
// constructor and removeSelfView set it back.
int MinuteViewController::touchCnt = 1;

namespace {

// Offsets from the application frame (320 × 460: pages 0-339, dots 339-349, strip 349-376,
// toolbar 376-416 with the trade pop-up behind it).
constexpr double kMinuteBelowPages = 121;
constexpr double kMinuteChartTop = 36;
constexpr double kMinuteChartWidth = 196;
constexpr double kMinuteBelowChart = 157;
// One point left of the chart's right edge at 196, so the two frames overlap by a point; 195 + 125
// ends at the 320-point screen edge.
constexpr double kMinutePanelX = 195;
constexpr double kPanelWidth = 125;
constexpr double kMinuteInfoBarHeight = 35;
constexpr double kMinuteDotsFromBottom = 121;
constexpr double kMinuteDotsHeight = 10;
// The menu waits out of sight: −152 + 88 leaves its lower edge 64 points above the top.
// removeSelfView works out the same position from the menu's height.
constexpr double kMinuteMenuTop = -152;
constexpr double kMinuteMenuHeight = 88;
// Where the Level-2 bar ends: 36 + 30. Changing the bar's top or height means changing this too.
constexpr double kLevel2Top = 66;
constexpr double kLevel2BarTop = 36;
constexpr double kLevel2BarHeight = 30;
constexpr int kLevel2ItemWidth = 86;
// The order-size page ends at the page's bottom like the other two, not a point past it.
constexpr double kBelowLevel2[3] = { 187, 187, 188 };
constexpr double kMinuteHintWidth = 120;
constexpr int kMinuteTitleWidth = 70;

constexpr int kMinutePageUpTag = 13;
constexpr int kMinutePageDownTag = 14;
constexpr int kMinuteInfoMineTag = 15;
constexpr int kPanelAreaTag = 9;
constexpr int kLevel2BarTag = 4;
// Already negative, to be passed as it is: the call takes a negative count for the newest trades.
constexpr int kTicksAsked = -14;
constexpr int kScatterRows = 16;

constexpr const char* kMinuteMinuteKey = "minuteV";
constexpr const char* kBookKey = "buySellV";
constexpr const char* kMinuteFiguresKey = "baseInfoV";
constexpr const char* kTicksKey = "buySellDeV";
constexpr const char* kLevel2BookKey = "l2BuySellCV";
constexpr const char* kScatterKey = "ddkzV";
constexpr const char* kCapitalKey = "l2CV";
// The order is a contract: entry i belongs to view i in showPanel, to the tab with tag i + 1 and
// to the touchCnt value i.
constexpr const char* kPanelKeys[3] = { kBookKey, kMinuteFiguresKey, kTicksKey };
// Same order as the items of the Level-2 bar and the cases of level2Page.
constexpr const char* kLevel2Keys[3] = { kLevel2BookKey, kScatterKey, kCapitalKey };

} // namespace

void MinContainerView::drawRect(const gfx::Rect& rect)
{
    (void)rect;
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    const gfx::Rect b = bounds();
    Gdip::drawRect(context, { b.x(), b.y() + 1, b.width() - 1, b.height() - 1 }, ColorConstant::Instance().getColorWith("clrBorder"));
}

// This view lies clear over the panels and takes their taps. The operation hears of the tap even
// when the touch list is empty; it then gets a null view as second argument.
void MinContainerView::touchesEnded(const ui::Touches& touches, const ui::Event& event)
{
    if (m_operation)
        m_operation->onClicked(this, touches.empty() ? nullptr : touches.front()->view());
    ViewBase::touchesEnded(touches, event);
}

MinuteViewController::MinuteViewController()
{
    touchCnt = 1;
}

MinuteViewController::~MinuteViewController()
{
    // The pages' views go with their controllers, not after them.
    for (ui::ViewController* page : { static_cast<ui::ViewController*>(klineVC.get()), static_cast<ui::ViewController*>(stockAttenVC.get()),
                                      static_cast<ui::ViewController*>(l2BuySellC.get()), static_cast<ui::ViewController*>(l2C.get()) })
        if (page)
            page->removeViewFromSuperview();
}

void MinuteViewController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double W = app.width(), H = app.height();
    const double F = Util::GetSysFontHeight();

    // Must agree with what is built below: the chart is on view and the book is the last panel
    // added, so it lies in front.
    sDict = { { kMinuteMinuteKey, true }, { kBookKey, true }, { kMinuteFiguresKey, false }, { kTicksKey, false },
              { kLevel2BookKey, false }, { kScatterKey, false }, { kCapitalKey, false } };

    auto root = std::make_unique<ui::View>(app);
    mainView = root.get();
    mainView->setBackgroundColor(gfx::Color::black());
    titleC->setTitleText("分时");
    setTitle("分时");

    auto pages = makePages({ 0, 0, W, H - kMinuteBelowPages }, kPageCount);
    mScrollView->setScrollsToTop(false);

    minuteView = mScrollView->addSubview(std::make_unique<MinuteView>(gfx::Rect { 0, kMinuteChartTop, kMinuteChartWidth, H - kMinuteBelowChart }, this));
    minuteView->attachOperation(this);
    bView = minuteView;

    addWatchStrip(*mainView);

    auto infoBar = std::make_unique<MinuteInfoBar>(gfx::Rect { 0, 0, W, kMinuteInfoBarHeight }, this);
    infoBar->setBtnTitle("资讯", kNewsIndex);
    infoBar->setBtn2Title("Level2", kLevel2OnIndex);
    infoBar->attach(this);
    minInfoBar = mScrollView->addSubview(std::move(infoBar));

    // The tabs take the first F points beside the chart, so the panels start F lower and are F
    // shorter. The lower edge stays level with the chart's, at 36 + 460 − 157 = 339 on a 460-point
    // frame.
    const gfx::Rect panelArea { kMinutePanelX, F + kMinuteChartTop, kPanelWidth, H - kMinuteBelowChart - F };
    const gfx::Rect panel { 0, 0, kPanelWidth, panelArea.height() };
    rightTabView = mScrollView->addSubview(std::make_unique<CustomView>(panelArea));
    rightTabView->setTag(kPanelAreaTag);
    baseInfoV = rightTabView->addSubview(std::make_unique<BaseInfoView>(panel, this));
    baseInfoV->setTag(12);
    buySellDeV = rightTabView->addSubview(std::make_unique<BuySellDetailView>(panel, this));
    buySellDeV->setTag(11);
    // Added last so that it covers the other two panels, which have the same frame. This fits the
    // starting flags and touchCnt at 1.
    buySellV = rightTabView->addSubview(std::make_unique<BuySellView>(panel, this));
    buySellV->setTag(10);

    // Added after the panel area with the same frame, so that it lies above the panels and
    // receives the taps that onClicked turns into a panel change.
    rightView = mScrollView->addSubview(std::make_unique<MinContainerView>(panelArea, this));
    rightView->setTag(0);
    rightView->setBackgroundColor(gfx::Color::clear());
    rightView->attachOperation(this);

    customTabView = mScrollView->addSubview(std::make_unique<CustomTabView>(gfx::Rect { kMinutePanelX, kMinuteChartTop, kPanelWidth, F }));
    const gfx::Color* white = ColorConstant::Instance().getColorWith("clrWhiteText");
    // One pass makes the three tabs; field points at the member that keeps the button. The tags
    // run from 1, and tabPageAction takes one off to get the panel index.
    for (auto [field, title, frame, tag] : { std::tuple { &panBtn, "盘", gfx::Rect { 2, 3, 40, F - 3 }, 1 },
                                             std::tuple { &xiangBtn, "详", gfx::Rect { 40, 3, 35, F - 3 }, 2 },
                                             std::tuple { &mingBtn, "明", gfx::Rect { 75, 3, 35, F - 3 }, 3 } }) {
        auto tab = ui::Button::create(ui::ButtonType::Custom, frame);
        tab->setTitle(title);
        tab->setTitleColor(white ? *white : gfx::Color::whiteColor());
        tab->setFont(gfx::Font::systemFont(14));
        tab->setTag(tag);
        tab->addTarget(this, [this](ui::Control& s) { tabPageAction(static_cast<ui::Button*>(&s)); }, ui::ControlEventTouchUpInside);
        *field = customTabView->addSubview(std::move(tab));
    }

    addPageDots(*mainView, { 0, H - kMinuteDotsFromBottom, W, kMinuteDotsHeight }, kPageCount);
    infoMineBtn = mScrollView->addSubview(
        makeInfoMineButton(kMinuteInfoMineTag, this, [this](ui::Control& s) { infoMinBtnAction(static_cast<ui::Button*>(&s)); }));
    addPageFlipButtons(kMinutePageUpTag, kMinutePageDownTag);

    // The controller has to exist before its page is placed, because loadScrollViewWithPage looks
    // it up by page number.
    klineVC = std::make_unique<KlineInScrollViewController>();
    loadScrollViewWithPage(1);
    stockAttenVC = std::make_unique<StockAttentionViewController>();
    loadScrollViewWithPage(2);
    mainView->addSubview(std::move(pages));

    auto menu = std::make_unique<CustomMenuView>(gfx::Rect { 0, kMinuteMenuTop, W, kMinuteMenuHeight }, this);
    menu->setRowNum(2);
    menu->setColNum(4);
    menu->attach(this);
    customMenuV = mainView->addSubview(std::move(menu));

    l2BuySellC = std::make_unique<L2BuySellViewController>();
    l2BuySellC->view()->setFrame({ 0, kLevel2Top, W, H - kBelowLevel2[0] });
    l2BuySellC->view()->setTag(1);
    auto scatter = std::make_unique<Level2ScatterView>(gfx::Rect { 0, kLevel2Top, W, H - kBelowLevel2[1] }, this);
    scatter->setTag(2);
    // The plain pointer stays valid in both states: the scatter view is owned either by
    // m_parkedScatter or, once placed, by the paged area.
    ddkzView = scatter.get();
    m_parkedScatter = std::move(scatter);
    l2C = std::make_unique<Level2MinViewController>();
    l2C->view()->setFrame({ 0, kLevel2Top, W, H - kBelowLevel2[2] });
    l2C->view()->setTag(3);

    auto bar = std::make_unique<ChartScrollBar>(gfx::Rect { 0, kLevel2BarTop, W, kLevel2BarHeight }, this);
    bar->setBtn1Hidden(true);
    bar->setBtn2Hidden(true);
    bar->setPageBtnHidden(true);
    bar->setItemWidthInBar(kLevel2ItemWidth);
    bar->setScrollBarItems({ "Level2十档", "大单监控", "资金流向" });
    bar->setTag(kLevel2BarTag);
    bar->attach(this);
    bar->layoutStrip();
    // Kept like the scatter view: this pointer finds the bar whether it is parked or placed, and
    // its superview tells which.
    singleStkAnalyzeBar = bar.get();
    m_parkedBar = std::move(bar);

    makeHint();

    showNavRightBtn();

    // Comes before the toolbar, so that the toolbar added next covers the pop-up.
    wtcustommenu = mainView->addSubview(ChartTradePopup::make(this, this));

    addBottomToolbar(*mainView);

    alertF10Tip = std::make_unique<F10SettingsAlertTipView>();
    setView(std::move(root));
}

// ---- the view-shown table

void MinuteViewController::setFlag(const char* key, bool shown)
{
    sDict[key] = shown;
}

// Translates a view into its key in sDict. The two views of a Level-2 controller share one key, so
// they are shown and hidden together. A view that is not listed gives null, which isViewShow
// reports as not shown.
const char* MinuteViewController::keyOf(const ui::View* view) const
{
    if (!view)
        return nullptr;
    if (view == minuteView)
        return kMinuteMinuteKey;
    if (view == buySellV)
        return kBookKey;
    if (view == baseInfoV)
        return kMinuteFiguresKey;
    if (view == buySellDeV)
        return kTicksKey;
    if (l2BuySellC && (view == l2BuySellC->bView || view == l2BuySellC->bView2))
        return kLevel2BookKey;
    if (view == ddkzView)
        return kScatterKey;
    if (l2C && (view == l2C->bView || view == l2C->bView2))
        return kCapitalKey;
    return nullptr;
}

bool MinuteViewController::isViewShow(ui::View* view)
{
    const char* key = keyOf(view);
    return key && shownFlag(key);
}

std::vector<ui::View*> MinuteViewController::getShowViews()
{
    std::vector<ui::View*> shown;
    if (!minuteView)
        return shown;
    const auto add = [&](const char* key, std::initializer_list<ui::View*> views) {
        if (shownFlag(key))
            for (ui::View* view : views)
                if (view)
                    shown.push_back(view);
    };
    add(kMinuteMinuteKey, { minuteView });
    add(kBookKey, { buySellV });
    add(kMinuteFiguresKey, { baseInfoV });
    add(kTicksKey, { buySellDeV });
    add(kLevel2BookKey, { l2BuySellC->bView, l2BuySellC->bView2 });
    add(kScatterKey, { ddkzView });
    add(kCapitalKey, { l2C->bView, l2C->bView2 });
    // With every flag off the chart stands in, so once the views are loaded the list is never
    // empty.
    if (shown.empty())
        shown.push_back(minuteView);
    return shown;
}

// ---- pages

void MinuteViewController::loadScrollViewWithPage(int page)
{
    placePage(page == 1 ? static_cast<ui::ViewController*>(klineVC.get())
                  : page == 2 ? static_cast<ui::ViewController*>(stockAttenVC.get())
                              : nullptr,
              page);
}

// Gives −1 for a missing paged area or an offset outside the three pages, so callers can tell it
// from page 0.
int MinuteViewController::pageOfOffset() const
{
    if (!mScrollView)
        return -1;
    const int page = pageAt(*mScrollView);
    return page >= 0 && page < kPageCount ? page : -1;
}

// Moves the pages and the menu without any request and leaves the page dots alone; viewWillAppear
// sets them itself. A page out of range changes nothing, curPage included.
void MinuteViewController::switchPage(int page, bool animate)
{
    if (!mScrollView || page < 0 || page >= kPageCount)
        return;
    curPage = page;
    mScrollView->setContentOffset({ page * mScrollView->frame().width(), 0 }, animate);
    reloadMenuItem(page);
}

void MinuteViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    if (&scrollView != mScrollView)
        return;
    const int page = pageOfOffset();
    if (page < 0)
        return;
    // Comes before the comparison, so a swipe that falls back to the same page still refreshes it.
    // The menu and dots change just when the page did.
    enterPage(page);
    if (page == curPage)
        return;
    curPage = page;
    reloadMenuItem(page);
    pageControl->setCurrentPage(page);
}

void MinuteViewController::refreshAttentionPage()
{
    stockAttenVC->setStockCode(DataEngine::Instance().stk_code);
    stockAttenVC->processRefresh();
}

// Does the work of arriving on a page. The number stored in the engine outlives the views and
// decides which page the next viewWillAppear opens.
void MinuteViewController::enterPage(int page)
{
    DataEngine& e = DataEngine::Instance();
    switch (page) {
    case 0:
        e.nMinViewPageNumber = 0;
        processRefresh(false);
        showTagImageView(0);
        break;
    case 1:
        e.nMinViewPageNumber = 1;
        klineVC->processRefresh(false);
        showTagImageView(1);
        break;
    case 2:
        // The attention page is loaded when either of its lists is empty; otherwise it keeps what
        // it has and nothing is asked.
        if (e.stockAttentionTrendList.empty() || e.plantAttentionTrendList.empty()) {
            stockAttenVC->reset();
            stockAttenVC->setResetStatus(false);
            refreshAttentionPage();
        }
        e.nMinViewPageNumber = 2;
        break;
    default:
        break;
    }
}

// ---- the quote panels

void MinuteViewController::onClicked(ViewBase* view, void*)
{
    if (view && view == rightView)
        switchInfoView();
}

// Brings one panel to the front and moves tab marker and flags with it. The index is not checked
// here: callers must pass 0 to 2.
void MinuteViewController::showPanel(int panel)
{
    ui::View* views[3] = { buySellV, baseInfoV, buySellDeV };
    rightTabView->bringSubviewToFront(views[panel]);
    customTabView->setTabViewId(panel);
    for (int i = 0; i < 3; ++i)
        setFlag(kPanelKeys[i], i == panel);
    ScreenNavigator::switchViewAnimation(rightTabView, ui::AnimationTransition::CurlUp);
    customTabView->setNeedsDisplay();
}

void MinuteViewController::switchInfoView()
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.stk_code;
    if (shownFlag(kCapitalKey) || code.empty() || !SecurityCode::fitsRequest(code))
        return;
    // Starting from 1, taps bring up figures, ticks, book and figures again, touchCnt going 2, 0,
    // 1, 2. While the capital page is shown the method returns early and the count stands still.
    const int panel = touchCnt;
    showPanel(panel);
    if (panel == 1)
        e.requestBuySell(code.c_str());
    else if (panel == 2)
        e.requestSecurityMinTrade(code.c_str(), -1, kTicksAsked);
    touchCnt = (touchCnt + 1) % 3;
}

void MinuteViewController::tabPageAction(ui::Button* sender)
{
    if (!sender || shownFlag(kCapitalKey) || DataEngine::Instance().stk_code.empty())
        return;
    const int panel = sender->tag() - 1;
    if (panel < 0 || panel > 2)
        return;
    showPanel(panel);
    // The next tap on the panel area goes on from the chosen tab: the second tab has tag 2, shows
    // panel 1 and leaves touchCnt at 2; the third wraps it to 0.
    touchCnt = (panel + 1) % 3;
}

// ---- the information bar and Level-2 mode

void MinuteViewController::InfoBarClick(ui::Button* sender, int buttonIndex, int button2Index)
{
    if (!sender)
        return;
    // The tag tells the two buttons apart: 0 is the first and is judged by buttonIndex, any other
    // by button2Index. The indices come from setBtnTitle and setBtn2Title, which makes the second
    // button a switch between entering and leaving Level-2 mode.
    if (sender->tag() == 0) {
        if (buttonIndex == kNewsIndex)
            openNewsPage();
        reCalcPageFlipBtnPos();
        reCalcMineBtnPos();
        return;
    }
    if (button2Index == kLevel2OnIndex)
        showLevel2View();
    else if (button2Index == kLevel2OffIndex)
        removeLevel2View();
}

ui::View* MinuteViewController::level2Page(int item) const
{
    switch (item) {
    case 0:
        return l2BuySellC ? l2BuySellC->view() : nullptr;
    case 1:
        return ddkzView;
    case 2:
        return l2C ? l2C->view() : nullptr;
    default:
        return nullptr;
    }
}

// Places the wanted Level-2 page and takes the others out, whatever stood there before; −1 takes
// all three out. Comparing the superview first matters for ownership: the parked pointer or the
// controller's view is handed over only when the page is not yet placed, so asking for the same
// page twice is harmless.
void MinuteViewController::showLevel2Page(int item)
{
    for (int i = 0; i < 3; ++i) {
        ui::View* page = level2Page(i);
        const bool placed = page && page->superview() == mScrollView;
        if (i == item && !placed) {
            if (i == 1)
                mScrollView->addSubview(std::move(m_parkedScatter));
            else
                mScrollView->addSubview(i == 0 ? l2BuySellC->takeView() : l2C->takeView());
        } else if (i != item && placed) {
            if (i == 1)
                m_parkedScatter = ddkzView->removeFromSuperview();
            else
                (i == 0 ? static_cast<ui::ViewController*>(l2BuySellC.get()) : l2C.get())->removeViewFromSuperview();
        }
        setFlag(kLevel2Keys[i], i == item);
    }
}

void MinuteViewController::showLevel2View()
{
    // The bar's place tells whether the mode is already on. If so, requests and placing are
    // skipped and just the button's caption is set again.
    if (singleStkAnalyzeBar->superview() != mScrollView) {
        DataEngine& e = DataEngine::Instance();
        const std::string code = e.stk_code;
        if (!code.empty() && SecurityCode::fitsRequest(code)) {
            // Without a usable code the mode still opens, only with nothing asked.
            e.beginGroupPack();
            e.requestLevel2BuySellInfo(code.c_str());
            e.requestDelegateQueue(code.c_str(), 0);
            e.endGroupPack();
        }
        mScrollView->addSubview(std::move(m_parkedBar));
        showLevel2Page(0);
        for (const char* key : { kMinuteMinuteKey, kBookKey, kTicksKey, kMinuteFiguresKey })
            setFlag(key, false);
        singleStkAnalyzeBar->setHighlightSelectedItem(0);
    }
    minInfoBar->setBtn2Title("盘口", kLevel2OffIndex);
    minInfoBar->setNeedsDisplay();
}

// Undoes showLevel2View. The bar must go back to m_parkedBar, from where the next entry takes it.
void MinuteViewController::removeLevel2View()
{
    if (singleStkAnalyzeBar->superview())
        m_parkedBar = singleStkAnalyzeBar->removeFromSuperview();
    showLevel2Page(-1);
    // The three panels stayed in the panel area, so all three count as shown again.
    for (const char* key : { kMinuteMinuteKey, kBookKey, kMinuteFiguresKey, kTicksKey })
        setFlag(key, true);
    // Must follow the flags: with the chart's flag off it returns without placing the buttons.
    reCalcPageFlipBtnPos();
    minInfoBar->setBtn2Title("Level2", kLevel2OnIndex);
    minInfoBar->setNeedsDisplay();
}

void MinuteViewController::scrollToolBarItemClick(ui::Button* sender, int)
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.stk_code;
    if (!sender || code.empty() || !SecurityCode::fitsRequest(code))
        return;
    const int item = sender->tag();
    if (item < 0 || item > 2)
        return;
    const char* c = code.c_str();
    // The capital page is emptied before it is placed, so old curves do not show until the three
    // answers arrive.
    if (item == 2) {
        for (ViewBase* view : { l2C->bView, l2C->bView2 }) {
            view->clearViewData();
            view->reset();
        }
    }
    showLevel2Page(item);
    // Each page asks for what it draws: the first in one group pack, the scatter page its first 16
    // rows from position 0, the capital page with three separate requests.
    switch (item) {
    case 0:
        e.beginGroupPack();
        e.requestBuySell(c);
        e.requestLevel2BuySellInfo(c);
        e.requestDelegateQueue(c, 0);
        e.endGroupPack();
        break;
    case 1:
        e.requestLevel2Scatter(c, 0, kScatterRows);
        break;
    default:
        e.requestMinute(c);
        e.requestCapitalInfo(c);
        e.requestLevel2MinDDX(c);
        break;
    }
    singleStkAnalyzeBar->setHighlightSelectedItem(item);
}

// ---- buttons over the chart

void MinuteViewController::reCalcPageFlipBtnPos()
{
    const DataEngine& e = DataEngine::Instance();
    // With the chart not shown or no minutes yet, the buttons stay as they are.
    if (!minuteView || !shownFlag(kMinuteMinuteKey) || !e.stk_minute)
        return;
    pageUp->setHidden(false);
    pageDown->setHidden(false);
    const int market = Util::converMarket(std::string(SecurityCode::market(e.stk_code)).c_str());
    // With a static record the length of the day comes from MinuteView; without one the market of
    // the code has to do.
    const int day = e.securitystaticlist ? MinuteView::minutesOfDay() : Util::getMinLen(market);
    placePageFlipButtons(*pageUp, *pageDown, minuteView->frame(), int(e.stk_minute->mins.size()), day);
}

void MinuteViewController::reCalcMineBtnPos()
{
    if (!minuteView || !shownFlag(kMinuteMinuteKey))
        return;
    kInfoMinePlace.place(*infoMineBtn, minuteView->reCalcInfoMineBtnPos(minuteView->rtMin), minuteView->rtMin);
}

// Steps to the neighbouring security. Futures and indices belong to screens 38 and 13, which get
// their batch before this screen is left; a stock stays here, is cleared and asked afresh. The
// pack opened above is closed in each of the three branches.
void MinuteViewController::pageAction(ui::Button* sender)
{
    if (!sender)
        return;
    static const SecurityWalk::Member kMember { .futuresScreen = 38, .indexScreen = 13 };
    const std::optional<SecurityWalk::Step> step = SecurityWalk::step(sender->tag(), kMember);
    if (!step)
        return;
    DataEngine& e = DataEngine::Instance();
    const SecurityWalk::Row& row = step->row;
    e.clearRequestQueue(1);
    e.beginGroupPack();
    if (row.infoMine)
        e.requestInfoMinTime(row.code.c_str(), e.infoMineTime);
    if (step->screen == 38) {
        SecurityWalk::addFuturesBatch(row, true);
        e.endGroupPack();
        SecurityWalk::leaveFor(38);
    } else if (step->screen == 13) {
        SecurityWalk::addIndexBatch(row.code);
        e.endGroupPack();
        SecurityWalk::leaveFor(13);
    } else {
        // The flags decide the size of the stock batch: book and ticks are asked only if their
        // panels are on view.
        const bool book = isViewShow(buySellV), ticks = isViewShow(buySellDeV);
        clearViewsData();
        e.clearRequestQueue(1);
        SecurityWalk::addStockBatch(row.code, book, ticks);
        e.endGroupPack();
        saveCurDistance();
    }
    const std::string title = SecurityWalk::titleText(e.stk_name, e.stk_code);
    if (!title.empty())
        titleC->setTitleText(title);
    showWatchButtons(e.stk_code);
}

// ---- the rotation hint

void MinuteViewController::showTagImageView(int page)
{
    // The hint's left edge is 120 points, its own width, short of the plot width, and its top at
    // 0.44 of the page height: 149.16 for a 339-point page.
    showHint(page, { minuteView->rtMin.width() - kMinuteHintWidth, 0.44 * mScrollView->frame().height() }, 0.55);
}

// ---- clearing, appearing, leaving

void MinuteViewController::clearViewsData()
{
    klineVC->reset();
    stockAttenVC->reset();
    stockAttenVC->setResetStatus(false);
    titleC->setTitleText("");
    infoMineBtn->setHidden(true);
    minInfoBar->clearViewData();
    // Goes by the flags: a panel behind the front one keeps its content here, whereas after
    // Level-2 mode all three are flagged and so all are emptied.
    for (ViewBase* panel : { static_cast<ViewBase*>(baseInfoV), static_cast<ViewBase*>(buySellV), static_cast<ViewBase*>(buySellDeV) })
        if (isViewShow(panel))
            panel->clearViewData();
    if (isViewShow(minuteView)) {
        minuteView->clearViewData();
        minuteView->reset();
    }
    for (ViewBase* view : { l2C->bView, l2C->bView2 }) {
        view->clearViewData();
        view->reset();
    }
}

// The Level-2 button needs both a type of 1, 2, 3 or 16 and a market number of 1 or 2. Type 0, for
// example, hides it in either market.
void MinuteViewController::setLevel2Button()
{
    const DataEngine& e = DataEngine::Instance();
    const int market = Util::converMarket(std::string(SecurityCode::market(e.stk_code)).c_str());
    const int type = e.stk_type;
    const bool level2 = (type == 1 || type == 2 || type == 3 || type == 16) && (market == 1 || market == 2);
    minInfoBar->setBtn2Hidden(!level2);
}

void MinuteViewController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    DataEngine& e = DataEngine::Instance();
    // Turned off while the screen is being set up; showSelfView turns it on again.
    ui::Application::Instance().endGeneratingDeviceOrientationNotifications();
    setLevel2Button();
    minInfoBar->setNeedsDisplay();
    showWatchButtons(e.stk_code);
    if (!e.stk_code.empty() && !e.stk_name.empty())
        titleC->setTitleText(Gdip::getDspStringEX(e.stk_name, Util::GetSysFont(), kMinuteTitleWidth) + " "
                             + std::string(SecurityCode::shown(e.stk_code)));
    // stk_tmpCode is the code the views were last filled for. If another security has been opened
    // since, content of the old one is dropped: the K-line page when opening on the chart, the
    // chart and panels when opening on the K-line. An empty value, as removeSelfView leaves it,
    // needs no clearing.
    if (e.stk_tmpCode != e.stk_code) {
        if (!e.stk_tmpCode.empty()) {
            if (e.nMinViewPageNumber == 0) {
                klineVC->reset();
            } else if (e.nMinViewPageNumber == 1) {
                minuteView->clearViewData();
                minuteView->reset();
                for (ViewBase* panel : { static_cast<ViewBase*>(baseInfoV), static_cast<ViewBase*>(buySellV), static_cast<ViewBase*>(buySellDeV) })
                    panel->clearViewData();
            }
            stockAttenVC->reset();
            stockAttenVC->setResetStatus(false);
        }
        e.stk_tmpCode = e.stk_code;
    }
    switchPage(e.nMinViewPageNumber, false);
    // Uses curPage as switchPage left it, so the dots follow the page really shown even if the
    // stored number was refused.
    pageControl->setCurrentPage(curPage);
}

void MinuteViewController::showSelfView()
{
    // Back on the intraday page with none of the broker's day held (a break or the day's turn
    // seen on another page or screen): it is loaded at once, not at the next tick.
    DataEngine& e = DataEngine::Instance();
    if (curPage == 0 && e.securitystaticlist && !holdsBrokersDay(e, DaySeries::Minutes) && !dayOnItsWayTickHandled(e))
        processRefresh(false);
    showTagImageView(curPage);
    ui::Application::Instance().beginGeneratingDeviceOrientationNotifications();
}

// Puts the screen back to its starting state for the next security: Level-2 views parked, book in
// front, first page, empty views, captions and counters reset. Before loadSelfView there is
// nothing to undo.
void MinuteViewController::removeSelfView()
{
    if (!mScrollView)
        return;
    DataEngine& e = DataEngine::Instance();
    if (singleStkAnalyzeBar->superview())
        m_parkedBar = singleStkAnalyzeBar->removeFromSuperview();
    showLevel2Page(-1);
    rightTabView->bringSubviewToFront(buySellV);
    customTabView->setTabViewId(0);
    const double W = ui::Screen::applicationFrame().width();
    customMenuV->setFrame({ 0, -customMenuV->frame().height() - 64, W, customMenuV->frame().height() });
    // Starts from all off, then sets the chart and the book, the same table loadSelfView begins
    // with. showLevel2Page writes flags as well, so it has to run before this.
    for (auto& [key, shown] : sDict)
        shown = false;
    setFlag(kMinuteMinuteKey, true);
    setFlag(kBookKey, true);
    minInfoBar->clearViewData();
    minInfoBar->setBtnTitle("资讯", kNewsIndex);
    minInfoBar->setBtn2Title("Level2", kLevel2OnIndex);
    touchCnt = 1;
    titleC->setTitleText("");
    infoMineBtn->setHidden(true);
    for (ViewBase* view : { l2C->bView, l2C->bView2 }) {
        view->clearViewData();
        view->reset();
    }
    for (ViewBase* panel : { static_cast<ViewBase*>(baseInfoV), static_cast<ViewBase*>(buySellV), static_cast<ViewBase*>(buySellDeV) })
        panel->clearViewData();
    KLineView::clearExRightMode();
    mScrollView->setContentOffset({ 0, 0 }, false);
    curPage = 0;
    // Needs the chart's flag, which was set again above.
    reCalcPageFlipBtnPos();
    e.nMinViewPageNumber = 0;
    e.isGetTitleFromStaicData = false;
    klineVC->reset();
    stockAttenVC->reset();
    stockAttenVC->setResetStatus(false);
    e.stk_tmpCode.clear();
}

// ---- rotation

bool MinuteViewController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    if (orientation == ui::InterfaceOrientationPortrait)
        return true;
    // Landscape also needs the base class's consent; an orientation that is neither portrait nor
    // landscape is refused.
    return landscape::isLandscape(orientation) && ChartPagesController::shouldAutorotateToInterfaceOrientation(orientation);
}

// The status bar follows every turn, but a landscape screen opens only from the chart and K-line
// pages.
void MinuteViewController::willRotateToInterfaceOrientation(int orientation, double)
{
    ui::Application::Instance().setStatusBarOrientation(orientation);
    if (!landscape::isLandscape(orientation) || (curPage != 0 && curPage != 1))
        return;
    DataEngine& e = DataEngine::Instance();
    // Remembers which security the portrait views hold, for the comparison with the open code in
    // viewWillAppear.
    e.stk_tmpCode = e.stk_code;
    if (curPage == 1)
        landscape::showScreen(screens::kLandscapeKline, 1);
    else
        landscape::showScreen(screens::kLandscapeChart);
}
