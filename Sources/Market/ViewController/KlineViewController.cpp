/*
 * Runs the full K-line screen: a chart, a bar that switches between periods and indicators, a DDE
 * bar, a watch strip, a toolbar and a drop-down menu. Choices made in the bars are stored as
 * positions in the shared DataEngine, from which the highlights and scroll offsets are restored.
 * Clicks and timers send requests, and the response methods repaint the chart or rebuild the menu.
 * loadSelfView has to run first, because it creates the views the other methods use through raw
 * pointers.
 */
#include "Market/ViewController/KlineViewController.h"

#include "Graphics/Image.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/WTCustomMenuView.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/IndexBarView.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/ViewController/ChartTradePopup.h"
#include "Market/ViewController/ChartWatchStrip.h"
#include "Market/ViewController/SettingsStrip.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/PageControl.h"
#include "UI/Screen.h"
#include "UI/ScrollView.h"
#include "UI/Toolbar.h"
#include "Util/Gdip.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"

#include <algorithm>

namespace {

// Offsets from the application frame (320 × 460: bar 45-75, chart 75-339, dots 339-349, strip
// 349-376, toolbar 376-416 with the trade pop-up behind it).
constexpr double kBarTop = 45;
constexpr double kKlineBarHeight = 30;
constexpr double kKlineChartTop = 75;
// The part of the height the chart does not get: 460 - 196 = 264, which from 75 reaches 339.
constexpr double kKlineBelowChart = 196;
// At a height of 460 the DDE bar covers 319 to 349, so when shown it lies over the chart's last 20
// points and the dots.
constexpr double kDDEBarFromBottom = 141;
constexpr double kKlineDotsFromBottom = 121;
constexpr double kKlineDotsHeight = 10;
constexpr double kKlineStripFromBottom = 111;
constexpr double kKlineStripHeight = 27;
constexpr double kWatchButtonWidth = 73;
constexpr double kListButtonFromRight = 51;
constexpr double kKlineTickerX = 75;
// The sum of the two button widths, 73 + 51, so at a width of 320 the ticker gets 196.
constexpr double kKlineTickerNarrower = 124;
constexpr double kKlineToolbarFromBottom = 84;
constexpr double kKlineToolbarHeight = 40;
// Both menu sizes rest with their bottom edge at -64, out of sight above the screen: -152 + 88 and
// -108 + 44. A change to one height needs the matching change to its top.
constexpr double kKlineMenuTop = -152;
constexpr double kKlineMenuHeight = 88;
constexpr double kOneRowMenuTop = -108;
constexpr double kOneRowMenuHeight = 44;
constexpr int kKlineTitleWidth = 70;
constexpr int kAttentionPoints = 5;
constexpr int kDDEBars = 50;

constexpr int kKlineAddTag = 0;
constexpr int kWatchListTag = 1;
constexpr int kPeriodsButton = 0;
constexpr int kIndicatorsButton = 1;
constexpr int kDDEButton = 2;

constexpr const char* kKlineChartKey = "klineView";
constexpr const char* kStripKey = "indexBarV";

} // namespace

// One menu choice. The title is what the user sees, while menuItemClick decides by the action, so
// titles can change without touching the handling.
struct KlineViewController::MenuEntry {
    enum class Action { Attention, Adjust, Unadjust, Commentary, Recommend };
    const char* title;
    Action action;
    int mode;  // the ex-rights mode an Adjust entry asks for
};

namespace {

using MenuEntry = KlineViewController::MenuEntry;
// The entries have static storage, so m_menuEntries can hold plain pointers to them for as long as
// the program runs.
constexpr MenuEntry kAttentionEntry { "关注度", MenuEntry::Action::Attention, 0 };
constexpr MenuEntry kForwardEntry { "向前复权", MenuEntry::Action::Adjust, kExRightForward };
constexpr MenuEntry kBackwardEntry { "向后复权", MenuEntry::Action::Adjust, kExRightBackward };
constexpr MenuEntry kForwardOffEntry { "向前除权", MenuEntry::Action::Unadjust, 0 };
constexpr MenuEntry kBackwardOffEntry { "向后除权", MenuEntry::Action::Unadjust, 0 };
constexpr MenuEntry kCommentaryEntry { "实时解盘", MenuEntry::Action::Commentary, 0 };
constexpr MenuEntry kRecommendEntry { "推荐好友", MenuEntry::Action::Recommend, 0 };

} // namespace

