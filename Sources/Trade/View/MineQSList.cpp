/*
 * Lists the brokers the user keeps and turns a tap into a request for that broker's trade address.
 * The names are copied afresh at each appearance, and a tapped name is then searched for in the
 * server's own broker list, because the request goes by the position there.
 */
#include "Trade/View/MineQSList.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/TradeUserData.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/WTAlerts.h"
#include "UI/NavigationItem.h"
#include "UI/TableView.h"

MineQSList::MineQSList() : WTTextListController("Cell"), titleC(std::make_unique<TitleViewController>(std::string())) {}

MineQSList::~MineQSList() = default;

void MineQSList::loadView()
{
    buildTable(kTitle);
    navigationItem().setTitleView(titleC->takeView());
    titleC->setTitleText(kTitle);
    array.assign(1, std::string());
}

void MineQSList::viewWillAppear(bool animated)
{
    WTTextListController::viewWillAppear(animated);
    const auto& mine = TradeUserData::Instance().MineQSArray;
    if (mine && !mine->empty())
        array = *mine;
    else
        array.assign(1, kNone);
    reload();
    if (ui::TableView* table = tableView())
        table->scrollToRowAtIndexPath({ 0, 0 }, ui::TableViewScrollPosition::Top, true);
}

void MineQSList::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    // The placeholder row stands for an empty list and must not be searched for as a broker.
    if (array.empty() || array.front() == kNone)
        return;
    JudgeJump(path.row);
}

void MineQSList::JudgeJump(int row)
{
    if (row < 0 || size_t(row) >= array.size())
        return;
    DataEngine& market = DataEngine::Instance();
    const auto& brokers = market.securitiesTrader;
    // The request takes a 16-bit index, so the search stops after position 32767, the last one
    // that survives the cast.
    for (size_t i = 0; i < brokers.size() && i <= size_t(INT16_MAX); ++i) {
        if (brokers[i] == array[size_t(row)]) {
            // The position in the server's list, not the row: if row 0 names the broker at
            // position 3, then 3 is kept and sent.
            TradeDataEngine::Instance().entrustIndex = int(i);
            market.requestDelegateAddress(int16_t(i));
            return;
        }
    }
    wt::showInfo(kEnded);
}
