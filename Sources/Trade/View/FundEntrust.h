#pragma once

#include "Trade/View/FundFormKit.h"

// Trade screens 25 and 26: subscription to and purchase of an off-exchange fund. The sixth code
// character looks the fund up (11916), its answer asks for the available cash (11104); the order
// is 11900 with the form's kind and the amount.
class FundPurchaseForm : public FundForm {
public:
    // What differs between subscription and purchase.
    struct Kind {
        const char* title;
        const char* amountCaption;
        const char* button;
        int tag;       // of 11916 and 11104
        int orderKind; // 1088 of 11900
        const char* noInput;
        const char* amountLine;
        const char* confirmTitle;
    };

    const Kind& kind() const { return m_kind; }

protected:
    explicit FundPurchaseForm(const Kind& kind);

    void buildForm() override;
    void codeChanged() override;
    void lookUp(const std::string& code, const std::string& wire) override;
    bool reply(int function) override;
    std::optional<Confirmation> confirmation() override;
    bool sendConfirmed() override;

private:
    void showInformation();

    const Kind& m_kind;
    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::TextField* tx3 { nullptr };
    ui::TextField* tx4 { nullptr };
    ui::TextField* tx5 { nullptr };
    // The order as its confirmation showed it, in its wire encoding.
    std::string m_code, m_amount;
};

class FundEntrustRG final : public FundPurchaseForm {
public:
    static const Kind kKind;
    FundEntrustRG() : FundPurchaseForm(kKind) {}
};

class FundEntrustSG final : public FundPurchaseForm {
public:
    static const Kind kKind;
    FundEntrustSG() : FundPurchaseForm(kKind) {}
};

// Trade screen 10: redemption of off-exchange fund shares. The lookup (11916) is followed by the
// customer's holding of the fund (11906); the order is 11900 of kind "2" with the shares and the
// handling of a large redemption chosen on a picker, "0" for 取消 and "1" for 延期 in 1097.
class FundAtone final : public FundForm {
public:
    static constexpr const char* kTitle = "基金赎回";
    static constexpr const char* kNoInput = "  基金代码和赎回份额必须填写。";
    static constexpr int kLookupTag = 0;
    static constexpr int kHoldingTag = 1;
    static constexpr int kOrderKind = 2;

    FundAtone();

    void viewWillAppear(bool animated) override;

protected:
    void buildForm() override;
    void codeChanged() override;
    void lookUp(const std::string& code, const std::string& wire) override;
    bool reply(int function) override;
    std::optional<Confirmation> confirmation() override;
    bool sendConfirmed() override;
    void sheetChosen(int which) override;

private:
    void resetChoice();
    void showHolding();

    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::TextField* tx3 { nullptr };
    ui::TextField* tx4 { nullptr };
    ui::TextField* tx5 { nullptr };
    ui::TextField* tx6 { nullptr };
    std::string m_code, m_shares, m_largeRedemption;
};
