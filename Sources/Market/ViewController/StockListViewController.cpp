/*
 * Shows one list view in several guises chosen by a menu id: rankings, sectors, indexes, bonds,
 * underlying stocks or a list named by its row. loadMenuItem is the centre: from menu and row it
 * sets the strip button, grid menu, scroll bar, header, height and title, both at each appearance
 * and when switchToViewData changes the list in place. Taps send requests through requestList, and
 * the answer arrives in responseList, which takes the title from the list. listType is the row a
 * refresh repeats; mCurSelBarIndex is the highlighted bar item.
 */
#include "Market/ViewController/StockListViewController.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/View/StockListView.h"
#include "UI/Button.h"
#include "UI/TabBar.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The A-share sub-markets of the market scroll bar, by item index.
struct BarItem {
    const char* title;
    int row;
};
// Indexed by the bar button's tag and by mCurSelBarIndex, so reordering changes the meaning of
// both. toolBarArray is filled from it in the same order.
constexpr std::array<BarItem, 12> kBarItems { { { "沪深A股", 0 },
                                                { "上证A股", 11 },
                                                { "深证A股", 21 },
                                                { "上证B股", 12 },
                                                { "深证B股", 22 },
                                                { "上证基金", 14 },
                                                { "深证基金", 24 },
                                                { "中小板块", 1 },
                                                { "创业板块", 25 },
                                                { "沪深300", 26 },
                                                { "上证国债", 13 },
                                                { "深证国债", 23 } } };

// The way back from list row to bar position: row 25 gives 8, row 1 gives 7, and a row not on the
// bar, such as 101, gives -1.
int barIndexOf(int row)
{
    const auto found = std::find_if(kBarItems.begin(), kBarItems.end(), [row](const BarItem& i) { return i.row == row; });
    return found == kBarItems.end() ? -1 : int(found - kBarItems.begin());
}

// The titles of screen 2 opened with a list row, by that row.
std::string titleOfRow(int row)
{
    // A row without a name gives an empty title, which responseList can later fill from the
    // answer's own text.
    switch (row) {
    case 30: return "香港指数";
    case 31: return "国企股";
    case 32: return "红筹股";
    case 33: return "蓝筹股";
    case 34: return "AH股";
    case 35: return "香港主板";
    case 104: return "外汇市场";
    default: return "";
    }
}

// These values are the tags given to the strip buttons in loadSelfView, compared in
// setIndexBarBtnDispaly and switched on in btnAction.
enum ListButton { kListRefresh = 0, kListEdit = 1, kGlobal = 2, kNational = 3, kBondSh = 5, kBondSz = 6, kWatch = 12 };

constexpr int kListRankMenu = screens::kRankMenu;
constexpr int kListSectorMenu = screens::kSectorMenu;
constexpr int kListIndexMenu = screens::kIndexMenu;
constexpr int kBondMenu = screens::kBondMenu;
constexpr int kListGlobalMenu = screens::kGlobalMenu;
constexpr int kListUnderlyingMenu = screens::kUnderlyingMenu;

constexpr int kListGlobalMarketMenu = screens::kGlobalMarket;
constexpr int kStageScreen = screens::kListEx;
constexpr int kSectorScreen = screens::kSectorList;
constexpr int kListColumnSettings = screens::kFieldsSetting;

} // namespace

StockListViewController::StockListViewController()
{
    toolBarArray.clear();
    mCurSelBarIndex = 0;
}

void StockListViewController::loadSelfView()
{
    const Layout layout = Layout::current();
    ui::View* root = makeRoot();
    addList<StockListView>(root, kListWithBar);
    addStrip(root);
    // Six buttons are given this same frame, and setIndexBarBtnDispaly picks the one to be seen.
    const gfx::Rect button { 0, 0, 73, 27 };
    editBtn = addStripButton("Edit_H20.png", kListEdit, button, false);
    globalIndBtn = addStripButton("globalendex_H20.png", kGlobal, button, true);
    nationIndBtn = addStripButton("nationalIndex_H20.png", kNational, button, true);
    selSelectBtn = addStripButton("zx_H20.png", kWatch, button, false);
    boundBtn_sh = addStripButton("SHBound_H20.png", kBondSh, button, true);
    boundBtn_sz = addStripButton("SZBound_H20.png", kBondSz, button, true);
    addStripButton("refresh_H20.png", kListRefresh, layout.refreshButton(), false);
    addTicker(root);
    addToolbar2(root);
    // The constructor leaves toolBarArray empty; loadMenuItem fills the bar when the rank menu is
    // shown.
    addScrollBar(root, toolBarArray, true);
    addGridMenu(root, 2, 3, {});
    loadToolbar();
    showNavRightBtn();
}

