/*
 * Runs a quote-list screen whose title, menu and page numbers come from a Look, so a subclass can
 * reuse it with another Look and override addSelfList, repeatRequest and clearList. Requests leave
 * through the list view or DataEngine, and the response methods act on the answers by updating the
 * title or starting a sync. A tap on a row stores the chosen security in DataEngine, sends the
 * chart's requests as one pack and then switches screen. The list view's offset is shared with the
 * batch editor through a getter and a setter.
 */
#include "Market/ViewController/SelfSelListViewController.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/SelfSelListView.h"
#include "Market/ViewController/SecurityWalk.h"
#include "UI/Button.h"

namespace {

// The order of the menu entries matters: menuItemClick uses a button's tag as an index into this
// vector, so label and action have to stay paired here.
const SelfSelListViewController::Look kWatchLook { SelfSelListViewController::kScreenId, "我的自选", 1, 25,
                                                    { { "字段设置", SelfSelListViewController::MenuAction::Columns },
                                                      { "批量处理", SelfSelListViewController::MenuAction::BatchEdit },
                                                      { "清空自选", SelfSelListViewController::MenuAction::ClearWatchList } },
                                                    4 };

enum Button { kRefresh = 0, kEdit = 1 };

// The operation code on which responseNameSelfSel starts a sync; other codes are ignored there.
constexpr int kSyncFetched = 2;

} // namespace

SelfSelListViewController::SelfSelListViewController() : SelfSelListViewController(kWatchLook) {}

// m_look is a reference, not a copy, so the Look handed in must outlive the controller. kWatchLook
// has static storage and meets that.
SelfSelListViewController::SelfSelListViewController(const Look& look) : m_look(look)
{
    setTitle(look.title);
}

SelfSelListView* SelfSelListViewController::selfSelList() const
{
    // The cast is unchecked. An override of addSelfList therefore has to create a SelfSelListView
    // or a class derived from it; a null listRowView stays null.
    return static_cast<SelfSelListView*>(listRowView);
}

void SelfSelListViewController::addSelfList(ui::View* root)
{
    addList<SelfSelListView>(root, kListWithoutBar);
}

void SelfSelListViewController::loadSelfView()
{
    const Layout layout = Layout::current();
    ui::View* root = makeRoot();
    // The list goes through the virtual addSelfList, so a subclass changes the table without
    // repeating the rest of this layout.
    addSelfList(root);
    addStrip(root);
    addStripButton("Edit_H20.png", kEdit, { 0, 0, 73, m_look.editButtonHeight }, false);
    addStripButton("refresh_H20.png", kRefresh, layout.refreshButton(), false);
    addTicker(root);
    addToolbar2(root);
    // Labels are copied in menu order, so that the position of a label equals the index of its
    // action in m_look.menu.
    std::vector<std::string> labels;
    for (const MenuItem& item : m_look.menu)
        labels.emplace_back(item.label);
    addGridMenu(root, 1, int(labels.size()), labels);
    // With y at -108 and a height of 44 the menu ends at -64, wholly above its parent's top edge.
    customMenuV->setFrame({ 0, -108, layout.W, 44 });
    loadToolbar();
    mToolbar->setSelectedItem(nullptr);
    showNavRightBtn();
    titleC->setTitleText(m_look.title);
}

void SelfSelListViewController::viewWillAppear(bool animated)
{
    MarketListViewController::viewWillAppear(animated);
    if (menuIconView)
        menuIconView->setHidden(false);
    // removeSelfView blanks the title, so a screen shown again gets its default name here until
    // responseList supplies the list's own.
    if (titleC->titleStr().empty())
        titleC->setTitleText(m_look.title);
}

void SelfSelListViewController::removeSelfView()
{
    removeMenuView();
    clearbtn();
    titleC->setTitleText("");
    if (listRowView)
        listRowView->reset();
}

void SelfSelListViewController::responseList(void*)
{
    if (!listRowView)
        return;
    // The title bar follows the list view on every answer, while the controller's own title is
    // filled in only when it is empty.
    titleC->setTitleText(selfSelList()->getTitle());
    if (title().empty())
        setTitle(m_look.title);
}

void SelfSelListViewController::responseNameSelfSel(int32_t operation)
{
    if (isviewupdate && operation == kSyncFetched)
        DataEngine::Instance().syncSelfStock();
}

void SelfSelListViewController::didBecomeActive(const base::Notification&)
{
    // One of the two conditions is enough: the list is asked for again if the screen is being
    // updated or if the navigator still holds it.
    if (!isviewupdate && !ScreenNavigator::current().isExistView(m_look.screenId))
        return;
    saveCurDistance();
    if (listRowView)
        selfSelList()->requestWindow(listRowView->m_typeid, listRowView->m_direct);
}

int SelfSelListViewController::getSelfSelListOffset() const
{
    // -1 cannot be mistaken for a real offset. StkAddBatController::removeSelfView tests for it
    // before it corrects the offset and requests quotes.
    return listRowView ? listRowView->offsetpos : -1;
}

void SelfSelListViewController::setSelfSelListOffset(int offset)
{
    // The value is stored unchecked, so the caller has to bring it into the range of the list
    // first.
    if (listRowView)
        listRowView->offsetpos = offset;
}

// ---- taps

void SelfSelListViewController::repeatRequest()
{
    selfSelList()->requestWindow(listRowView->m_typeid, listRowView->m_direct);
    saveCurDistance();
}

