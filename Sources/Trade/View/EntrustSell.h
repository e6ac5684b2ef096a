#pragma once

#include "Trade/View/OrderForm.h"

// Trade screen 22, "委托卖出": the order form that sells; after the lookup it asks the holdings
// for the sellable quantity (11146 → 11147) and takes the account the holding names.
class EntrustSell : public OrderForm {
public:
    static const Kind kKind;

    EntrustSell();

    // The code of a chart screen's security; the code field locks when its lookup answers.
    void setCode(const std::string& code) override;

protected:
    void requestAvailable(const std::string& price) override;
    bool responseOwn(int function) override;
};