// ---- configuration

void StockListViewController::viewWillAppear(bool animated)
{
    MarketListViewController::viewWillAppear(animated);
    // Just the start is compared, because a title can carry more text after the list's name. One
    // left from the watch or browse list would be wrong here until the next answer.
    const std::string_view shown = titleC->titleStr();
    if (shown.starts_with("我的自选") || shown.starts_with("最近浏览"))
        clearTitle();
    listRowView->setViewType(menuType);
    loadMenuItem(menuType, listType);
}

void StockListViewController::setGridMenu(int menu)
{
    using A = GridAction;
    // Within this method kGlobal is a grid entry and hides the button tag of the same name.
    constexpr GridEntry kIndexes { "大盘指数", A::Indexes }, kGlobal { "全球指数", A::GlobalIndexes },
        kFutures { "股指/期货", A::Futures }, kFunds { "开放基金", A::OpenFunds }, kHongKong { "港股行情", A::HongKong },
        kForex { "外汇市场", A::ForeignExchange }, kHuShen { "沪深市场", A::HuShen };
    struct Grid {
        int menu, rows, cols;
        std::vector<GridEntry> items;
    };
    // Rows times columns has to match the number of entries: 2 by 3 for six, 2 by 4 for the eight
    // of the bond menu.
    static const std::array<Grid, 4> kGrids { {
        { kListRankMenu, 2, 3, { kIndexes, kGlobal, kFutures, kFunds, kHongKong, kForex } },
        { kListIndexMenu, 2, 3, { kHuShen, kFutures, kFunds, kHongKong, kGlobal, kForex } },
        { kBondMenu, 2, 4,
          { { "上证国债", A::ShanghaiBonds }, { "深证国债", A::ShenzhenBonds }, { "国内指数", A::Indexes }, kGlobal, kFutures,
            kFunds, kHongKong, kForex } },
        { kListGlobalMenu, 2, 3, { kHuShen, kFutures, kFunds, kHongKong, kIndexes, kForex } },
    } };
    const auto grid = std::find_if(kGrids.begin(), kGrids.end(), [menu](const Grid& g) { return g.menu == menu; });
    // A menu without a grid, the sector menu for one, hides the marker and leaves the previous
    // items in place.
    if (grid == kGrids.end()) {
        if (menuIconView)
            menuIconView->setHidden(true);
        return;
    }
    if (menuIconView)
        menuIconView->setHidden(false);
    // Labels and actions are filled in step, so the same index finds both.
    m_menuItems.clear();
    m_menuActions.clear();
    for (const GridEntry& item : grid->items) {
        m_menuItems.emplace_back(item.label);
        m_menuActions.push_back(item.action);
    }
    customMenuV->setRowNum(grid->rows);
    customMenuV->setColNum(grid->cols);
    customMenuV->setMenuItemsArray(m_menuItems);
    customMenuV->setNeedsDisplay();
}

void StockListViewController::loadMenuItem(int menu, int row)
{
    // The defaults stand for a list without extras: the watch button, no known row and no bar. A
    // case changes just what differs.
    int button = kWatch;
    int listRow = -1;  // none: the list takes its row from the next answer
    bool bar = false;
    std::string title;
    switch (menu) {
    case kListRankMenu:
        button = kListEdit;
        bar = true;
        title = "涨跌排行";
        break;
    case kListSectorMenu:
        listRow = marketcmd::kSectorListRow;
        title = "板块监测";
        break;
    case kListIndexMenu:
        // The button leads to the counterpart list: from row 101 to the global indexes, and
        // kNational in the global case leads back.
        button = kGlobal;
        listRow = 101;
        title = "大盘指数";
        break;
    case kBondMenu:
        // The button offers the other exchange: row 13 shows the kBondSz button and row 23 the
        // kBondSh one. With another row both values are -1, so the strip is left as it was and the
        // header waits for an answer.
        button = row == 13 ? kBondSz : row == 23 ? kBondSh : -1;
        listRow = row == 13 || row == 23 ? row : -1;
        title = "债券";
        break;
    case kListGlobalMenu:
        button = kNational;
        listRow = 102;
        title = "全球指数";
        break;
    case kListUnderlyingMenu:
        title = "标的股";
        break;
    default:
        listRow = row;
        title = titleOfRow(row);
        break;
    }
    if (button >= 0)
        setIndexBarBtnDispaly(button);
    setGridMenu(menu);
    if (bar) {
        // The bar is refilled before its offset is set. Row 25 selects index 8; a row not on the
        // bar keeps the index chosen before.
        toolBarArray.clear();
        for (const BarItem& item : kBarItems)
            toolBarArray.emplace_back(item.title);
        scrolltoolbar->setScrollBarItems(toolBarArray);
        scrolltoolbar->setScrollBarFrame();
        if (const int index = barIndexOf(row); index >= 0)
            mCurSelBarIndex = index;
        setScrollBarOffset();
    }
    showScrollBar(bar);
    // With a known row the header can be built now. The rank menu keeps -1 and has the bar, so it
    // takes neither branch. The second branch needs a non-empty m_Fields, because front() on an
    // empty container is undefined.
    if (listRow >= 0) {
        listRowView->m_row = listRow;
        listRowView->buildListHeader();
        listRowView->setListHeaderState(listRowView->m_typeid, listRowView->m_direct);
        listRowView->reloadTitle();
    } else if (!bar && listRowView->m_rows.empty() && !listRowView->m_Fields.empty()) {
        // The list comes with the opener's answer; until then its name column names what the
        // screen opens, not the list shown before.
        listRowView->m_Fields.front().m_title = title;
        listRowView->reloadTitle();
    }
    setListHeight(bar ? kListWithBar : kListWithoutBar);
    listRowView->setTitleName(title);
    setTitle(title);
    showListTitle();
}

