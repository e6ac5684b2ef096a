/*
 * Runs a list screen whose identity comes from a Look: screen id, title, list field, sort, margin
 * and scroll bar items. The public constructor picks the stage statistics Look; a derived screen
 * passes its own to the protected one and reuses build, leave, stageTabAction and chooseBarItem.
 * m_listRow holds the list now chosen: a bar tap sets it, the refresh button and viewWillAppear
 * read it, and leaving puts it back to 0. The answer to a request comes back through responseList,
 * which here just renews the title.
 */
#include "Market/ViewController/StockListExViewController.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/StockListExView.h"
#include "UI/Button.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kGlobalMarketMenu = screens::kGlobalMarket;
constexpr int kExWatchButton = 0;
constexpr int kRefreshButton = 4;

constexpr int kStageField = 1025;
constexpr int kStageSort = 5;

// The order matters: a bar button's tag is an index into this table, and scrollToolBarItemClick
// picks out the last two entries as 6 and 7.
constexpr std::array<StockListExViewController::BarItem, 8> kStageItems { { { "沪深A股", 0, 20 },
                                                                              { "上证A股", 11, 20 },
                                                                              { "上证B股", 12, 20 },
                                                                              { "深证A股", 21, 20 },
                                                                              { "深证B股", 22, 20 },
                                                                              { "中小板块", 1, 20 },
                                                                              { "最近浏览", 106, 100 },
                                                                              { "我的自选", 107, 100 } } };

// m_look is a reference, so a Look has to outlive the controllers using it; this one lasts as long
// as the program.
const StockListExViewController::Look kStageLook { StockListExViewController::kScreenId, "阶段统计", kStageField, kStageSort, 183, kStageItems.data(),
                                                   kStageItems.size() };

} // namespace

StockListExViewController::StockListExViewController() : StockListExViewController(kStageLook) {}

StockListExViewController::StockListExViewController(const Look& look)
    : m_look(look)
{
    for (size_t i = 0; i < look.itemCount; ++i)
        toolBarArray.emplace_back(look.items[i].title);
}

// Called through build at load time, not from the constructor, so a derived screen's override
// takes effect and can put in another list view.
void StockListExViewController::addStageList(ui::View* root)
{
    addList<StockListExView>(root, m_look.listMargin);
}

void StockListExViewController::build()
{
    const Layout layout = Layout::current();
    ui::View* root = makeRoot();
    addStageList(root);
    addStrip(root);
    addStripButton("zx_H20.png", kExWatchButton, { 0, 0, 51, 27 }, false);
    addStripButton("refresh_H20.png", kRefreshButton, layout.refreshButton(), false);
    addTicker(root);
    addToolbar2(root);
    addScrollBar(root, toolBarArray, false);
    // Item 0 has list row 0, the value m_listRow starts with, so highlight and list agree on a
    // fresh screen.
    scrolltoolbar->setHighlightSelectedItem(0);
    addMarketGridMenu(root, 2, 3, neighbourItems());
    loadToolbar();
    showNavRightBtn();
    setTitle(m_look.title);
}

void StockListExViewController::loadSelfView()
{
    build();
    if (menuIconView)
        menuIconView->setHidden(false);
}

void StockListExViewController::viewWillAppear(bool animated)
{
    MarketListViewController::viewWillAppear(animated);
    if (menuIconView)
        menuIconView->setHidden(false);
    applyTitle();
    // The row has to be in place before the header is built for it; the header's sort state is
    // then set again from m_typeid and m_direct.
    listRowView->m_row = m_listRow;
    listRowView->buildListHeader();
    listRowView->setListHeaderState(listRowView->m_typeid, listRowView->m_direct);
    listRowView->reloadTitle();
}

void StockListExViewController::applyTitle()
{
    setTitle(m_look.title);
    listRowView->setTitleName(m_look.title);
    showListTitle();
}

void StockListExViewController::responseList(void*)
{
    showListTitle();
}

void StockListExViewController::didBecomeActive(const base::Notification&)
{
    // The lookup uses m_look.screenId, so a derived screen is found under its own id.
    if (!isviewupdate && !ScreenNavigator::current().isExistView(m_look.screenId))
        return;
    saveCurDistance();
    refreshLastRequest();
}

