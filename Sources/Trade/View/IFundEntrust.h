#pragma once

#include "Trade/View/FundFormKit.h"

// Trade screens 27, 28 and 8: subscription to, purchase of and redemption of a fund listed on
// the exchange. The sixth code character looks the security up (11102); its answer chooses the
// holder account of the fund's exchange and asks for the available cash (11104) or, to redeem,
// for the holding in that account (11146). The order is 12018 with the form's kind.
//
// The exchange code and market category of a lookup are kept only once every check of its
// answer passed, and forgotten whenever the code changes: an order goes out only for the code
// the last lookup answered.
class ListedFundForm : public FundForm {
public:
    struct Kind {
        const char* title;
        const char* quantityCaption;
        const char* button;
        int lookupTag; // of 11102
        int amountTag; // of 11104 or, to redeem, 11146
        const char* orderKind; // 1026 of 12018
        int orderTag;
        const char* noInput;
        const char* quantityLine;
        const char* confirmTitle;
        bool redeem;
    };

    void viewWillAppear(bool animated) override;

    const Kind& kind() const { return m_kind; }
    // The exchange code and market category of the accepted lookup (empty without one).
    const std::string& exchange() const { return gc1021; }
    const std::string& category() const { return market; }

protected:
    explicit ListedFundForm(const Kind& kind);

    void buildForm() override;
    void codeChanged() override;
    void lookUp(const std::string& code, const std::string& wire) override;
    bool reply(int function) override;
    std::optional<Confirmation> confirmation() override;
    bool sendConfirmed() override;
    void sheetChosen(int which) override;

private:
    void lookupAnswered();
    void requestAmount(const std::string& holder);
    void showHolding();

    const Kind& m_kind;
    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::TextField* tx3 { nullptr };
    ui::TextField* tx4 { nullptr };
    std::string gc1021, market;
    // The code the kept exchange and category belong to, and the code of the lookup on its way.
    std::string m_quotedCode, m_lookupCode;
    unsigned m_quotedSession { 0 };
    struct Order {
        std::string account, code, quantity, exchange, category;
    } m_confirmed;
};

class IFundEntrustRG final : public ListedFundForm {
public:
    static const Kind kKind;
    IFundEntrustRG() : ListedFundForm(kKind) {}
};

class IFundEntrustSG final : public ListedFundForm {
public:
    static const Kind kKind;
    IFundEntrustSG() : ListedFundForm(kKind) {}
};

class IFundAtone final : public ListedFundForm {
public:
    static const Kind kKind;
    IFundAtone() : ListedFundForm(kKind) {}
};
