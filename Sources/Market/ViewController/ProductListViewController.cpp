/*
 * Lists the products of one class and lets the user move between sibling classes with a scroll
 * bar. viewWillAppear reads the classes and the current one from DataEngine, and loadScrollToolBar
 * lays out the bar and list to match. Class taps, refreshes and returns to the foreground all go
 * through requestProducts, whose answer updates the titles. A tapped row loads the security's data
 * into the engine and opens the futures chart. curClassIndex and curClassID must describe the same
 * entry of the parallel name and id arrays.
 */
#include "Market/ViewController/ProductListViewController.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/ProductListView.h"
#include "UI/Button.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int kIndexMenu = 1003;
constexpr int kGlobalMenu = 1005;
constexpr int kProductHongKongMenu = 5;
constexpr int kProductOpenFunds = 20;
constexpr int kUnderlyingList = 26;
constexpr int kPageRows = 20;

// The grid menu: the neighbouring markets, by item tag.
const MarketListViewController::GridItem kProductGridItems[] = {
    { "沪深市场", 0, 17, 1, screens::kRank, 0 },
    { "大盘指数", 101, 233, 0, kIndexMenu, 101 },
    { "开放基金", -1, 0, 0, kProductOpenFunds, std::nullopt },
    { "全球指数", 102, 17, 0, kGlobalMenu, 102 },
    { "港股行情", -1, 0, 0, kProductHongKongMenu, std::nullopt },
    { "外汇市场", 104, 17, 0, screens::kRank, 104 },
};

int number(const std::string& text)
{
    // Text that doesn't start with a number, or whose number overflows int, leaves value at 0;
    // "12a" gives 12.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string productName(const std::string& title)
{
    return title.substr(0, title.find(' '));
}

} // namespace

void ProductListViewController::requestProducts(int classId, int sort, int direct, int pos)
{
    // The casts narrow sort to 16 bits and direct to 8, so larger values would be cut.
    DataEngine::Instance().requestProductList(classId, int16_t(sort), uint8_t(direct), pos, kPageRows);
}

void ProductListViewController::loadSelfView()
{
    const Layout layout = Layout::current();
    ui::View* root = makeRoot();
    m_list = addList<ProductListView>(root, kListWithBar);
    m_list->setFirstColTitle("");
    addStrip(root);
    // The underlying and watch buttons share this rectangle, so at most one of them may be
    // visible; setIndexBarBtnDispaly sees to that.
    const gfx::Rect left { 0, 0, 73, 27 };
    underlyBtn = addStripButton("UnderlyingStock_H20.png", kUnderlyingButton, left, true);
    selSelectBtn = addStripButton("zx_H20.png", kWatchButton, left, false);
    addStripButton("refresh_H20.png", kRefreshButton, layout.refreshButton(), false);
    addTicker(root);
    addToolbar2(root);
    addScrollBar(root, {}, true);
    // Two by three gives six cells, one for each entry of kProductGridItems.
    addMarketGridMenu(root, 2, 3, kProductGridItems);
    loadToolbar();
    showNavRightBtn();
}

std::vector<ui::View*> ProductListViewController::getShowViews()
{
    if (!m_list)
        return {};
    return { m_list };
}

// ---- configuration

void ProductListViewController::viewWillAppear(bool animated)
{
    MarketListViewController::viewWillAppear(animated);
    if (menuIconView)
        menuIconView->setHidden(false);
    const DataEngine& engine = DataEngine::Instance();
    menuCategoryArray.clear();
    classIDArray.clear();
    // Until a listed class matches, the parent class is the one to ask for and no bar item is
    // selected.
    curClassID = engine.parentClassId;
    curClassIndex = -1;
    const auto names = engine.dicThirdCategory.find("C3Name");
    const auto ids = engine.dicThirdCategory.find("C3Classid");
    if (names != engine.dicThirdCategory.end() && ids != engine.dicThirdCategory.end()) {
        // A class without its id is not offered.
        const size_t n = std::min(names->second.size(), ids->second.size());
        menuCategoryArray.assign(names->second.begin(), names->second.begin() + std::ptrdiff_t(n));
        classIDArray.assign(ids->second.begin(), ids->second.begin() + std::ptrdiff_t(n));
        // The current class is found by name; if a name occurs twice, the first one wins.
        const auto shown = std::find(menuCategoryArray.begin(), menuCategoryArray.end(), engine.curCategoryName);
        if (shown != menuCategoryArray.end()) {
            curClassIndex = int(shown - menuCategoryArray.begin());
            curClassID = number(classIDArray[size_t(curClassIndex)]);
        }
    }
    // Runs after the index is settled, since the bar's offset, its highlight and the first column
    // title all depend on curClassIndex.
    loadScrollToolBar(menuCategoryArray);
    // The engine's title only fills an empty title bar and doesn't replace one already showing.
    if (titleC->titleStr().empty() && !engine.prodcutListTile.empty()) {
        titleC->setTitleText(engine.prodcutListTile);
        setTitle(engine.prodcutListTile);
    }
}

