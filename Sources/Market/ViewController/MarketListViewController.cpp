/*
 * Builds the common frame of the quote-list screens and turns taps into engine requests and screen
 * changes. The builders place views by Layout and leave pointers that later ones use: addStrip
 * sets the IndexView that addStripButton fills, and loadToolbar puts the tab bar under the menu
 * made by addGridMenu. Where a tap leads to a quote list, the list is asked for from DataEngine
 * first and ScreenNavigator then opens the screen. The selected security and the last list request
 * live in the DataEngine singleton, not in the screen.
 */
#include "Market/ViewController/MarketListViewController.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexBarView.h"
#include "Market/ViewController/SecurityWalk.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/NavigationController.h"
#include "UI/Screen.h"
#include "UI/TabBarItem.h"

#include <algorithm>
#include <memory>

namespace {

struct TabSpec {
    int tag;
    const char* title;
    const char* image;
};
constexpr TabSpec kListTabs[] = { { MarketListViewController::kTabRank, "排行", "rank.png" },
                              { MarketListViewController::kTabMarket, "市场", "globalMarket.png" },
                              { MarketListViewController::kTabSector, "板块", "bk.png" },
                              { MarketListViewController::kTabStage, "阶段", "statistics.png" },
                              { MarketListViewController::kTabBrowse, "浏览", "lastView.png" } };

// The stage and DDE screens' grid menu; the products item opens its screen over this one.
const MarketListViewController::GridItem kNeighbourItems[] = {
    { "大盘指数", 101, 233, 0, screens::kIndexMenu, 101 },
    { "全球指数", 102, 17, 0, screens::kGlobalMenu, 102 },
    { "股指/期货", -1, 0, 0, screens::kProductMarket, std::nullopt },
    { "开放基金", -1, 0, 0, screens::kOpenFund, std::nullopt },
    { "港股行情", -1, 0, 0, screens::kHKMarket, std::nullopt },
    { "外汇市场", 104, 17, 0, screens::kRank, 104 },
};
// Position of the products row above; inserting a row before it without raising this would send a
// different item down the special path in neighbourMarketAction.
constexpr size_t kNeighbourProducts = 2;

} // namespace

MarketListViewController::Layout MarketListViewController::Layout::current()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    return { frame.width(), frame.height() };
}

std::vector<ui::View*> MarketListViewController::getShowViews()
{
    return { listRowView };
}

