/*
 * Runs the open-fund and money-fund lists from one base class, with their differences held in two
 * Kind records and a few virtual methods. Opening or switching resets the target list if it is
 * built, sends its first-page request and then changes screen; the answer reaches the subclass's
 * response method, which updates the titles. A refresh repeats the request with the list's current
 * sort, direction, position and count. Tapping a row sends the requests for that fund before
 * switching to its screen.
 */
#include "Market/ViewController/OpenFundListController.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/OpenFundMemoryView.h"
#include "Market/View/OpenFundStockView.h"
#include "Market/ViewController/OpenFundDetailViewController.h"
#include "UI/Button.h"
#include "Util/SecurityCode.h"

#include <iterator>
#include <optional>

namespace {

constexpr int kFundHongKongMenu = screens::kHKMarket;
constexpr int kFundProductCategories = screens::kProductMarket;
constexpr int kFundIndexListMenu = screens::kIndexMenu;
constexpr int kFundGlobalListMenu = screens::kGlobalMenu;

constexpr int kStockOpeningSort = 9;
constexpr int kMoneyOpeningSort = 2;

// The grid menu: the neighbouring markets, by item tag.
constexpr int kProductsItem = 1;
// menuItemClick uses the button's tag as the index into this array, so the order matters:
// kProductsItem must remain the index of the "股指/期货" entry.
const MarketListViewController::GridItem kGridItems[] = {
    { "沪深市场", 0, 17, 1, screens::kRank, 0 },
    { "股指/期货", -1, 0, 0, kFundProductCategories, std::nullopt },
    { "大盘指数", 101, 233, 0, kFundIndexListMenu, 101 },
    { "全球指数", 102, 17, 0, kFundGlobalListMenu, 102 },
    { "港股行情", -1, 0, 0, kFundHongKongMenu, std::nullopt },
    { "外汇市场", 104, 17, 0, screens::kRank, 104 },
};


// The tapped row's code when it can go into a request.
const ITEM_ROW* fundRow(void* userdata)
{
    // The cast is unchecked, so userdata must be null or point to an ITEM_ROW. On a null result
    // both onClicked methods return without a request or a change of screen.
    const auto* row = static_cast<const ITEM_ROW*>(userdata);
    if (!row || row->code.empty() || !SecurityCode::fitsRequest(row->code))
        return nullptr;
    return row;
}

void popFundBackOrOpen(int screen)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    // Popping back is tried first and the screen is switched to only when popViewEx returns false,
    // so the caller need not know which of the two lists was opened first.
    if (!registry.popViewEx(true, screen))
        registry.switchCurView(screen);
}

} // namespace

// The open funds open sorted by the day's change, the money funds by the income.
const OpenFundListController::Kind OpenFundListController::kStockKind {
    "开放基金", &DataEngine::requestOpenFundList, kStockOpeningSort, OpenFundStockViewController::kScreenId,
    "fundMoney_H20.png", kToMoneyButton, &kMoneyKind, false
};
// Each record stores only the other's address, so the circular link does not depend on which is
// initialised first.
const OpenFundListController::Kind OpenFundListController::kMoneyKind {
    "货币基金", &DataEngine::requestOpenFundMoneyList, kMoneyOpeningSort, OpenFundMemoryViewController::kScreenId,
    "fundStock_H20.png", kToStockButton, &kStockKind, true
};

void OpenFundListController::askOpening(const Kind& kind)
{
    // The list may keep an earlier stay's rows and place (the money funds outlive their stay,
    // the open funds stay under the money funds): the first page shows from its top.
    auto* screen = dynamic_cast<OpenFundListController*>(ScreenNavigator::current().screenAt(kind.screen));
    // The cast gives null when there is no such screen or it has another class, and m_list is null
    // until the view is built. Either way there is no list to reset and only the request goes out.
    if (screen && screen->m_list)
        screen->m_list->startAfresh();
    (DataEngine::Instance().*kind.request)(kind.openingSort, 0, 0, kPageRows);
}