KlineViewController::KlineViewController() = default;
KlineViewController::~KlineViewController() = default;

void KlineViewController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double W = app.width(), H = app.height();
    DataEngine& e = DataEngine::Instance();

    auto root = std::make_unique<ui::View>(ui::Screen::bounds());
    mainView = root.get();
    mainView->setBackgroundColor(gfx::Color::black());

    klineView = mainView->addSubview(std::make_unique<KLineView>(gfx::Rect { 0, kKlineChartTop, W, H - kKlineBelowChart }, this));
    klineView->attachOperation(this);
    bView = klineView;

    auto strip = std::make_unique<ViewBase>(gfx::Rect { 0, H - kKlineStripFromBottom, W, kKlineStripHeight });
    // The pointer is taken before the strip is moved into mainView, which then owns it.
    IndexView = strip.get();
    IndexView->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png").stretchable(0, 0));
    separator->setFrame({ 0, 0, W, kKlineStripHeight });
    IndexView->addSubview(std::move(separator));
    // One handler serves both strip buttons; btnAction tells them apart by tag.
    auto action = [this](ui::Control& sender) { btnAction(static_cast<ui::Button*>(&sender)); };
    IndexView->addSubview(imageButton({ 0, 0, kWatchButtonWidth, kKlineStripHeight }, "addSelect_H20.png", kKlineAddTag))
        ->addTarget(this, action, ui::ControlEventTouchUpInside);
    IndexView->addSubview(imageButton({ W - kListButtonFromRight, 0, kListButtonFromRight, kKlineStripHeight }, "zx_H20.png", kWatchListTag))
        ->addTarget(this, action, ui::ControlEventTouchUpInside);
    mainView->addSubview(std::move(strip));
    // The ticker is a child of mainView, not of IndexView, and is added after the strip so that it
    // draws above it.
    mainView->addSubview(std::make_unique<IndexBarView>(gfx::Rect { kKlineTickerX, H - kKlineStripFromBottom, W - kKlineTickerNarrower, kKlineStripHeight }, this));

    auto toolbar = std::make_unique<ui::Toolbar>(gfx::Rect { 0, H - kKlineToolbarFromBottom, W, kKlineToolbarHeight });
    toolbar->setTintColor(gfx::Color::black());
    toolbar2 = mainView->addSubview(std::move(toolbar));
    loadToolbar2();

    auto dots = std::make_unique<ui::PageControl>(gfx::Rect { 0, H - kKlineDotsFromBottom, W, kKlineDotsHeight });
    dots->setBackgroundColor(gfx::Color::clear());
    // The dots only show that this is the second of three pages; they take no touches.
    dots->setUserInteractionEnabled(false);
    dots->setNumberOfPages(3);
    dots->setCurrentPage(1);
    pageControl = mainView->addSubview(std::move(dots));

    auto top = std::make_unique<ChartScrollBar>(gfx::Rect { 0, kBarTop, W, kKlineBarHeight }, this);
    top->setBtn1Title("周期", kPeriodsButton);
    top->setBtn2Title("指标", kIndicatorsButton);
    top->attach(this);
    topScrollBar = mainView->addSubview(std::move(top));
    topScrollBar->setItemWidthInBar(kCycleItemWidth);
    topScrollBar->setScrollBarItems(kline_codes::periodLabels());
    topScrollBar->setScrollBarType(0);
    topScrollBar->layoutStrip();
    // The last chosen period is kept in the engine, so a newly loaded screen starts with the same
    // item marked.
    topScrollBar->setHighlightSelectedItem(e.kline_cycleIndex);

    auto dde = std::make_unique<ChartScrollBar>(gfx::Rect { 0, H - kDDEBarFromBottom, W, kKlineBarHeight }, this);
    dde->setBtn1Hidden(true);
    dde->setBtn2Hidden(true);
    dde->setItemWidthInBar(kDDEItemWidth);
    dde->setScrollBarItems(kline_codes::barLabels(TechBar::DDE));
    dde->attach(this);
    // The DDE bar starts hidden and gets no highlight here; setDDEBarOffset or an item click sets
    // one.
    dde->setHidden(true);
    bottomScrollBar = mainView->addSubview(std::move(dde));
    bottomScrollBar->layoutStrip();

    auto menu = std::make_unique<CustomMenuView>(gfx::Rect { 0, kKlineMenuTop, W, kKlineMenuHeight }, this);
    menu->attach(this);
    customMenuV = mainView->addSubview(std::move(menu));

    // The pop-up goes below toolbar2 so that the toolbar hides it at rest, which means toolbar2
    // must already be in the tree. release() hands ownership to the ViewPtr, and wtcustommenu only
    // refers to the view.
    wtcustommenu = static_cast<WTCustomMenuView*>(
        mainView->insertSubviewBelow(ui::ViewPtr(ChartTradePopup::make(this, this).release()), toolbar2));

    // These flags decide what getShowViews reports; showSelfView sets both and removeSelfView
    // clears both.
    sDict = { { kKlineChartKey, true }, { kStripKey, true } };
    setView(std::move(root));
    // The menu has no entries until viewWillAppear calls reloadMenuItem, which needs the
    // security's type.
    menuArray.clear();
    showNavRightBtn();
}