void StockListExViewController::leave(bool clearTabBar)
{
    removeMenuView();
    resetScrollBar();
    listRowView->setTitleName("");
    titleC->setTitleText("");
    listRowView->clearViewData();
    listRowView->clearOffset();
    listRowView->reset();
    // Without this the next viewWillAppear would build the header for the list last chosen.
    m_listRow = 0;
    if (clearTabBar)
        clearbtn();
}

void StockListExViewController::removeSelfView()
{
    leave(true);
}

// ---- taps

void StockListExViewController::stageTabAction(int tag, bool resetsRowCount)
{
    DataEngine& engine = DataEngine::Instance();
    // Drops the old rows, the count and the title before the request for the next list goes out.
    auto prepare = [&](const char* title) {
        engine.stocklistcount = 0;
        if (resetsRowCount)
            listRowView->m_stockcount = 0;
        clearTitle();
        listRowView->clearViewData();
        listRowView->reset();
        listRowView->setTitleName(title);
    };
    switch (tag) {
    case kTabRank:
        prepare("涨跌排行");
        requestList(0, engine.nRankField, 1, 0, 0, 20);
        popAndOpen(screens::kRankMenu, 0);
        break;
    case kTabMarket:
        popAndOpen(kGlobalMarketMenu);
        break;
    case kTabSector:
        prepare("板块监测");
        requestList(105, 17, 1, 0, 0, 20);
        popAndOpen(screens::kSectorMenu, 105);
        break;
    case kTabStage:
        // The old rows are not cleared here; just the name changes. The last argument of
        // requestList is the number of rows wanted: 20 here, 50 for the browse list.
        listRowView->setTitleName("阶段统计");
        requestList(0, kStageField, kStageSort, 0, 0, 20);
        popAndOpen(StockListExViewController::kScreenId);
        break;
    case kTabBrowse:
        requestList(106, engine.nHistoryField, 0, 0, 0, 50);
        popAndOpen(screens::kHistory);
        break;
    default:
        break;
    }
}

void StockListExViewController::tabBarAction(int tag)
{
    stageTabAction(tag, true);
}

void StockListExViewController::btnAction(int tag)
{
    if (tag == kExWatchButton) {
        openWatchList();
    } else if (tag == kRefreshButton) {
        refreshList(m_listRow);
        saveCurDistance();
    }
}

// Tag 6 on the stage screen gives list row 106 and 100 rows, asked for with the Look's field 1025
// and sort 5. m_listRow keeps the row for later refreshes. A tag outside the table sends no
// request.
void StockListExViewController::chooseBarItem(int tag, const std::vector<int>& byCodeItems, bool putsMenuAway)
{
    if (std::find(byCodeItems.begin(), byCodeItems.end(), tag) != byCodeItems.end())
        listRowView->clearOffset();
    if (tag >= 0 && size_t(tag) < m_look.itemCount) {
        const BarItem& item = m_look.items[size_t(tag)];
        DataEngine::Instance().stocklistcount = 0;
        m_listRow = item.row;
        requestList(item.row, m_look.listField, m_look.listSort, 0, 0, item.rows);
    }
    if (putsMenuAway)
        removeMenuView();
    scrolltoolbar->setHighlightSelectedItem(tag);
}

void StockListExViewController::scrollToolBarItemClick(ui::Button* sender, int)
{
    if (sender)
        chooseBarItem(sender->tag(), { 6, 7 }, false);
}

void StockListExViewController::selectGridItem(ui::Button* button)
{
    if (!isviewupdate || !button)
        return;
    const int index = button->tag();
    // A negative tag would turn into a huge index when converted to size_t.
    if (index >= 0)
        neighbourMarketAction(size_t(index));
}

void StockListExViewController::menuItemClick(ui::Button* button)
{
    selectGridItem(button);
}

void StockListExViewController::onClicked(ViewBase*, void* userdata)
{
    // The menu goes away even when userdata is null and nothing opens.
    removeMenuView();
    if (const auto* row = static_cast<const ITEM_ROW*>(userdata))
        openSecurity(*row, { 0, false, false, true });
}