void OpenFundListController::openList(const Kind& kind)
{
    // The request goes out before the screen changes; for the open funds it carries sort 9,
    // direction 0, position 0 and 20 rows.
    askOpening(kind);
    ScreenNavigator::current().switchCurView(kind.screen);
}

// Only a reference is kept, so the Kind must outlive the controller; both subclasses pass a static
// record.
OpenFundListController::OpenFundListController(const Kind& kind) : m_kind(kind)
{
    setTitle(kind.word);
}

void OpenFundListController::loadSelfView()
{
    const Layout layout = Layout::current();
    ui::View* root = makeRoot();
    // addFundList is pure virtual in this class, so the list is built here and not in the
    // constructor, where the subclass's version could not be reached.
    m_list = addFundList(root);
    addStrip(root);
    m_switch = addStripButton(m_kind.switchImage, m_kind.switchTag, { 0, 0, 73, 27 }, false);
    addStripButton("refresh_H20.png", kRefreshButton, layout.refreshButton(), false);
    addTicker(root);
    addToolbar2(root);
    addMarketGridMenu(root, 2, 3, kGridItems);
    loadToolbar();
    titleC->setTitleText(m_kind.word);
    setTitle(m_kind.word);
    showNavRightBtn();
}

void OpenFundListController::viewWillAppear(bool animated)
{
    MarketListViewController::viewWillAppear(animated);
    if (menuIconView)
        menuIconView->setHidden(false);
}

void OpenFundListController::showFundTitle()
{
    if (!m_list)
        return;
    // An empty list title leaves the title view's text as it is, while the navigation title is set
    // regardless. Both subclasses' listTitle() goes through m_list, hence the return above when it
    // is null.
    if (const std::string text = listTitle(); !text.empty())
        titleC->setTitleText(text);
    setTitle(m_kind.word);
}

void OpenFundListController::tabBarAction(int tag)
{
    marketTabAction(tag);
}

void OpenFundListController::refreshPage()
{
    // Needs a non-null m_list, which both callers check. With a page held, the same stretch is
    // asked again: m_pos 40 and m_num 20 ask for 20 rows from position 40. With none held, the
    // opening request is sent instead, which also starts the list afresh.
    if (holdsList())
        (DataEngine::Instance().*m_kind.request)(m_list->m_typeid, m_list->m_direct, m_list->m_pos, m_list->m_num);
    else
        askOpening(m_kind);
    saveCurDistance();
}

void OpenFundListController::marketBreak(const base::Notification&)
{
    if (isviewupdate && m_list)
        refreshPage();
}

void OpenFundListController::btnAction(int tag)
{
    if (tag == kRefreshButton && m_list) {
        refreshPage();
    } else if (tag == m_kind.switchTag) {
        // The other list is reset and asked for before it is shown, as in openList, but it is
        // reached by going back where possible. Only this kind's own switchTag gets here, so
        // kToMoneyButton does nothing on the money-fund list.
        askOpening(*m_kind.other);
        popFundBackOrOpen(m_kind.other->screen);
    }
}

void OpenFundListController::menuItemClick(ui::Button* button)
{
    // A null button becomes -1, which fails the range test below; the menu is still removed at the
    // end, as it is after every click.
    const int tag = button ? button->tag() : -1;
    if (isviewupdate && tag >= 0 && size_t(tag) < std::size(kGridItems)) {
        const GridItem& item = kGridItems[size_t(tag)];
        if (tag == kProductsItem) {
            DataEngine::Instance().requestProductCategory();
            // Set for the money funds only; from the open funds the screen is switched to
            // directly.
            if (m_kind.productsFromRoot)
                popAndOpen(item.screen);
            else
                ScreenNavigator::current().switchCurView(item.screen);
        } else {
            openGridItem(item, kPageRows);
        }
    }
    removeMenuView();
}