void KlineViewController::showSelfView()
{
    sDict[kKlineChartKey] = sDict[kStripKey] = true;
}

// Puts the screen back to its resting state: menu out of sight, periods in the top bar, no title.
// The views stay in the tree; only the flags mark them as not shown.
void KlineViewController::removeSelfView()
{
    if (!customMenuV)
        return;
    const double W = ui::Screen::applicationFrame().width();
    // Using the current height keeps the bottom edge at -64 for either size: a height of 44 gives
    // a top of -108, and 88 gives -152.
    customMenuV->setFrame({ 0, -64 - customMenuV->frame().height(), W, customMenuV->frame().height() });
    showPeriods();
    sDict[kKlineChartKey] = sDict[kStripKey] = false;
    titleC->setTitleText("");
}

void KlineViewController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    if (menuIconView)
        menuIconView->setHidden(false);
    // The security or its ex-rights mode may have changed while another screen was in front, so
    // the menu is rebuilt at each appearance.
    reloadMenuItem();
    loadToolbar();
    checkDescisionRight();
    setCycleBarOffset();
}

std::vector<ui::View*> KlineViewController::getShowViews()
{
    std::vector<ui::View*> shown;
    if (sDict[kKlineChartKey] && klineView)
        shown.push_back(klineView);
    if (sDict[kStripKey] && IndexView)
        shown.push_back(IndexView);
    return shown;
}

void KlineViewController::toolbarAction(ui::BarButtonItem& sender)
{
    // The trade pop-up sees the tag first; only buttons it does not handle reach the base class.
    if (!ChartTradePopup::toolbarButton(wtcustommenu, sender.tag()))
        ViewBaseController::toolbarAction(sender);
}

// ---- the refresh

void KlineViewController::processRefresh(bool full)
{
    DataEngine& e = DataEngine::Instance();
    // A code that does not fit a request becomes empty, and the branches below then add nothing to
    // the pack.
    const std::string code = SecurityCode::fitsRequest(e.stk_code) ? e.stk_code : std::string();
    // The queue is cleared before the pack is begun, so the new requests are not dropped with the
    // old ones.
    e.clearRequestQueue(1);
    e.beginGroupPack();
    // With bars held and no full refresh asked for, the quote and the newest bars are enough.
    // Otherwise the static data, the quote and all bars of the selected cycle are requested.
    if (!e.stk_kline.empty() && !full) {
        if (!code.empty()) {
            e.requestDynamic(code.c_str());
            e.requestMargKline(1, e.klineRefreshCount());
        }
    } else if (!code.empty()) {
        e.requestSecuritySData(code.c_str());
        e.requestDynamic(code.c_str());
        e.requestKlineToNow(code.c_str(), int8_t(klineView->m_selcycle));
    }
    e.endGroupPack();
}

void KlineViewController::responseUpdate(void* timer)
{
    DataEngine& e = DataEngine::Instance();
    // The timer only leads to a request when isRefreshDue agrees, judged by the engine's own
    // interval and counter.
    if (klineView && isRefreshDue(timer, e.updatetimer3, e.t3))
        processRefresh();
}