// Shows the button whose tag is n; any value that is neither tag hides both.
void ProductListViewController::setIndexBarBtnDispaly(int n)
{
    underlyBtn->setHidden(n != kUnderlyingButton);
    selSelectBtn->setHidden(n != kWatchButton);
}

// Stock index futures go without the class bar and show the underlying button instead. The list's
// frame follows the bar, taking the layout without it when the bar is hidden. Both the bar and the
// list must already be loaded.
void ProductListViewController::loadScrollToolBar(const std::vector<std::string>& names)
{
    ScrollViewToolBar* bar = scrolltoolbar;
    const bool showsBar = DataEngine::Instance().nKindid != kStockIndexFutures && !names.empty();
    setIndexBarBtnDispaly(DataEngine::Instance().nKindid == kStockIndexFutures ? kUnderlyingButton : 4);
    bar->setHidden(!showsBar);
    m_list->setFrame(Layout::current().list(showsBar ? kListWithBar : kListWithoutBar));
    // With no selected class, the items are still set on a visible bar, but nothing is scrolled to
    // or highlighted.
    if (!showsBar || curClassIndex < 0 || size_t(curClassIndex) >= names.size()) {
        if (showsBar) {
            bar->setScrollBarItems(names);
            bar->setScrollBarFrame();
        }
        m_list->setFirstColTitle("");
        bar->setNeedsDisplay();
        return;
    }
    bar->setScrollBarItems(names);
    bar->setScrollBarFrame();
    // Read only after the items and frame are set, because the paging below is worked out from
    // this width.
    const gfx::Rect strip = bar->getScrollBarFrame();
    // A strip narrower than one item still shows one item a page.
    const int perPage = std::max(int(strip.width()) / std::max(bar->getItemWidthInBar(), 1), 1);
    // Integer division picks the page holding the class. With a strip 320 wide and items of 80,
    // perPage is 4, so class 5 is on page 1 and the offset is 320.
    bar->setScrollBarContentsOffset({ double(curClassIndex / perPage) * strip.width(), strip.y() }, false);
    bar->setHighlightSelectedItem(curClassIndex);
    m_list->setFirstColTitle(names[size_t(curClassIndex)]);
    bar->setNeedsDisplay();
}

// ---- answers

void ProductListViewController::responseProductList(void*)
{
    if (!m_list)
        return;
    if (const std::string title = m_list->getTitle(); !title.empty()) {
        titleC->setTitleText(title);
        // The title bar takes the full text on every answer, while the controller's own title is
        // set only when empty, as it is after removeSelfView.
        if (this->title().empty())
            setTitle(productName(title));
    }
}

void ProductListViewController::didBecomeActive(const base::Notification&)
{
    if (!m_list || (!isviewupdate && !ScreenNavigator::current().isExistView(kScreenId)))
        return;
    saveCurDistance();
    const DataEngine& engine = DataEngine::Instance();
    // Repeats the last product request from the engine's own record, so class, sort and position
    // stay the same.
    requestProducts(engine.pdt_wRow, engine.pdt_wTypeid, engine.pdt_bDirect, engine.pdt_wPos);
}

void ProductListViewController::removeSelfView()
{
    removeMenuView();
    titleC->setTitleText("");
    setTitle("");
    clearbtn();
}

// ---- taps

void ProductListViewController::tabBarAction(int tag)
{
    marketTabAction(tag);
}

