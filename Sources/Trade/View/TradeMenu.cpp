#include "Trade/View/TradeMenu.h"

#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/TableView.h"

namespace {

struct MenuRow {
    const char* title;
    int screen;
};

constexpr int kExit = -1;

constexpr MenuRow kRows[] = {
    { "资产查询", 14 }, { "持股明细", 19 }, { "委托买入", 21 }, { "委托卖出", 22 }, { "交易撤单", 15 },
    { "当日成交", 17 }, { "当日委托", 16 }, { "历史查询", 78 }, { "开放基金", 1 },  { "银证转账", 3 },
    { "权证行权", 51 }, { "委托设置", 79 }, { TradeMenu::kExitTitle, kExit },
};

bool isOrderEntry(std::string_view title)
{
    return title == "委托买入" || title == "委托卖出";
}

} // namespace

TradeMenu::TradeMenu() : WTTextListController("TradeMenuCell") {}

int TradeMenu::screenOf(std::string_view title)
{
    for (const MenuRow& row : kRows)
        if (title == row.title)
            return row.screen;
    return -1;
}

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
    const std::string& title = array[size_t(path.row)];
    if (isOrderEntry(title) && TradeDataEngine::Instance().GDYD1019.empty()) {
        wt::showInfo(kNoShareholder);
        return;
    }
    if (title == kExitTitle) {
        baseAlert = wt::showAlert(kExitTitle, kExitMessage, this, "取消", { "确定" });
        return;
    }
    if (const int screen = screenOf(title); screen >= 0)
        WTViewControllerMgr::Instance().switchCurView(screen);
}

void TradeMenu::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    if (&alert != baseAlert.get() || index != 1)
        return;
    clearTradeSession();
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kRoot);
}