void KlineViewController::marketBreak(const base::Notification&)
{
    if (!klineView || !isviewupdate)
        return;
    // The distance is saved before the full refresh brings in new bars.
    saveCurDistance();
    processRefresh(true);
}

void KlineViewController::responseKline(void*)
{
    if (!klineView)
        return;
    const std::string name = klineView->getTitle();
    // An empty name means there is nothing to title yet, so the old title stays and the chart is
    // not repainted from here.
    if (name.empty())
        return;
    const SecurityStatic* record = DataEngine::Instance().securitystaticlist.get();
    const std::string_view code = record ? SecurityCode::shown(record->code) : std::string_view();
    titleC->setTitleText(Gdip::getDspStringEX(name, Util::GetSysFont(), kKlineTitleWidth) + " " + std::string(code));
    setTitle("K线");
    klineView->setNeedsDisplay();
}

void KlineViewController::responseStockEXRight(void*)
{
    if (!isviewupdate)
        return;
    // The adjusted data needs a new request, and the menu has to swap its adjust entries for the
    // one that turns the mode off.
    processRefresh();
    reloadMenuItem();
}

void KlineViewController::btnAction(ui::Button* sender)
{
    if (!sender)
        return;
    DataEngine& e = DataEngine::Instance();
    if (sender->tag() == kKlineAddTag) {
        // Without a usable code the add button does nothing; the list button works either way.
        if (!e.stk_code.empty() && SecurityCode::fitsRequest(e.stk_code))
            e.addSelfSelStock(e.stk_code.c_str());
    } else if (sender->tag() == kWatchListTag) {
        SettingsStrip::openWatchList();
    }
}

// ---- the period and indicator bar

void KlineViewController::showPeriods()
{
    // Width, labels and type are set before layoutStrip, and the highlight comes last because it
    // marks an item of the new set. showIndicators keeps the same order.
    topScrollBar->setItemWidthInBar(kCycleItemWidth);
    topScrollBar->setScrollBarItems(kline_codes::periodLabels());
    topScrollBar->setScrollBarType(0);
    topScrollBar->layoutStrip();
    topScrollBar->setHighlightSelectedItem(DataEngine::Instance().kline_cycleIndex);
}

void KlineViewController::showIndicators()
{
    topScrollBar->setItemWidthInBar(kTechItemWidth);
    topScrollBar->setScrollBarItems(kline_codes::barLabels(TechBar::Indicator));
    topScrollBar->setScrollBarType(1);
    topScrollBar->layoutStrip();
    topScrollBar->setHighlightSelectedItem(DataEngine::Instance().kline_indIndex);
}

// Only whole items count: a strip 200 wide with items of 60 holds 3. The result is at least 1, so
// setBarOffset can divide by it even when the strip is narrower than one item.
int KlineViewController::itemsPerPage(double stripWidth, int itemWidth)
{
    const int whole = itemWidth > 0 ? int(stripWidth / itemWidth) : 1;
    return std::max(1, whole);
}

void KlineViewController::setBarOffset(ChartScrollBar* bar, int position)
{
    if (!bar)
        return;
    const gfx::Rect strip = bar->getScrollBarFrame();
    // Scrolls by whole pages: with 3 items per page, position 7 is on page 2 and the offset is
    // twice the strip's width. A position of -1, used for no DDE choice, divides to page 0 when a
    // page holds more than one item.
    const int page = position / itemsPerPage(strip.width(), bar->getItemWidthInBar());
    ui::ScrollView* scroller = bar->getScrollBarObject();
    // The vertical offset is carried over unchanged, and false makes the jump without animation.
    bar->setScrollBarContentsOffset({ page * strip.width(), scroller ? scroller->contentOffset().y : 0 }, false);
    bar->setHighlightSelectedItem(position);
}

void KlineViewController::setCycleBarOffset()
{
    setBarOffset(topScrollBar, DataEngine::Instance().kline_cycleIndex);
}

void KlineViewController::setIndBarOffset()
{
    setBarOffset(topScrollBar, DataEngine::Instance().kline_indIndex);
}

