#include "Trade/View/DTradeLogin.h"

#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/WTAlerts.h"
#include "UI/TextField.h"

namespace {

struct TypeName {
    std::string_view code;
    const char* name;
};

constexpr TypeName kTypes[] = {
    { "0", "资金账户" }, { "1", "客户号" }, { "3", "上海A股" }, { "5", "上海B股" },
    { "2", "深圳A股" },  { "4", "深圳B股" }, { "9", "A股特别转让" }, { "10", "B股特别转让" },
};

// TRADE_ACCOUNT: type code 10 at 0, account 50 at 10, branch code 20 at 60.
std::string tradeAccountKind() { return wt::slotText(TRADE_ACCOUNT, 10); }
std::string tradeAccountNumber() { return wt::slotText(TRADE_ACCOUNT + 10, 50); }
std::string tradeAccountBranch() { return wt::slotText(TRADE_ACCOUNT + 60, 20); }

} // namespace

// The password field holds 50 bytes with its terminator on this screen.
DTradeLogin::DTradeLogin() : TradeLoginBase(0, 50, 240) {}

std::string DTradeLogin::MatchingElements(std::string_view code)
{
    for (const TypeName& type : kTypes)
        if (type.code == code)
            return type.name;
    return {};
}

void DTradeLogin::viewWillAppear(bool animated)
{
    TradeLoginBase::viewWillAppear(animated);
    str1016 = tradeAccountNumber();
    tx1->setEnabled(false);
    tx1->setText(TradeHelper::Instance().maskAccount(str1016));
    tx2->setText({});
    str1021 = tradeAccountKind();
    tx0->setText(MatchingElements(str1021));
}

void DTradeLogin::viewWillDisappear(bool animated)
{
    TradeLoginBase::viewWillDisappear(animated);
    tx1->resignFirstResponder();
    tx2->resignFirstResponder();
}

std::optional<TradeLoginBase::Account> DTradeLogin::chosenAccount()
{
    return Account { tradeAccountKind(), tradeAccountNumber(), tradeAccountBranch() };
}

std::string DTradeLogin::bindingBranch(const Account& sent) const
{
    // The branch just compared with the bound accounts, not what a new-account login left.
    return sent.branch;
}
