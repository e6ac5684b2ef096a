/*
 * Lists fund companies and prepares the opening of an account at the one tapped. The tap writes
 * code, name and row number into the shared buffer PARAM11925 and requests the customer profile;
 * the account form opens when that reply arrives. profileWait ties the reply to the tap.
 */
#include "Trade/View/FundCompanyTable.h"

#include "Foundation/Text.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/AlertView.h"

#include <cstring>

namespace {

constexpr int kOpenForm = wtscreens::kFundOpenForm;

} // namespace

FundCompanyTable::FundCompanyTable() : WTTextListController("FundCompanyCell") {}

FundCompanyTable::~FundCompanyTable()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

void FundCompanyTable::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    buildTable(kTitle);
}

void FundCompanyTable::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    const size_t row = size_t(path.row);
    // Name and code sit in parallel arrays, so the row must exist in both.
    if (path.row < 0 || row >= engine.Array1089.size() || row >= engine.Array1115.size())
        return;
    // A code that does not fit its slot would open an account at another company.
    std::string code;
    if (!wt::fieldText(engine.Array1115[row], FundCompanyTable::kCodeSize, true, code)) {
        wt::showInfo(wt::kTooLong);
        return;
    }
    message = wt::showAlert("基金公司", "  读取中......", nullptr, wt::kBack);
    // The buffer is cleared before its parts are written at their fixed offsets, so nothing of an
    // earlier choice remains.
    std::memset(PARAM11925, 0, sizeof PARAM11925);
    std::memcpy(PARAM11925 + FundCompanyTable::kCodeAt, code.data(), code.size());
    // The name is stored in GB18030, so the size limit counts bytes of that encoding.
    fnd::safeCopy(PARAM11925 + FundCompanyTable::kNameAt, FundCompanyTable::kNameSize, fnd::utf8ToGB18030(engine.Array1089[row]));
    fnd::safeCopy(PARAM11925 + FundCompanyTable::kRowAt, FundCompanyTable::kRowSize, std::to_string(row));
    profileWait.begin(TradeDataEngine::Instance().request12052());
}

void FundCompanyTable::viewDidDisappear(bool animated)
{
    WTTextListController::viewDidDisappear(animated);
    // Leaving the screen drops the wait, so a late profile reply does not open the form from here.
    profileWait.end();
}

void FundCompanyTable::responseC(int function, void*)
{
    if (function == trade_fn::kFundCompaniesReply) {
        array = TradeDataEngine::Instance().Array1089;
        reload();
    } else if (function == trade_fn::kCustomerProfileReply && profileWait.endIfAnswered()) {
        wt::closeWaiting(message);
        WTViewControllerMgr::Instance().switchCurView(kOpenForm);
    } else if (function == trade_fn::kCustomerProfile && profileWait.endIfAnswered()) {
        wt::closeWaiting(message);
        wt::showInfo(TradeDataEngine::Instance().Str21009);
    }
}