void MarketListViewController::showSelfView()
{
    if (ui::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

// ---- building

ui::View* MarketListViewController::makeRoot()
{
    auto root = std::make_unique<ui::View>(Layout::current().root());
    root->setBackgroundColor(gfx::Color::black());
    ui::View* raw = root.get();
    setView(std::move(root));
    return raw;
}

void MarketListViewController::addStrip(ui::View* root)
{
    const Layout layout = Layout::current();
    auto strip = std::make_unique<ui::View>(layout.strip());
    strip->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png"));
    separator->setFrame({ 0, 0, layout.W, 27 });
    separator->setContentMode(ui::ContentMode::ScaleToFill);
    strip->addSubview(std::move(separator));
    IndexView = root->addSubview(std::move(strip));
}

ui::Button* MarketListViewController::addStripButton(const char* image, int tag, const gfx::Rect& frame, bool hidden)
{
    auto button = std::make_unique<ui::Button>(ui::ButtonType::Custom, frame);
    button->setImage(gfx::Image::named(image));
    button->setTag(tag);
    button->setHidden(hidden);
    button->addTarget(this, [this](ui::Control& sender) { btnAction(sender.tag()); }, ui::ControlEventTouchUpInside);
    // IndexView must exist by now, so addStrip runs first; the tag set above is what btnAction
    // receives.
    return IndexView->addSubview(std::move(button));
}

void MarketListViewController::addTicker(ui::View* root)
{
    // A child of the root, not of the strip, at the same height, so it has to be added after the
    // strip to be drawn over it.
    m_ticker = root->addSubview(std::make_unique<IndexBarView>(Layout::current().ticker(), this));
}

void MarketListViewController::addScrollBar(ui::View* root, const std::vector<std::string>& items, bool hidden)
{
    auto bar = std::make_unique<ScrollViewToolBar>(Layout::current().scrollBar(), this);
    bar->setBtn1Hidden(true);
    bar->setBtn2Hidden(true);
    bar->setItemWidthInBar(kScrollItemWidth);
    bar->setScrollBarItems(items);
    bar->setScrollBarFrame();
    bar->attach(this);
    bar->setHidden(hidden);
    scrolltoolbar = root->addSubview(std::move(bar));
}

void MarketListViewController::addGridMenu(ui::View* root, int rows, int cols, const std::vector<std::string>& items)
{
    // The frame runs from -152 to -64, wholly above the root, so the menu is out of sight until
    // something moves it down.
    auto menu = std::make_unique<CustomMenuView>(Layout::current().gridMenu(), this);
    menu->attach(this);
    menu->setRowNum(rows);
    menu->setColNum(cols);
    menu->setMenuItemsArray(items);
    customMenuV = root->addSubview(std::move(menu));
}

void MarketListViewController::addMarketGridMenu(ui::View* root, int rows, int cols, std::span<const GridItem> items)
{
    std::vector<std::string> titles;
    for (const GridItem& item : items)
        titles.emplace_back(item.title);
    addGridMenu(root, rows, cols, titles);
}

void MarketListViewController::openGridItem(const GridItem& item, int rows)
{
    // A row of -1 skips the request: the open-fund item only opens its screen, while the
    // global-index item first asks for list 102 with mask 17.
    if (item.listRow >= 0)
        requestList(item.listRow, item.mask, item.sort, 0, 0, rows);
    popAndOpen(item.screen, item.value);
}

void MarketListViewController::loadToolbar()
{
    auto bar = std::make_unique<ui::TabBar>(Layout::current().tabBar());
    bar->setUserInteractionEnabled(true);
    bar->setDelegate(this);
    mToolbar = bar.get();
    addToolbarItems();
    // The tab bar goes beneath the menu so that the menu covers it when moved down; that needs the
    // menu built before this call.
    if (customMenuV)
        view()->insertSubviewBelow(std::move(bar), customMenuV);
    else
        view()->addSubview(std::move(bar));
}

void MarketListViewController::addToolbarItems()
{
    std::vector<std::unique_ptr<ui::TabBarItem>> items;
    for (const TabSpec& tab : kListTabs)
        items.push_back(std::make_unique<ui::TabBarItem>(tab.title, gfx::Image::named(tab.image), tab.tag));
    mToolbar->setItems(std::move(items));
}

// ---- taps

void MarketListViewController::didSelectItem(ui::TabBar& bar, ui::TabBarItem& item)
{
    // A second tap on the same item takes the selection back; either way it only flashes.
    if (oldItem == &item) {
        flag = !flag;
        bar.setSelectedItem(flag ? &item : nullptr);
    } else {
        oldItem = &item;
        bar.setSelectedItem(&item);
        flag = true;
    }
    // Runs from the main loop after this handler has returned, so the selection stays visible for
    // 0.2 seconds.
    m_tabFlash = base::RunLoop::main().afterDelay(kTabFlashSeconds, [this] { clearbtn(); });
    tabBarAction(item.tag());
    removeMenuView();
}

void MarketListViewController::showListTitle()
{
    if (!listRowView)
        return;
    if (const std::string text = listRowView->getTitle(); !text.empty())
        titleC->setTitleText(text);
}

void MarketListViewController::clearTitle()
{
    if (listRowView)
        listRowView->setTitleName("");
    titleC->setTitleText("");
    setTitle("");
}

void MarketListViewController::setListHeight(double bottomMargin)
{
    // With an application frame 460 points high, kListWithBar (185) gives a height of 275, so the
    // list ends at 319, where the scroll bar starts. kListWithoutBar (155) gives 305 and an end at
    // 349, the top of the index strip.
    if (listRowView)
        listRowView->setFrame(Layout::current().list(bottomMargin));
}

void MarketListViewController::resetScrollBar()
{
    if (!scrolltoolbar)
        return;
    scrolltoolbar->setScrollBarContentsOffset({ 0, 0 }, false);
    scrolltoolbar->setHighlightSelectedItem(0);
}

// ---- requests

void MarketListViewController::requestList(int row, int field, int sort, int direct, int pos, int num)
{
    // The engine takes narrower types: row, field, sort and num keep their low 16 bits, and a
    // direct of -1 goes out as 255.
    DataEngine::Instance().requestStockList(uint16_t(row), uint16_t(field), uint16_t(sort), uint8_t(int8_t(direct)), pos,
                                            uint16_t(num));
}

void MarketListViewController::popAndOpen(int screen, std::optional<int> value)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    // Popping first keeps the stack short: the new screen lies directly over the root however many
    // screens were open.
    registry.popToRootView();
    registry.switchCurView(screen, value);
}

void MarketListViewController::refreshLastRequest()
{
    const DataEngine& engine = DataEngine::Instance();
    listRowView->refresh(engine.list_wRow, engine.list_wTypeid, engine.list_bDirect, engine.list_wPos,
                         listRowView->getCanShowRowCount());
}

void MarketListViewController::refreshList(int fallbackRow)
{
    if (!listRowView)
        return;
    if (!DataEngine::Instance().stocklistlist.empty())
        refreshLastRequest();
    else
        listRowView->requestListData(fallbackRow, 1, 0, 0, 20);
}

void MarketListViewController::openSecurity(const ITEM_ROW& row, const RowOpening& how)
{
    DataEngine& engine = DataEngine::Instance();
    if (how.clearKline)
        engine.clearKlineData();
    // The selection is written before any request or screen change, so it is in place by the time
    // the chart opens.
    engine.stk_curType = how.curType;
    engine.stk_curIndex = row.rowId;
    engine.list_infoMine = row.bInfoMine;
    const std::string code = row.code;
    SecurityWalk::setOpenSecurity(code, row.m_items.empty() ? std::string() : row.m_items[0].m_title, row.stk_type);
    engine.stk_tmpCode = code;

    // Cleared before the pack begins, so the requests queued below are not caught by it.
    engine.clearRequestQueue(true);
    engine.beginGroupPack();
    // For a row with bInfoMine set, exactly one of the two tests passes, so its times are asked
    // for once, either before or after the static data.
    if (how.infoMineFirst && row.bInfoMine)
        engine.requestInfoMinTime(code.c_str(), engine.infoMineTime);
    engine.requestSecuritySData(code.c_str());
    if (!how.infoMineFirst && row.bInfoMine)
        engine.requestInfoMinTime(code.c_str(), engine.infoMineTime);
    // The same flag picks the requests and the chart, so the two match. Type 8 with
    // typeEightIsIndex set gets requestUpDown and the index chart; with it unset the row gets
    // requestBuySell, the trades and the stock chart.
    const bool index = row.stk_type == 0 || (how.typeEightIsIndex && row.stk_type == 8);
    engine.requestDynamic(code.c_str());
    if (index) {
        engine.requestUpDown(code.c_str());
    } else {
        engine.requestBuySell(code.c_str());
        engine.requestSecurityMinTrade(code.c_str(), -1, -14);
    }
    engine.requestMinute(code.c_str());
    engine.endGroupPack();
    ScreenNavigator::current().switchCurView(index ? kIndexChart : kStockChart);
}

void MarketListViewController::marketTabAction(int tag, std::initializer_list<int> popsBack)
{
    struct TabTarget {
        int tag;
        int listRow;  // -1: nothing asked for
        int mask, sort, rows;
        int screen;
        std::optional<int> value;
        int listScreen;  // the screen popped back to, when the tab pops back
    };
    const DataEngine& engine = DataEngine::Instance();
    // Built on each call because two entries copy nRankField and nHistoryField, the engine's
    // current values; a static table would keep the first ones.
    const TabTarget targets[] = {
        { kTabRank, 0, engine.nRankField, 1, 20, screens::kRankMenu, 0, screens::kRank },
        { kTabMarket, -1, 0, 0, 0, screens::kGlobalMarket, std::nullopt, -1 },
        { kTabSector, 105, 17, 1, 20, screens::kSectorMenu, 105, screens::kRank },
        { kTabStage, 0, 1025, 5, 20, screens::kListEx, 0, screens::kListEx },
        { kTabBrowse, 106, engine.nHistoryField, 0, 50, screens::kHistory, std::nullopt, -1 },
    };
    for (const TabTarget& t : targets) {
        if (t.tag != tag)
            continue;
        if (t.listRow >= 0)
            requestList(t.listRow, t.mask, t.sort, 0, 0, t.rows);
        ScreenNavigator& registry = ScreenNavigator::current();
        // For kTabRank, an empty popsBack opens kRankMenu from the root; naming the tab pops back
        // to kRank, or pushes kRankMenu over the current screen when kRank is not on the stack.
        // The list has been asked for in each case.
        if (std::find(popsBack.begin(), popsBack.end(), tag) == popsBack.end())
            popAndOpen(t.screen, t.value);
        else if (!registry.popViewEx(true, t.listScreen))
            registry.switchCurView(t.screen, t.value);
        return;
    }
}

void MarketListViewController::openWatchList()
{
    // MarketMenuController::btnAction makes the same request for 100 rows and the same jump, so
    // the two have to change together.
    requestList(107, DataEngine::Instance().nSelfSelField, 0, 0, 0, 100);
    ScreenNavigator::current().popToRootView(true);
    ScreenNavigator::current().switchCurView(screens::kWatchList);
}

std::span<const MarketListViewController::GridItem> MarketListViewController::neighbourItems()
{
    return kNeighbourItems;
}

void MarketListViewController::neighbourMarketAction(size_t index)
{
    if (index >= std::size(kNeighbourItems))
        return;
    // openGridItem does not fit here, since it would pop to the root, and the products need their
    // categories rather than a quote list.
    if (index == kNeighbourProducts) {
        DataEngine::Instance().requestProductCategory();
        ScreenNavigator::current().switchCurView(kNeighbourItems[index].screen);
        return;
    }
    openGridItem(kNeighbourItems[index], 20);
}
