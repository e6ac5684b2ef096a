#pragma once

#include "Trade/View/OrderForm.h"

// Trade screen 21, "委托买入": the order form that buys; after the lookup it asks how many shares
// the chosen account can buy (11110 → 11111).
class EntrustBuy : public OrderForm {
public:
    static const Kind kKind;

    EntrustBuy();

    // The code of a chart screen's security, without its market prefix: fixed for the visit.
    void setCode(const std::string& code) override;

protected:
    void requestAvailable(const std::string& price) override;
    bool responseOwn(int function) override;
};