void KlineViewController::setDDEBarOffset()
{
    if (bottomScrollBar)
        bottomScrollBar->setHighlightSelectedItem(DataEngine::Instance().kline_ddeIndex);
    setBarOffset(bottomScrollBar, DataEngine::Instance().kline_ddeIndex);
}

void KlineViewController::scrollToolBarBtnClick(ui::Button* sender, int buttonIndex)
{
    if (!isviewupdate || !sender)
        return;
    // The tag names the button and the index what it stands for; both must agree before the
    // strip's contents are swapped. The offset is set after the swap, since it depends on the new
    // item width.
    if (sender->tag() == 0 && buttonIndex == kPeriodsButton) {
        showPeriods();
        setCycleBarOffset();
    } else if (sender->tag() == 1 && buttonIndex == kIndicatorsButton) {
        showIndicators();
        setIndBarOffset();
    } else if (buttonIndex == kDDEButton) {
        setDDEBarOffset();
    }
    topScrollBar->setScrollBarType(sender->tag());
}

void KlineViewController::scrollToolBarItemClick(ui::Button* sender, int barType)
{
    if (!sender)
        return;
    DataEngine& e = DataEngine::Instance();
    const int position = sender->tag();
    // Both bars report to this method, so the item's parent view tells which one was clicked.
    // barType matters only for the top bar.
    const bool top = sender->superview() == topScrollBar->getScrollBarObject();
    if (!top) {
        // ddeAction may return without switching the chart, but the position is stored and
        // highlighted regardless.
        ddeAction(sender);
        e.kline_ddeIndex = position;
        bottomScrollBar->setHighlightSelectedItem(position);
        return;
    }
    if (barType == 1) {
        // An indicator change works on the bars already held, so this method sends no request for
        // it.
        klineView->switchKtech(kline_codes::techOfIndicatorItem(position));
        e.kline_indIndex = position;
        topScrollBar->setHighlightSelectedItem(position);
        return;
    }
    const std::string code = e.stk_code;
    // Leaving before anything is changed keeps the chart, the stored positions and the highlights
    // in agreement.
    if (code.empty() || !SecurityCode::fitsRequest(code))
        return;
    const int cycle = kline_codes::cycleOfItem(position);
    // The chart is reset before the new period's bars are requested, and static data, quote and
    // bars travel in one pack.
    klineView->reset();
    e.beginGroupPack();
    e.requestSecuritySData(code.c_str());
    e.requestDynamic(code.c_str());
    klineView->switchCycle(cycle);
    e.requestKline(code.c_str(), int8_t(cycle), 0, kKLineChartBars);
    e.endGroupPack();
    e.kline_cycleIndex = position;
    // A new period starts again with the first indicator and no DDE item, so both stored positions
    // are set to match before the highlights are drawn.
    e.kline_indIndex = 0;
    e.kline_ddeIndex = -1;
    topScrollBar->setHighlightSelectedItem(e.kline_cycleIndex);
    bottomScrollBar->setHighlightSelectedItem(e.kline_ddeIndex);
}

void KlineViewController::ddeAction(ui::Button* item)
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.stk_code;
    if (!item || code.empty() || !SecurityCode::fitsRequest(code))
        return;
    // The tag is a position in the DDE table; one with no entry gives null and leaves the chart as
    // it is.
    const KLineIndicator* tech = kline_codes::indicatorAt(TechBar::DDE, item->tag());
    if (!tech)
        return;
    klineView->switchKtech(tech->code);
    // The entry holds a pointer to a DataEngine member function. It may be null, and then the
    // chart switches its indicator without a request.
    if (tech->request)
        (e.*tech->request)(code.c_str(), 0, kDDEBars);
    klineView->setNeedsDisplay();
}

// ---- the drop-down menu

