/*
 * Shows one stock pool at a time, either as a list or as a panel of charts laid over the same
 * rectangle, with poolType choosing between them. The selected group and pool are indexes held in
 * DataEngine and looked up in StockPoolConfig; tabs, scroll bar buttons and notices change them,
 * then call openPool to show the right view and ask for its first page. The response methods copy
 * the engine's answer into the matching view and rebuild it. configExtBar reads the engine's
 * indexes, so it has to run after they are set. Two alerts, one for a text and one for a pool
 * notice, are told apart by their pointers.
 */
#include "Market/ViewController/StockPoolViewController.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/ITEM_ROW.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/StockPoolConfig.h"
#include "Market/View/StockPoolListView.h"
#include "Market/View/StockPoolPanelView.h"
#include "UI/Button.h"
#include "UI/TabBar.h"
#include "UI/TabBarItem.h"

#include <algorithm>
#include <cctype>

namespace {

// Tags 1 to 3 stand for configuration groups 0 to 2, as tabBarAction subtracts one; tags 4 and 5
// lead to other market screens. Changing a tag here therefore also changes the group it opens.
struct PoolTab {
    int tag;
    const char* title;
    const char* image;
};
constexpr PoolTab kPoolTabs[] = { { 1, "穹跃1", "qy1.png" },
                              { 2, "穹跃2", "qy2.png" },
                              { 3, "能量池", "nlc.png" },
                              { 4, "排行", "rank.png" },
                              { 5, "市场", "globalMarket.png" } };
enum PoolTabKind { kRankTab = 4, kMarketTab = 5 };
enum PoolButton { kPoolRefresh = 0, kPoolWatch = 1 };
enum PoolMenuItem { kAlerts = 0, kRiskNotice = 1 };

constexpr int kPanelPoints = 1;  // the panel asks for chart points
constexpr int kPoolBarHeight = 34;
// Alert button indexes: 0 is the title passed on its own, 1 the first of the extra titles.
constexpr int kEnterButton = 0;
constexpr int kBackButton = 1;

// Byte length of the UTF-8 character starting at text[at].
size_t charLength(const std::string& text, size_t at)
{
    // Counts the lead byte, then each continuation byte, whose top bits are 10. 穹 is E7 A9 B9 and
    // gives 3. Starting at 1 means the result is never zero, even when the byte at the position is
    // itself malformed.
    size_t n = 1;
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// The text before `end` without its last character.
std::string withoutLastChar(const std::string& text, size_t from, size_t end)
{
    if (end <= from)
        return {};
    // Steps back over continuation bytes to the lead byte, so a multi-byte character is dropped
    // whole. It stops at from, which bounds the walk on malformed text.
    size_t last = end - 1;
    while (last > from && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80)
        --last;
    return text.substr(from, last - from);
}

// Compares byte by byte and returns npos when nothing matches. The casts are needed because
// std::tolower is undefined for negative char values, which UTF-8 bytes can be.
size_t findIgnoringCase(const std::string& text, std::string_view what)
{
    auto it = std::search(text.begin(), text.end(), what.begin(), what.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
    return it == text.end() ? std::string::npos : size_t(it - text.begin());
}

// The part after `open` and one more character, up to `close`, without the character before it.
bool between(const std::string& text, size_t open, size_t openLength, std::string_view close, std::string& out)
{
    // One character is dropped at each end, whatever it is. In <card title="AB"> the search for >
    // starts after the opening quote, the raw span is AB" and the result is AB. With <p></p> the
    // skipped character is the < of the closing tag, so </p> is not found there. On false, out
    // keeps its old value.
    if (open == std::string::npos)
        return false;
    size_t from = open + openLength;
    if (from < text.size())
        from += charLength(text, from);
    const size_t end = text.find(close, std::min(from, text.size()));
    if (end == std::string::npos)
        return false;
    out = withoutLastChar(text, from, end);
    return true;
}

} // namespace

StockPoolViewController::StockPoolViewController() = default;

// ---- the pools

void StockPoolViewController::requestFirstPage(int poolId, int displayType)
{
    // The id is cut to 16 bits, so 65537 would go out as 1. Both branches start at position 0: the
    // list asks for 20 rows, the panel for VIEW_ROWCOUNT rows with chart points.
    DataEngine& engine = DataEngine::Instance();
    if (displayType == kListType)
        engine.requestSPoolStockList(int(uint16_t(poolId)), 0, 20);
    else
        engine.requestSPoolList(int(uint16_t(poolId)), 0, StockPoolPanelView::VIEW_ROWCOUNT, kPanelPoints,
                                StockPoolPanelView::kKlineDays);
}

// Takes the text by value because it edits its own copy. The caller's title and body are assigned
// only after both parts were found, so a false result leaves them as they were.
bool StockPoolViewController::parseWMLData(std::string text, std::string& title, std::string& body)
{
    // The search resumes at the erased position, where the following text has moved up, so
    // adjacent <br/> tags are all caught.
    for (size_t at = text.find("<br/>"); at != std::string::npos; at = text.find("<br/>", at))
        text.erase(at, 5);
    static constexpr std::string_view kTitle = "<card title=";
    std::string foundTitle, foundBody;
    if (!between(text, findIgnoringCase(text, kTitle), kTitle.size(), ">", foundTitle))
        return false;
    if (!between(text, text.find("<p>"), 3, "</p>", foundBody))
        return false;
    title = std::move(foundTitle);
    body = std::move(foundBody);
    return true;
}

// Any value other than kListType selects the panel. The flags are set even when a view does not
// exist yet; isViewShow, getShowViews and the refresh code read them instead of asking the views.
void StockPoolViewController::showViewsFor(int displayType)
{
    m_listShown = displayType == kListType;
    m_panelShown = !m_listShown;
    if (listView)
        listView->setHidden(!m_listShown);
    if (panelView)
        panelView->setHidden(!m_panelShown);
}

// Leaves old rows and the selection alone: callers set the engine's indexes and poolType
// beforehand and call clearViews where an earlier pool may still be displayed.
void StockPoolViewController::openPool(int poolId, int displayType)
{
    showViewsFor(displayType);
    requestFirstPage(poolId, displayType);
}

// Empties the hidden view too, so that switching display type later does not bring back the rows
// of an earlier pool. The casts give the braced list a single element type, without which it would
// not compile.
void StockPoolViewController::clearViews()
{
    for (ViewBase* view : { static_cast<ViewBase*>(listView), static_cast<ViewBase*>(panelView) })
        if (view) {
            view->clearViewData();
            view->reset();
        }
}

void StockPoolViewController::setTitles(const std::string& text)
{
    // Without a space, find returns npos and substr keeps the whole text. "Pool 1/20" sets "Pool"
    // here, while titleC gets the full string.
    setTitle(text.substr(0, text.find(' ')));
    titleC->setTitleText(text);
}

// ---- building

void StockPoolViewController::loadSelfView()
{
    // The root view takes the subviews over, so listView and panelView are plain pointers that
    // stay usable only as long as it keeps them. On a 320 by 480 layout the pool rectangle is 319
    // by 290 at (1, 45); it ends at 335, exactly where the scroll bar starts (480 - 145).
    const Layout layout = Layout::current();
    ui::View* root = makeRoot();
    // One point in from the left, so one point narrower than the window to end at its edge.
    const gfx::Rect pool { 1, 45, layout.W - 1, layout.H - 190 };
    listView = root->addSubview(ScrollTableListViewBase::create<StockPoolListView>(pool, this));
    listView->attachOperation(this);
    bView = listView;
    auto panel = std::make_unique<StockPoolPanelView>(pool, this);
    panel->attachOperation(this);
    panel->setBackgroundColor(gfx::Color::clear());
    panelView = root->addSubview(std::move(panel));
    bView2 = panelView;
    // Neither view counts as shown until showViewsFor runs, which viewWillAppear does with the
    // current poolType.
    m_listShown = m_panelShown = false;

    addScrollBar(root, {}, false);
    scrolltoolbar->setFrame({ 0, layout.H - 145, layout.W, double(kPoolBarHeight) });
    scrolltoolbar->setScrollBarFrame();
    addStrip(root);
    addStripButton("zx_H20.png", kPoolWatch, { 0, 0, 51, 27 }, false);
    addStripButton("refresh_H20.png", kPoolRefresh, layout.refreshButton(), false);
    addTicker(root);
    addToolbar2(root);
    addGridMenu(root, 1, 2, { "穹跃预警", "风险提示" });
    // From -108 with height 44 the menu ends at -64, entirely above its parent's top edge.
    customMenuV->setFrame({ 0, -108, layout.W, 44 });
    loadToolbar();
    showNavRightBtn();
}

// The base class handles the case where there is no bar yet. Later calls keep the same bar, give
// it fresh pool tabs and put it back.
void StockPoolViewController::loadToolbar()
{
    if (!mToolbar) {
        MarketListViewController::loadToolbar();
        return;
    }
    // The returned pointer owns the detached bar, which keeps mToolbar valid while its items are
    // replaced. Inserting it below customMenuV lets the menu go on covering the bar; a plain
    // addSubview would place the bar on top.
    ui::ViewPtr bar = mToolbar->removeFromSuperview();
    addToolbarItems();
    if (customMenuV)
        view()->insertSubviewBelow(std::move(bar), customMenuV);
    else
        view()->addSubview(std::move(bar));
}

void StockPoolViewController::addToolbarItems()
{
    std::vector<std::unique_ptr<ui::TabBarItem>> items;
    for (const PoolTab& tab : kPoolTabs)
        items.push_back(std::make_unique<ui::TabBarItem>(tab.title, gfx::Image::named(tab.image), tab.tag));
    mToolbar->setItems(std::move(items));
}

void StockPoolViewController::viewWillAppear(bool animated)
{
    MarketListViewController::viewWillAppear(animated);
    if (menuIconView)
        menuIconView->setHidden(false);
    // Depends on poolType having been set before the screen appears, as enterNoticePool does.
    showViewsFor(poolType);
    loadToolbar();
    configExtBar();
}

// Rebuilds the scroll bar and title for the engine's current group and pool. Without a
// configuration it blanks the titles and sets m_shownUnconfigured, which lets responseSPoolConfig
// fill the page in later.
void StockPoolViewController::configExtBar()
{
    m_shownUnconfigured = !StockPoolConfig::has();
    if (m_shownUnconfigured) {
        setTitles("");
        return;
    }
    const DataEngine& engine = DataEngine::Instance();
    const int group = engine.stockPoolIndex;
    spoolIdx = StockPoolConfig::getFirstChildPoolIndex(group);
    btnCount = StockPoolConfig::groupSize(group);
    std::vector<std::string> names;
    // Pool indexes run across all groups. A group starting at 3 with 4 pools gives names for 3 to
    // 6, but with only 5 pools configured the second bound stops it after 4.
    for (int p = spoolIdx; p < spoolIdx + btnCount && p < StockPoolConfig::poolCount(); ++p)
        names.push_back(StockPoolConfig::text("spoolDesc", p));
    if (scrolltoolbar) {
        scrolltoolbar->setBarButtonTagBeginPos(spoolIdx + kPoolTagBase);
        scrolltoolbar->setScrollBarItems(names);
        scrolltoolbar->setScrollBarFrame();
        scrolltoolbar->setNeedsDisplay();
        setScrollBarOffset();
        // The bar counts from zero within the group, hence the subtraction: pool 5 in a group
        // starting at 3 highlights item 2.
        scrolltoolbar->setHighlightSelectedItem(engine.subStockPoolIndex - spoolIdx);
    }
    const std::string name = StockPoolConfig::text("spoolName", engine.subStockPoolIndex);
    titleC->setTitleText(name);
    setTitle(name);
}

void StockPoolViewController::setScrollBarOffset()
{
    scrolltoolbar->setScrollBarContentsOffset({ 0, 0 }, false);
}

void StockPoolViewController::removeSelfView()
{
    removeMenuView();
    clearViews();
    // Without this, a configuration arriving after the screen was left could still pass the first
    // test in responseSPoolConfig.
    m_shownUnconfigured = false;
}

bool StockPoolViewController::isViewShow(ui::View* view)
{
    // The null test keeps a null argument from matching a view that has not been built.
    if (view && view == listView)
        return m_listShown;
    if (view && view == panelView)
        return m_panelShown;
    return false;
}

std::vector<ui::View*> StockPoolViewController::getShowViews()
{
    std::vector<ui::View*> views;
    // The panel is also the answer while neither flag is set, so the result is never an empty
    // vector.
    if (m_panelShown || !m_listShown)
        views.push_back(panelView);
    if (m_listShown)
        views.push_back(listView);
    return views;
}

// ---- answers

void StockPoolViewController::responseSPoolStockList(void*)
{
    if (!listView)
        return;
    // The view gets the pool id, position, row count and total of the answer before the calls that
    // rebuild it, so that they do not work on the previous page's numbers.
    const DataEngine& engine = DataEngine::Instance();
    listView->m_poolId = engine.spl_wId;
    listView->m_pos = engine.spl_wPos;
    listView->m_num = engine.spl_wNum;
    listView->m_stockcount = engine.spl_wTotalnum;
    listView->turnBackWhenPastTheEnd();
    listView->bNoData = false;
    listView->buildListHeader();
    listView->setListHeaderState(-1, -1);
    listView->reloadTitle();
    listView->FillRows();
    listView->reloadContents();
    setTitles(listView->getTitle());
}

// The panel's counterpart of responseSPoolStockList, without a list header to rebuild.
// m_minOrKline comes from the answer, and requestCurrentPages sends the same engine field back, so
// a refresh keeps its value.
void StockPoolViewController::responseSPoolList(void*)
{
    if (!panelView)
        return;
    const DataEngine& engine = DataEngine::Instance();
    panelView->m_poolId = engine.splp_wId;
    panelView->m_pos = engine.splp_wPos;
    panelView->m_num = engine.splp_wNum;
    panelView->m_minOrKline = engine.splp_minOrKline;
    panelView->m_totalnum = engine.splp_wTotalnum;
    panelView->turnBackWhenPastTheEnd();
    panelView->bNoData = false;
    panelView->FillRows();
    setTitles(panelView->getTitle());
    panelView->setNeedsDisplay();
}

void StockPoolViewController::responseSPoolConfig(void*)
{
    // Opened before the configuration was held: the first configured pool replaces the
    // placeholder page, as if the screen had been opened with the configuration.
    if (!m_shownUnconfigured || !StockPoolConfig::has() || StockPoolConfig::poolCount() <= 0
        || !ScreenNavigator::current().isExistView(kScreenId))
        return;
    // The poolCount test above makes index 0 valid here. configExtBar at the end finds the
    // configuration and resets m_shownUnconfigured, so a later configuration answer does not throw
    // the user back to the first pool.
    DataEngine& engine = DataEngine::Instance();
    engine.stockPoolIndex = 0;
    engine.subStockPoolIndex = 0;
    poolType = StockPoolConfig::number("dspType", 0);
    clearViews();
    openPool(StockPoolConfig::number("spoolId", 0), poolType);
    configExtBar();
}

void StockPoolViewController::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    if (!isRefreshDue(timer, engine.updatetimer1, engine.t1))
        return;
    // The queue is cleared before the new request is made; the other way round, the page just
    // asked for could be dropped with it.
    engine.clearRequestQueue(true);
    requestCurrentPages();
    noteWholeAsk();
}

// Asks again for the page last answered, using the id and position the engine holds, but with the
// row count the view can show now. With neither view shown, nothing is sent.
void StockPoolViewController::requestCurrentPages()
{
    DataEngine& engine = DataEngine::Instance();
    if (m_listShown && listView)
        engine.requestSPoolStockList(engine.spl_wId, engine.spl_wPos, listView->getCanShowRowCount());
    else if (m_panelShown && panelView)
        engine.requestSPoolList(engine.splp_wId, engine.splp_wPos, panelView->getCanShowRowCount(),
                                engine.splp_minOrKline, StockPoolPanelView::kKlineDays);
}

void StockPoolViewController::didBecomeActive(const base::Notification&)
{
    // Being updated or still being held by the navigator is enough to refresh; it returns only
    // when both are false.
    if (!isviewupdate && !ScreenNavigator::current().isExistView(kScreenId))
        return;
    saveCurDistance();
    requestCurrentPages();
}

// ---- taps

void StockPoolViewController::tabBarAction(int tag)
{
    if (tag == kRankTab) {
        DataEngine::Instance().stocklistcount = 0;
        marketTabAction(kTabRank);
        return;
    }
    if (tag == kMarketTab) {
        marketTabAction(kTabMarket);
        return;
    }
    // Tag 2, for example, means group 1, and first is the index of that group's first pool in the
    // whole configuration.
    const int group = tag - 1;
    const int first = StockPoolConfig::getFirstChildPoolIndex(group);
    // A group the configuration lacks, or one without pools, stays where the screen is.
    if (!StockPoolConfig::has() || group >= StockPoolConfig::groupCount() || StockPoolConfig::groupSize(group) <= 0
        || first >= StockPoolConfig::poolCount())
        return;
    // The engine's indexes change only after the checks above, so a refused tab leaves the current
    // pool selected. They must be set before configExtBar, which takes the buttons, highlight and
    // title from them.
    clearViews();
    DataEngine& engine = DataEngine::Instance();
    engine.stockPoolIndex = group;
    engine.subStockPoolIndex = first;
    poolType = StockPoolConfig::number("dspType", first);
    openPool(StockPoolConfig::number("spoolId", first), poolType);
    configExtBar();
}

// Both columns are required because the display type and the pool id to request are read from
// them. The tag less kPoolTagBase is the index across all groups, matching the tags configExtBar
// assigns.
void StockPoolViewController::scrollToolBarItemClick(ui::Button* button, int)
{
    if (!button || !StockPoolConfig::column("spoolId") || !StockPoolConfig::column("dspType"))
        return;
    const int p = button->tag() - kPoolTagBase;
    if (p < 0 || p >= StockPoolConfig::poolCount())
        return;
    DataEngine::Instance().subStockPoolIndex = p;
    scrolltoolbar->setHighlightSelectedItem(p - spoolIdx);
    poolType = StockPoolConfig::number("dspType", p);
    clearViews();
    openPool(StockPoolConfig::number("spoolId", p), poolType);
    // The configured name stands in the title until the pool's answer arrives and setTitles
    // replaces it.
    const std::string name = StockPoolConfig::text("spoolName", p);
    titleC->setTitleText(name);
    setTitle(name);
}

void StockPoolViewController::btnAction(int tag)
{
    if (tag == kPoolWatch) {
        openWatchList();
        return;
    }
    if (tag != kPoolRefresh)
        return;
    // A manual refresh goes back to the first page of the selected pool and reads its display type
    // again, whereas responseUpdate keeps the current page.
    clearViews();
    const int p = DataEngine::Instance().subStockPoolIndex;
    poolType = StockPoolConfig::number("dspType", p);
    openPool(StockPoolConfig::number("spoolId", p), poolType);
    saveCurDistance();
}

void StockPoolViewController::menuItemClick(ui::Button* button)
{
    if (!isviewupdate || !button)
        return;
    if (button->tag() == kAlerts)
        // The pool alert rows are function settings.
        ScreenNavigator::current().switchCurView(screens::kSettings, screens::kFunctionSettings);
    else if (button->tag() == kRiskNotice)
        DataEngine::Instance().requestUITextInfo(1, 0);
    removeMenuView();
}

// What tapped points to depends on the view: the panel passes a VITEM_ROW, the list an ITEM_ROW.
// The view must be identified before the cast, and a tap from a view that is not shown is ignored.
void StockPoolViewController::onClicked(ViewBase* view, void* tapped)
{
    removeMenuView();
    if (!tapped)
        return;
    DataEngine& engine = DataEngine::Instance();
    ITEM_ROW row;
    int curType = 0;
    if (view == panelView && m_panelShown) {
        const auto* panelRow = static_cast<const VITEM_ROW*>(tapped);
        // Panel rows are converted to the list's row type so that openSecurity can take either;
        // the name becomes the first item. The curType values 7 and 6 tell it which view the row
        // came from.
        row.code = panelRow->code;
        row.stk_type = panelRow->stk_type;
        row.rowId = panelRow->rowId;
        row.m_items.push_back({ panelRow->name, nullptr });
        curType = 7;
    } else if (view == listView && m_listShown) {
        row = *static_cast<const ITEM_ROW*>(tapped);
        curType = 6;
    } else {
        return;
    }
    if (row.code.empty())
        return;
    engine.stk_indexStockPool = row.rowId;
    openSecurity(row, { curType, false, false, true });
}

// ---- alerts

void StockPoolViewController::responseUITextInfo(void*)
{
    DataEngine& engine = DataEngine::Instance();
    if (engine.uiTextString.empty() || engine.bAnnouncement)
        return;
    std::string title, body;
    if (!parseWMLData(engine.uiTextString, title, body))
        return;
    // Stays false until the confirm button sets it in clickedButtonAtIndex.
    engine.isEntureAlert = false;
    // An alert that is still open gets the new text in place, so a second one is not stacked over
    // it.
    if (alertTip1) {
        alertTip1->setTitle(title);
        alertTip1->setMessage(body);
        return;
    }
    alertTip1 = ui::AlertView::show(
        std::make_unique<ui::AlertView>(title, body, this, "确定", std::vector<std::string> { "返回" }));
}

void StockPoolViewController::responseSPoolNewer(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    if (!engine.spNewerInfo)
        return;
    // An older notice is dismissed with index 1, which is not the enter button, so its pool is not
    // opened. This happens before alertTip2 is reassigned, since didDismissWithButtonIndex clears
    // the pointer only for the alert it still names.
    if (alertTip2)
        alertTip2->dismissWithClickedButtonIndex(1, false);
    // Kept for enterNoticePool, because the alert itself reports only a button index.
    alertspoolId = engine.spNewerInfo->poolId;
    alertTip2 = ui::AlertView::show(std::make_unique<ui::AlertView>("系统提示", engine.spNewerInfo->prompt, this, "进入",
                                                                    std::vector<std::string> { "关闭" }));
}

void StockPoolViewController::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    // On the text alert, 0 records the confirmation and 1 leaves the screen. The notice alert acts
    // on 0 alone.
    if (&alert == alertTip1) {
        if (index == 0)
            DataEngine::Instance().isEntureAlert = true;
        else if (index == kBackButton)
            ScreenNavigator::current().popView(true);
    } else if (&alert == alertTip2 && index == kEnterButton) {
        enterNoticePool();
    }
}

