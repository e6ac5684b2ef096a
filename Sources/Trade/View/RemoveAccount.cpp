/*
 * Shows the bound accounts masked and unbinds the tapped one through a chain of requests. The tap
 * sends 13010, its reply sends 13008 with kFetchKind, and the reply to that raises the notice
 * whose button leads back to the account menu. The saved mobile number and password are read
 * afresh for both requests. The row index ties the masked text to the real values in the engine's
 * lists.
 */
#include "Trade/View/RemoveAccount.h"

#include "Foundation/Secret.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr size_t kLongField = 100;
constexpr size_t kRemoveField = 20;

// The saved mobile account's number and communication password as they go out; false (after an
// alert) without a saved account or with a value that does not fit.
bool mobileFields(std::string& mobile, fnd::SecretText& password)
{
    const MobileAccountList* saved = wt::selectedMobileAccount();
    if (!saved) {
        wt::showInfo(HasMobileLogin::kNoAccount);
        return false;
    }
    if (!wt::fieldText(saved->mobile, kLongField, false, mobile) ||
        !wt::fieldText(saved->password, kLongField, false, password)) {
        wt::showInfo(wt::kTooLong);
        return false;
    }
    return true;
}

} // namespace

RemoveAccount::RemoveAccount() : WTTextListController("Cell") {}

RemoveAccount::~RemoveAccount()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

void RemoveAccount::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    buildTable(kTitle);
    fillRows();
}

// Makes one row for each entry of Array1016, in the same order. A tap uses its row index on the
// engine's lists directly, so leaving out or sorting rows here would unbind a different account.
void RemoveAccount::fillRows()
{
    array.clear();
    for (const std::string& account : TradeDataEngine::Instance().Array1016)
        array.push_back(TradeHelper::Instance().maskAccount(account));
    reload();
}

void RemoveAccount::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const size_t row = size_t(path.row);
    // The three lists describe one account per index; a row beyond any of them is none.
    if (path.row < 0 || row >= engine.Array1016.size() || row >= engine.Array1005.size() || row >= engine.Array1021.size())
        return;
    std::string mobile, kind, account, branch;
    fnd::SecretText password;
    // mobileFields has already told the user what is wrong, so the return is silent.
    if (!mobileFields(mobile, password))
        return;
    if (!wt::fieldText(engine.Array1021[row], kRemoveField, true, kind) || !wt::fieldText(engine.Array1016[row], kRemoveField, true, account) ||
        !wt::fieldText(engine.Array1005[row], kRemoveField, true, branch)) {
        wt::showInfo(wt::kTooLong);
    } else {
        engine.request13010(mobile.c_str(), password.text().c_str(), kind.c_str(), account.c_str(), account.c_str(),
                            branch.c_str());
    }
}

void RemoveAccount::responseC(int function, void*)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // The unbind reply does not finish the job: the list is fetched again first. The branch below
    // compares AccoMsgType with the same kFetchKind, so a bound-accounts reply of another kind
    // refreshes the rows without the notice.
    if (function == trade_fn::kUnbindAccountReply) {
        std::string mobile;
        fnd::SecretText password;
        if (mobileFields(mobile, password))
            engine.request13008("10", mobile.c_str(), password.text().c_str(), "-1", kFetchKind);
    } else if (function == trade_fn::kBoundAccountsReply && engine.AccoMsgType == kFetchKind) {
        okmsg = wt::showAlert(wt::kInfoTitle, kRemoved, this, wt::kBack);
    }
    // Reached for whatever function number came in, so the rows follow Array1016 after other
    // replies too.
    if (isViewLoaded())
        fillRows();
}

void RemoveAccount::clickedButtonAtIndex(ui::AlertView&, int)
{
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kAccountMenu);
}