void StockListViewController::showScrollBar(bool shown)
{
    scrolltoolbar->setHidden(!shown);
}

void StockListViewController::setIndexBarBtnDispaly(int tag)
{
    const std::pair<ui::Button*, int> buttons[] = { { editBtn, kListEdit },         { globalIndBtn, kGlobal },
                                                    { nationIndBtn, kNational }, { boundBtn_sh, kBondSh },
                                                    { boundBtn_sz, kBondSz },    { selSelectBtn, kWatch } };
    // A tag from the table leaves one button visible; a tag outside it would hide all six, so
    // loadMenuItem skips the call for -1.
    for (auto [button, buttonTag] : buttons)
        button->setHidden(buttonTag != tag);
}

void StockListViewController::setScrollBarOffset()
{
    if (!scrolltoolbar)
        return;
    // Integer division gives the page the item lies on, and the offset is that many bar widths:
    // index 0 lands on offset 0.
    const int page = mCurSelBarIndex / kScrollPageItems;
    scrolltoolbar->setScrollBarContentsOffset({ page * scrolltoolbar->getScrollBarFrame().width(), 0 }, false);
    scrolltoolbar->setHighlightSelectedItem(mCurSelBarIndex);
}

// The old rows are cleared before loadMenuItem, which for a list without a known row looks at
// whether m_rows is empty.
void StockListViewController::switchToViewData(int menu, int row)
{
    DataEngine::Instance().stocklistcount = 0;
    clearTitle();
    listRowView->reset();
    listRowView->clearViewData();
    loadMenuItem(menu, row);
    // Kept as the screen has always done it: the view type takes the list row.
    listRowView->setViewType(row);
}

void StockListViewController::processRefresh()
{
    refreshList(listType);
}

// ---- answers and the application

void StockListViewController::responseList(void*)
{
    if (!listRowView)
        return;
    // With no title from the list, the one on display stays.
    const std::string text = listRowView->getTitle();
    if (text.empty())
        return;
    titleC->setTitleText(text);
    listRowView->setViewType(menuType);
    // A screen that already has a title keeps it. Otherwise it takes the text up to the first
    // space, or all of it when there is no space, since find then returns npos.
    if (title().empty())
        setTitle(text.substr(0, text.find(' ')));
}

void StockListViewController::didBecomeActive(const base::Notification&)
{
    if (!isviewupdate && !ScreenNavigator::current().isExistView(kScreenId))
        return;
    saveCurDistance();
    processRefresh();
}

void StockListViewController::removeSelfView()
{
    // Set to 0 before setScrollBarOffset, which reads it, so that the bar is left on its first
    // page.
    mCurSelBarIndex = 0;
    removeMenuView();
    clearTitle();
    setScrollBarOffset();
    if (listRowView) {
        listRowView->clearOffset();
        listRowView->reset();
        listRowView->clearViewData();
    }
    clearbtn();
}

// ---- taps