// The pointers must be forgotten here: responseUITextInfo would otherwise write its next text into
// an alert that is gone instead of showing a new one.
void StockPoolViewController::didDismissWithButtonIndex(ui::AlertView& alert, int)
{
    if (&alert == alertTip1)
        alertTip1 = nullptr;
    else if (&alert == alertTip2)
        alertTip2 = nullptr;
}

void StockPoolViewController::enterNoticePool()
{
    // A pool the configuration does not hold: the alert only closes.
    const int p = StockPoolConfig::getSPoolIndexByPoolId(alertspoolId);
    const int g = StockPoolConfig::getPoolIndexByPoolId(p);
    if (p < 0 || g < 0)
        return;
    DataEngine& engine = DataEngine::Instance();
    // Indexes and poolType are set before navigating, because viewWillAppear picks the view from
    // poolType and fills the bar from the engine's indexes.
    engine.subStockPoolIndex = p;
    engine.stockPoolIndex = g;
    poolType = StockPoolConfig::number("dspType", p);
    ScreenNavigator& registry = ScreenNavigator::current();
    // A pool screen already held is returned to and emptied of its former pool; otherwise a new
    // one is opened from the root. Either way the request and the bar setup below come after the
    // navigation.
    if (registry.isExistView(kScreenId)) {
        registry.popViewEx(true, kScreenId);
        clearViews();
    } else {
        registry.popToRootView();
        registry.switchCurView(kScreenId, poolType);
    }
    openPool(alertspoolId, poolType);
    configExtBar();
}