void ProductListViewController::onClicked(ViewBase*, void* userdata)
{
    removeMenuView();
    const auto* row = static_cast<const ITEM_ROW*>(userdata);
    if (!row)
        return;
    DataEngine& engine = DataEngine::Instance();
    engine.curIndex = row->rowId;
    engine.list_infoMine = row->bInfoMine;
    engine.stk_curType = 8;
    const std::string code = row->code;
    // Requests still queued are cleared before the group starts, so that the clearing can't touch
    // the new ones.
    engine.clearRequestQueue(true);
    engine.beginGroupPack();
    engine.requestSecuritySData(code.c_str());
    // The extra information request joins the group only for rows flagged as having it.
    if (row->bInfoMine)
        engine.requestInfoMinTime(code.c_str(), engine.infoMineTime);
    engine.requestSecurityDData(code.c_str());
    engine.requestSecurityMinValue(code.c_str(), 0);
    engine.endGroupPack();
    engine.productCode = code;
    engine.tmpProductCode = code;
    // A row without items gives an empty chart title rather than reading past the end of m_items.
    engine.securityMinuteTitle = row->m_items.empty() ? std::string() : row->m_items[0].m_title;
    engine.futuersKline_cycleIndex = periodItem(kCycleDay);
    engine.futureskline_indIndex = 0;
    ScreenNavigator::current().switchCurView(screens::kFuturesChart);
}

void ProductListViewController::btnAction(int tag)
{
    DataEngine& engine = DataEngine::Instance();
    ScreenNavigator& registry = ScreenNavigator::current();
    if (tag == kRefreshButton && m_list) {
        // With rows present, the list's own parameters are repeated. Without them, the current
        // class is asked for from position 0.
        if (!engine.productlist.empty())
            requestProducts(m_list->m_row, m_list->m_typeid, m_list->m_direct, m_list->m_pos);
        else
            requestProducts(curClassID, 1, 0, 0);
        saveCurDistance();
    } else if (tag == kWatchButton) {
        openWatchList();
    } else if (tag == kUnderlyingButton && m_list) {
        // The contract tapped, else the first row's.
        const ITEM_ROW* row = m_list->tappedRow();
        if (!row)
            row = m_list->getCurSelRow(0);
        if (!row)
            return;
        engine.securityMinuteTitle = row->m_items.empty() ? std::string() : row->m_items[0].m_title;
        engine.productCode = row->code;
        engine.tmpProductCode = row->code;
        engine.futuersKline_cycleIndex = periodItem(kCycleDay);
        engine.futureskline_indIndex = 0;
        // When popViewEx succeeds, the screen it returns to is used and no new list is requested.
        if (registry.popViewEx(true, screens::kRank))
            return;
        requestList(kUnderlyingList, engine.nRankField, 1, 0, 0, 20);
        registry.switchCurView(screens::kUnderlyingMenu, kUnderlyingList);
    }
}

void ProductListViewController::scrollToolBarItemClick(ui::Button* sender, int)
{
    // A missing sender becomes -1 and is turned away by the range check.
    const int tag = sender ? sender->tag() : -1;
    if (tag < 0 || size_t(tag) >= classIDArray.size() || size_t(tag) >= menuCategoryArray.size())
        return;
    curClassID = number(classIDArray[size_t(tag)]);
    requestProducts(curClassID, 0, 0, 0);
    // viewWillAppear looks the class up by this name, so storing it keeps the choice when the
    // screen appears again.
    DataEngine::Instance().curCategoryName = menuCategoryArray[size_t(tag)];
    // Kept in step with curClassID above; a stale index would highlight the wrong class on the
    // next layout.
    curClassIndex = tag;
    scrolltoolbar->setHighlightSelectedItem(tag);
    m_list->setFirstColTitle(menuCategoryArray[size_t(tag)]);
    removeMenuView();
}

void ProductListViewController::menuItemClick(ui::Button* button)
{
    if (!isviewupdate || !button)
        return;
    // The tag is the index into kProductGridItems, so reordering that table changes what each cell
    // opens.
    const int tag = button->tag();
    if (tag < 0 || size_t(tag) >= std::size(kProductGridItems))
        return;
    openGridItem(kProductGridItems[size_t(tag)], kPageRows);
}
