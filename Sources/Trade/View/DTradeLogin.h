#pragma once

#include "Trade/View/TradeLoginBase.h"

#include <string>
#include <string_view>

// Trade screen 39: the login with an account already bound to the mobile number, the one the
// account list left in TRADE_ACCOUNT. Type and account are shown (the account masked) and
// cannot be changed; the user types the password.
class DTradeLogin : public TradeLoginBase {
public:
    DTradeLogin();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The name of a type code in this screen's table; "" for a code outside it.
    static std::string MatchingElements(std::string_view code);

protected:
    std::optional<Account> chosenAccount() override;
    std::string bindingBranch(const Account& sent) const override;

private:
    std::string str1016;
    std::string str1021;
};
