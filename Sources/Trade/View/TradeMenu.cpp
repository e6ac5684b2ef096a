/*
 * Lists the trade functions and turns a tapped row into a screen change, an alert or the way out
 * of trading. One table drives both halves: its titles are copied into the list when the view
 * loads, and the index of the tapped row picks the entry back out. Leaving takes two steps, since
 * the exit row only raises an alert and the session is cleared in that alert's button callback.
 */
#include "Trade/View/TradeMenu.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/TableView.h"

namespace {

// Each row: its title, the screen it opens and how a tap on it acts.
enum class RowKind { Open, OrderEntry, Exit };

struct MenuRow {
    const char* title;
    int screen;
    RowKind kind;
};

// Order matters: the list shows the entries as they stand here and a tap finds its entry by
// position. The exit row carries screen -1, so its tap has to return before switchCurView.
constexpr MenuRow kRows[] = {
    { "资产查询", wtscreens::kCapitalTable, RowKind::Open },
    { "持股明细", wtscreens::kHoldingTable, RowKind::Open },
    { "委托买入", wtscreens::kEntrustBuy, RowKind::OrderEntry },
    { "委托卖出", wtscreens::kEntrustSell, RowKind::OrderEntry },
    { "交易撤单", wtscreens::kCancelTable, RowKind::Open },
    { "当日成交", wtscreens::kBargainTable, RowKind::Open },
    { "当日委托", wtscreens::kEntrustTable, RowKind::Open },
    { "历史查询", wtscreens::kHistoryMenu, RowKind::Open },
    { "开放基金", wtscreens::kFundMenu, RowKind::Open },
    { "银证转账", wtscreens::kTransferMenu, RowKind::Open },
    { "权证行权", wtscreens::kWarrant, RowKind::Open },
    { "股份报价转让", wtscreens::kStockTransfer, RowKind::Open },
    { "委托设置", wtscreens::kOther, RowKind::Open },
    { TradeMenu::kExitTitle, -1, RowKind::Exit },
};

} // namespace

TradeMenu::TradeMenu() : WTTextListController("TradeMenuCell") {}

void TradeMenu::loadView()
{
    buildTable(kTitle);
    for (const MenuRow& row : kRows)
        array.push_back(row.title);
}

void TradeMenu::viewWillAppear(bool animated)
{
    WTTextListController::viewWillAppear(animated);
    setTitle(kTitle);
    reload();
    if (ui::TableView* table = tableView())
        table->scrollToRowAtIndexPath({ 0, 0 }, ui::TableViewScrollPosition::Top, true);
}

void TradeMenu::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    if (size_t(path.row) >= array.size())
        return;
    if (size_t(path.row) >= std::size(kRows))
        return;
    const MenuRow& row = kRows[size_t(path.row)];
    // Only the two order entry rows are held back when GDYD1019 is empty; the query rows still
    // open.
    if (row.kind == RowKind::OrderEntry && TradeDataEngine::Instance().GDYD1019.empty()) {
        wt::showInfo(kNoShareholder);
        return;
    }
    if (row.kind == RowKind::Exit) {
        baseAlert = wt::showAlert(kExitTitle, kExitMessage, this, "取消", { "确定" });
        return;
    }
    WTViewControllerMgr::Instance().switchCurView(row.screen);
}

void TradeMenu::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    // Only button 1 of the alert held in baseAlert leaves trading; any other index keeps the
    // session.
    if (&alert != baseAlert.get() || index != 1)
        return;
    clearTradeSession();
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kRoot);
}
