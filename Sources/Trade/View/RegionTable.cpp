/*
 * Lists the regions by name and, on a tap, asks for the branches of the tapped one. The texts
 * shown come from the engine's Array1296 and the codes sent from its Array1295, matched by row
 * index. The table observes the engine from the building of its view until its destruction. A tap
 * starts branchesWait, and the branches reply opens the picker only when that wait accepts it.
 */
#include "Trade/View/RegionTable.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/AlertView.h"

namespace {

constexpr int kBranchPicker = wtscreens::kDepartTable;

} // namespace

RegionTable::RegionTable() : WTTextListController("RegionCell") {}

RegionTable::~RegionTable()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

void RegionTable::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    // Opened from the handler of the reply that fills it: the lists are already there.
    array = TradeDataEngine::Instance().Array1296;
    buildTable("地区列表");
}

void RegionTable::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const MobileAccountList* account = wt::selectedMobileAccount();
    std::string mobile, region;
    // A negative row turns into a huge size_t, so this one comparison refuses it as well. The
    // bound is the list of codes, because that is the list read below.
    if (size_t(path.row) >= engine.Array1295.size() || !account)
        return;
    // A code that does not fit its field would ask for another region's branches.
    if (!wt::fieldText(account->mobile, 100, false, mobile) ||
        !wt::fieldText(engine.Array1295[size_t(path.row)], 20, true, region)) {
        wt::showInfo("  地区代码过长，无法读取营业部。");
        return;
    }
    message = wt::showInfo("  读取中......");
    branchesWait.begin(engine.request12056("0", "50", mobile.c_str(), region.c_str()));
}

void RegionTable::viewDidDisappear(bool animated)
{
    WTTextListController::viewDidDisappear(animated);
    branchesWait.end();
}

void RegionTable::responseC(int function, void*)
{
    if (function == trade_fn::kRegionsReply) {
        // The rows are a copy of the engine's list, so a new regions reply has to be copied again
        // before the reload shows it.
        array = TradeDataEngine::Instance().Array1296;
        reload();
    } else if (function == trade_fn::kBranchesReply && branchesWait.endIfAnswered()) {
        wt::closeWaiting(message);
        WTViewControllerMgr::Instance().switchCurView(kBranchPicker);
    }
}