// ---- open funds

OpenFundStockViewController::OpenFundStockViewController() : OpenFundListController(kStockKind) {}

OpenFundStockView* OpenFundStockViewController::listRowView() const
{
    // The unchecked cast relies on addFundList below, which creates the list as an
    // OpenFundStockView. Before the view is built the result is null.
    return static_cast<OpenFundStockView*>(m_list);
}

ScrollTableListViewBase* OpenFundStockViewController::addFundList(ui::View* root)
{
    return addList<OpenFundStockView>(root, kListWithoutBar);
}

std::string OpenFundStockViewController::listTitle() const
{
    return listRowView()->getTitle();
}

bool OpenFundStockViewController::holdsList() const
{
    return !DataEngine::Instance().openfundstocklist.empty();
}

std::vector<ui::View*> OpenFundStockViewController::getShowViews()
{
    if (!m_list)
        return {};
    return { m_list };
}

void OpenFundStockViewController::removeSelfView()
{
    removeMenuView();
    if (m_list) {
        m_list->reset();
        m_list->clearViewData();
    }
}

void OpenFundStockViewController::responseOpenFundStockList(void*)
{
    showFundTitle();
}

void OpenFundStockViewController::onClicked(ViewBase*, void* userdata)
{
    const ITEM_ROW* row = fundRow(userdata);
    if (!row)
        return;
    DataEngine& engine = DataEngine::Instance();
    const std::string code = row->code;
    engine.stockfunc_curIndex = row->rowId;
    engine.list_infoMine = row->bInfoMine;
    engine.openfund_code = code;
    // A row without items has no element 0 to read, so the name is then left empty.
    engine.openfund_name = row->m_items.empty() ? std::string() : row->m_items[0].m_title;
    // No path returns before endGroupPack, so the pack is always closed. It holds two requests, or
    // three when the row has bInfoMine set.
    engine.beginGroupPack();
    if (row->bInfoMine)
        engine.requestInfoMinTime(code.c_str(), engine.infoMineTime);
    engine.requestOpenFundInfo(code.c_str());
    engine.requestOpenFundTrend(code.c_str());
    engine.endGroupPack();
    ScreenNavigator::current().switchCurView(screens::kFundChart);
}

// ---- money funds

OpenFundMemoryViewController::OpenFundMemoryViewController() : OpenFundListController(kMoneyKind) {}

OpenFundMemoryView* OpenFundMemoryViewController::listRowView() const
{
    return static_cast<OpenFundMemoryView*>(m_list);
}

ScrollTableListViewBase* OpenFundMemoryViewController::addFundList(ui::View* root)
{
    return addList<OpenFundMemoryView>(root, kListWithoutBar);
}

std::string OpenFundMemoryViewController::listTitle() const
{
    return listRowView()->getTitle();
}

bool OpenFundMemoryViewController::holdsList() const
{
    return !DataEngine::Instance().openfundmoneylist.empty();
}

void OpenFundMemoryViewController::removeSelfView()
{
    // The rows are left in place, so askOpening's startAfresh is what returns a built list to its
    // start at the next opening.
    removeMenuView();
}

void OpenFundMemoryViewController::responseOpenFundMemList(void*)
{
    showFundTitle();
}

void OpenFundMemoryViewController::onClicked(ViewBase*, void* userdata)
{
    const ITEM_ROW* row = fundRow(userdata);
    if (!row)
        return;
    DataEngine::Instance().requestOpenFundDetail(row->code.c_str());
    // The overview screen keeps the code so that its marketBreak can repeat the request just sent.
    // If the screen is not found, the request and the switch go ahead without it.
    if (auto* overview = dynamic_cast<OpenFundDetailViewController*>(ScreenNavigator::current().screenAt(screens::kFundDetail)))
        overview->fundCode = row->code;
    ScreenNavigator::current().switchCurView(screens::kFundDetail);
}