void SelfSelListViewController::btnAction(int tag)
{
    if (tag == kRefresh) {
        repeatRequest();
    } else if (tag == kEdit) {
        ScreenNavigator::current().switchCurView(screens::kFieldsSetting, m_look.settingType);
        // A subclass whose Look carries another screenId opens the settings page without saving
        // the distance.
        if (m_look.screenId == kScreenId)
            saveCurDistance();
    }
}

void SelfSelListViewController::menuItemClick(ui::Button* button)
{
    if (!isviewupdate || !button)
        return;
    ScreenNavigator& registry = ScreenNavigator::current();
    // A negative tag turns into a huge size_t and fails the bounds check below, so no separate
    // test is needed.
    const size_t tag = size_t(button->tag());
    if (tag < m_look.menu.size()) {
        switch (m_look.menu[tag].action) {
        case MenuAction::Columns:
            registry.switchCurView(screens::kFieldsSetting, m_look.settingType);
            break;
        case MenuAction::BatchEdit:
            // The first page is requested before the switch. It starts at 0, which is also where
            // the editor's removeSelfView leaves its own offset.
            DataEngine::Instance().requestSelfStockList(0, 50);
            registry.switchCurView(screens::kStockAddBatch);
            break;
        case MenuAction::ClearWatchList:
            // Showing the alert clears nothing. The pointer is kept so that clickedButtonAtIndex
            // can recognise the answer, and the list is emptied there.
            alertClearAll = ui::AlertView::show(std::make_unique<ui::AlertView>("提示", "您确认清空自选股列表么?", this, "确定",
                                                                                std::vector<std::string> { "取消" }));
            break;
        case MenuAction::ClearHistory:
            // This action runs without a confirmation, unlike ClearWatchList.
            clearList();
            break;
        }
    }
    removeMenuView();
}

void SelfSelListViewController::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    if (&alert != alertClearAll)
        return;
    // Forgotten before acting, so a second callback from the same alert is ignored, and cancelling
    // leaves nothing pending.
    alertClearAll = nullptr;
    if (index == 0)
        clearList();
}

void SelfSelListViewController::emptyCodes(std::vector<std::string>& codes)
{
    // The assignment replaces the whole vector, so a cleared list holds these two codes rather
    // than none.
    codes = { "SH000001", "SZ399001" };
    // Back to the first page too: a later page would start after the two codes left.
    listRowView->offsetpos = 0;
    listRowView->selfStk_offsetpos = 0;
}

void SelfSelListViewController::clearList()
{
    DataEngine& engine = DataEngine::Instance();
    // The codes are replaced before the change is reported and the quotes are requested, so both
    // steps work on the shortened list.
    emptyCodes(engine.selfselstocklist);
    engine.userDataChanged(DataEngine::kWatchListPart);
    engine.requestStockList(StockListView::kSelfSelList, uint16_t(engine.nSelfSelField), 0, 0, 0,
                            SelfSelListView::kWindow);
}

void SelfSelListViewController::tabBarAction(int tag)
{
    marketTabAction(tag, { kTabRank });
}

void SelfSelListViewController::onClicked(ViewBase*, void* userdata)
{
    const auto* row = static_cast<const ITEM_ROW*>(userdata);
    if (!row)
        return;
    DataEngine& engine = DataEngine::Instance();
    engine.stk_curType = m_look.curType;
    engine.stk_selfSelIndex = row->rowId;
    engine.list_infoMine = row->bInfoMine;
    const std::string& code = row->code;
    // The name comes from the row's first cell; a row without cells gives an empty name instead of
    // reading past the vector.
    const std::string name = row->m_items.empty() ? std::string() : row->m_items[0].m_title;
    // Clearing comes before the pack is opened, so the requests made below are not among those
    // dropped.
    engine.clearRequestQueue(true);
    engine.beginGroupPack();
    if (row->bInfoMine)
        engine.requestInfoMinTime(code.c_str(), engine.infoMineTime);
    int target = kStockChart;
    // Types 7, 8 and 17 open the futures chart and type 0 the index chart; other types keep
    // kStockChart. Type 0 asks for up/down figures, whereas type 1, for example, asks for buy/sell
    // and minute trades; both then ask for the minute line.
    if (row->stk_type == 7 || row->stk_type == 8 || row->stk_type == 17) {
        engine.productCode = code;
        engine.tmpProductCode = code;
        engine.securityMinuteTitle = name;
        // The futures chart starts from the day cycle and indicator 0, whatever was chosen for the
        // previous product.
        engine.futuersKline_cycleIndex = periodItem(kCycleDay);
        engine.futureskline_indIndex = 0;
        engine.requestSecuritySData(code.c_str());
        engine.requestSecurityDData(code.c_str());
        engine.requestSecurityMinValue(code.c_str(), 0);
        target = screens::kFuturesChart;
    } else {
        SecurityWalk::setOpenSecurity(code, name, row->stk_type);
        engine.stk_tmpCode = code;
        engine.requestSecuritySData(code.c_str());
        engine.requestDynamic(code.c_str());
        if (row->stk_type == 0) {
            engine.requestUpDown(code.c_str());
            target = kIndexChart;
        } else {
            engine.requestBuySell(code.c_str());
            engine.requestSecurityMinTrade(code.c_str(), -1, -14);
        }
        engine.requestMinute(code.c_str());
    }
    // The pack must be closed on every path before the switch, which is why the branches above set
    // target instead of switching themselves.
    engine.endGroupPack();
    ScreenNavigator::current().switchCurView(target);
}