void KlineViewController::reloadMenuItem()
{
    if (!customMenuV)
        return;
    const DataEngine& e = DataEngine::Instance();
    const double width = customMenuV->frame().width();
    int rows = 1, cols = 4;
    // These types get neither the attention entry nor the ex-rights entries, so two columns in one
    // row are enough.
    if (e.stk_type == 0 || e.stk_type == 8) {
        m_menuEntries = { &kCommentaryEntry, &kRecommendEntry };
        cols = 2;
    } else if (e.stockERType == kExRightForward) {
        m_menuEntries = { &kAttentionEntry, &kForwardOffEntry, &kCommentaryEntry, &kRecommendEntry };
    } else if (e.stockERType == kExRightBackward) {
        m_menuEntries = { &kAttentionEntry, &kBackwardOffEntry, &kCommentaryEntry, &kRecommendEntry };
    } else {
        // With no adjustment active both directions are offered. That makes five entries in a grid
        // of 2 by 3, so one cell stays empty.
        m_menuEntries = { &kAttentionEntry, &kForwardEntry, &kBackwardEntry, &kCommentaryEntry, &kRecommendEntry };
        rows = 2;
        cols = 3;
    }
    menuArray.clear();
    // menuArray is filled in the order of m_menuEntries, because menuItemClick uses the button's
    // tag as an index into the latter.
    for (const MenuEntry* entry : m_menuEntries)
        menuArray.emplace_back(entry->title);
    customMenuV->setFrame(rows == 2 ? gfx::Rect { 0, kKlineMenuTop, width, kKlineMenuHeight } : gfx::Rect { 0, kOneRowMenuTop, width, kOneRowMenuHeight });
    customMenuV->setRowNum(rows);
    customMenuV->setColNum(cols);
    customMenuV->setMenuItemsArray(menuArray);
    customMenuV->setNeedsDisplay();
}

void KlineViewController::menuItemClick(ui::Button* button)
{
    if (!isviewupdate || !button)
        return;
    DataEngine& e = DataEngine::Instance();
    const int tag = button->tag();
    // The tag is checked against the current entries: with five of them a tag of 5 gives null, and
    // the click merely closes the menu.
    const MenuEntry* entry = tag >= 0 && size_t(tag) < m_menuEntries.size() ? m_menuEntries[size_t(tag)] : nullptr;
    if (!entry) {
        removeMenuView();
        return;
    }
    const MenuEntry::Action action = entry->action;
    // An empty code stands for one that cannot be requested. The entries that need a security then
    // do nothing beyond closing the menu.
    const std::string code = SecurityCode::fitsRequest(e.stk_code) ? e.stk_code : std::string();
    ScreenNavigator& registry = ScreenNavigator::current();
    if (action == MenuEntry::Action::Attention) {
        if (!code.empty()) {
            e.beginGroupPack();
            e.requestAttentionTrendPlate(code.c_str(), kAttentionPoints);
            e.requestAttentionTrendStock(code.c_str(), kAttentionPoints);
            e.endGroupPack();
            // The screen is given its code before it is switched to. If screenAt yields no screen
            // of this type, the cast gives null and the step is left out.
            if (auto* attention = dynamic_cast<StockAttentionViewController*>(registry.screenAt(StockAttentionViewController::kScreenId)))
                attention->setStockCode(code);
            registry.switchCurView(StockAttentionViewController::kScreenId);
        }
    } else if (action == MenuEntry::Action::Adjust) {
        if (!code.empty()) {
            e.requestStockEXRight(code.c_str(), uint8_t(entry->mode), true);
            // The menu is rebuilt at once, and again in responseStockEXRight when the answer
            // arrives.
            reloadMenuItem();
        }
    } else if (action == MenuEntry::Action::Unadjust) {
        // Turning the adjustment off needs no request: the mode is cleared, the chart repaints,
        // and the menu offers both directions again once stockERType holds neither mode.
        KLineView::clearExRightMode();
        klineView->setNeedsDisplay();
        reloadMenuItem();
    } else if (action == MenuEntry::Action::Commentary) {
        if (!code.empty()) {
            registry.switchCurView(screens::kRelatedInfo);
            e.requestStockRelInfo(code.c_str(), 0, 0);
        }
    } else if (action == MenuEntry::Action::Recommend) {
        // Tries to go back to the recommend screen first, and switches to it only when popViewEx
        // reports false.
        if (!registry.popViewEx(true, screens::kRecommend))
            registry.switchCurView(screens::kRecommend);
    }
    // Reached by every action, including those skipped for an empty code, so a click always closes
    // the menu.
    removeMenuView();
}

void KlineViewController::WTmenuItemClick(ui::Button* button)
{
    // The pop-up's own helper handles its items, so these clicks never pass through m_menuEntries.
    ChartTradePopup::itemClick(wtcustommenu, button);
}