void StockListViewController::tabBarAction(int tag)
{
    // Rank and sector set bar, height and rows before popAndOpen and send the request after it;
    // the market case just opens its screen.
    DataEngine& engine = DataEngine::Instance();
    switch (tag) {
    case kTabRank:
        menuIconView->setHidden(false);
        showScrollBar(true);
        setListHeight(kListWithBar);
        engine.stocklistcount = 0;
        clearTitle();
        listRowView->clearViewData();
        listRowView->reset();
        setScrollBarOffset();
        popAndOpen(kListRankMenu, 0);
        requestList(0, engine.nRankField, 1, 0, 0, 20);
        listRowView->setTitleName("涨跌排行");
        showListTitle();
        break;
    case kTabMarket:
        popAndOpen(kListGlobalMarketMenu);
        break;
    case kTabSector:
        menuIconView->setHidden(true);
        showScrollBar(false);
        setListHeight(kListWithoutBar);
        engine.stocklistcount = 0;
        clearTitle();
        listRowView->clearViewData();
        listRowView->reset();
        popAndOpen(kListSectorMenu, 105);
        requestList(105, 17, 1, 0, 0, 20);
        listRowView->setTitleName("板块监测");
        showListTitle();
        break;
    case kTabStage:
        popAndOpen(kStageScreen, 0);
        requestList(0, 1025, 5, 0, 0, 20);
        listRowView->setTitleName("阶段统计");
        showListTitle();
        break;
    case kTabBrowse:
        popAndOpen(screens::kHistory);
        requestList(106, engine.nHistoryField, 0, 0, 0, 50);
        break;
    default:
        break;
    }
}

void StockListViewController::scrollToolBarItemClick(ui::Button* sender, int)
{
    if (!sender)
        return;
    const int tag = sender->tag();
    // The rank menu alone asks for a list here. Tag 8 stores 25 in listType, so a later refresh
    // repeats the same list.
    if (menuType == kListRankMenu) {
        listRowView->clearViewData();
        if (tag >= 0 && size_t(tag) < kBarItems.size()) {
            DataEngine& engine = DataEngine::Instance();
            engine.stocklistcount = 0;
            listType = kBarItems[size_t(tag)].row;
            requestList(listType, engine.nRankField, 1, 0, 0, 20);
        }
    }
    mCurSelBarIndex = tag;
    scrolltoolbar->setHighlightSelectedItem(tag);
}

void StockListViewController::btnAction(int tag)
{
    DataEngine& engine = DataEngine::Instance();
    ScreenNavigator& registry = ScreenNavigator::current();
    auto showIndexList = [&](int menu, int row, int field) {
        menuIconView->setHidden(false);
        showScrollBar(false);
        setListHeight(kListWithoutBar);
        switchToViewData(menu, row);
        requestList(row, field, 0, 0, 0, 20);
        popAndOpen(menu, row);
    };
    // Bonds change in place: no popAndOpen, just the new row's menu settings and a request for 20
    // rows.
    auto showBonds = [&](int row) {
        switchToViewData(kBondMenu, row);
        setListHeight(kListWithoutBar);
        engine.stocklistcount = 0;
        requestList(row, 17, 1, 0, 0, 20);
    };
    switch (tag) {
    case kListRefresh:
        processRefresh();
        saveCurDistance();
        break;
    case kListEdit:
        registry.switchCurView(kListColumnSettings, 0);
        break;
    case kNational:
        showIndexList(kListIndexMenu, 101, 233);
        break;
    case kGlobal:
        showIndexList(kListGlobalMenu, 102, 17);
        break;
    case kWatch:
        openWatchList();
        break;
    case kBondSh:
        showBonds(13);
        break;
    case kBondSz:
        showBonds(23);
        break;
    default:
        break;
    }
}

void StockListViewController::onClicked(ViewBase*, void* userdata)
{
    removeMenuView();
    const auto* row = static_cast<const ITEM_ROW*>(userdata);
    if (!row)
        return;
    // A positive pid marks a row that opens a member list instead of a security. The engine is
    // given the row's id and the list's sort and position before the screen changes.
    if (row->pid > 0) {
        DataEngine& engine = DataEngine::Instance();
        engine.clearKlineData();
        engine.stk_curType = 0;
        engine.stk_curIndex = row->rowId;
        engine.list_infoMine = row->bInfoMine;
        engine.parentPlantItemIndex = listRowView->m_rowidx;
        engine.noteSectorOverview({ listRowView->m_row, listRowView->m_property, listRowView->m_typeid,
                                    listRowView->m_direct, listRowView->m_pos, listRowView->m_num });
        engine.planklist.clear();
        ScreenNavigator::current().switchCurView(kSectorScreen);
        // The queue is cleared ahead of the request, so the member list's own request is not among
        // those dropped.
        engine.clearRequestQueue(true);
        // The sector's own row comes first in its member list: 19 members to a page.
        requestList(row->pid, 129, 1, 0, 0, 19);
        return;
    }
    openSecurity(*row, { 0, true, false, true });
}
