#pragma once

#include "Trade/View/OrderForm.h"

// Trade screen 43, "委托卖出" from a holdings row (navigation command 400 only): the row's code,
// fixed, and the row's shareholder account (the first element of CGMX1091), not chosen by the
// user. It acts only on the replies under its own tags (lookup 5, holdings 1, order 2).
class EntrustSellJump : public OrderForm {
public:
    static const Kind kKind;
    static constexpr const char* kNoAccount = "  没有与该证券相符的股东账号，不能委托。";
    static constexpr const char* kForeignHolding = "  该持仓的股东账号不属于当前登录的账户，不能卖出。";

    EntrustSellJump();

    // The registry has put the code into HOLDTABLECODES; the lookup goes out with that copy.
    void setCode(const std::string& code) override;

protected:
    void chooseAccount(const std::string& exchange) override;
    void requestAvailable(const std::string& price) override;
    bool responseOwn(int function) override;
    std::string submitRefusal() const override;
    bool fromHoldings() const override { return true; }
    void resetOnAppearance() override {}

private:
    bool m_foreignHolding { false };  // the row names an account the login does not hold
};
