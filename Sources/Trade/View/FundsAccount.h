#pragma once

#include "Trade/View/FundQueryTable.h"

// Trade screen 77, "资金帐号明细": every fund account of the customer from one reply (12093), ten a
// page turned without a request. The fund forms ask for the same reply, so the list acts on
// replies only while it is on screen.
class FundsAccount final : public FundQueryTable {
public:
    FundsAccount();
    static const TradeQuery& accountQuery();
    static bool isFundAccount();

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void responseC(int function, void* userobj) override;
};
