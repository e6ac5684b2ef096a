/*
 * Lists branch names and, on a tap, copies the matching branch code into the shared buffer
 * PARAM12057 before opening the login screen. Names come from Array1006 and codes from
 * DepartArray1005, paired by row.
 */
#include "Trade/View/DepartTable.h"

#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <cstring>

namespace {


} // namespace

DepartTable::DepartTable() : WTTextListController("DepartCell") {}

DepartTable::~DepartTable()
{
    // The engine must not keep a pointer to a destroyed table.
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

void DepartTable::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    // Opened from the handler of the reply that fills it: the lists are already there.
    array = TradeDataEngine::Instance().Array1006;
    buildTable("营业部列表");
}

void DepartTable::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    // Rows are counted by the names copied into array, so the index is checked against the codes
    // separately.
    const std::vector<std::string>& codes = TradeDataEngine::Instance().DepartArray1005;
    std::string code;
    if (size_t(path.row) >= codes.size())
        return;
    // A cut code would name another branch.
    if (!wt::fieldText(codes[size_t(path.row)], sizeof PARAM12057, true, code)) {
        wt::showInfo("  营业部代码过长，无法登录。");
        return;
    }
    // Clearing first keeps the tail of a longer earlier code from following a shorter one.
    std::memset(PARAM12057, 0, sizeof PARAM12057);
    std::memcpy(PARAM12057, code.data(), code.size());
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kNewAccountLoginScreen);
}

void DepartTable::responseC(int function, void*)
{
    if (function == trade_fn::kBranchesReply) {
        array = TradeDataEngine::Instance().Array1006;
        reload();
    }
}
