/*
 * Keeps a one-row list holding the selected account's broker name, read again on each appearance,
 * and passes that name to the mobile login decision.
 */
#include "Trade/View/TradeOutsideScreen.h"

#include "Market/DataProvider/MobileAccountList.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/WTAlerts.h"
#include "UI/TableView.h"

TradeOutsideScreen::TradeOutsideScreen() : WTTextListController("Cell") {}

void TradeOutsideScreen::loadView()
{
    buildTable(kTitle);
    array.assign(1, std::string());
}

void TradeOutsideScreen::viewWillAppear(bool animated)
{
    WTTextListController::viewWillAppear(animated);
    const MobileAccountList* account = wt::selectedMobileAccount();
    if (ui::TableView* table = tableView())
        table->setHidden(true);
    // Without a selected account the row stays as an empty string, so row 0 still exists for the
    // scroll below.
    array.assign(1, account ? account->qsname : std::string());
    reload();
    if (ui::TableView* table = tableView())
        table->scrollToRowAtIndexPath({ 0, 0 }, ui::TableViewScrollPosition::Top, true);
}

void TradeOutsideScreen::JudgeMethod()
{
    HasMobileLogin::JudgeMethod(array.empty() ? std::string_view() : std::string_view(array.front()));
}
