#pragma once

#include "Trade/View/FundFormKit.h"

#include <array>

namespace wt {

// One bank of the last bank list (11131), built from a single row of the reply: a bank without a
// code is left out, so a confirmed entry always sends its own code.
struct BankEntry {
    std::string name, currency, code;
    // Password modes for transfers to securities (1303), to the bank (1339) and the balance (1340).
    std::array<std::string, 3> modes;
};
std::vector<BankEntry> bankEntries();

} // namespace wt

// The bank forms: transfers from the bank (screen 36) and to the bank (37), and the bank balance
// (58). Every appearance empties the form and asks for the bank list under the form's tag; the
// first renminbi bank is chosen, and the bank's password mode decides which passwords are asked
// for. Password fields always hide what is typed; one not needed is disabled and says so in its
// placeholder, and both are emptied once the form has gone.
class BankForm : public FundForm {
public:
    static constexpr const char* kNoBank = "没有银行名称不能交易。";
    static constexpr const char* kNoAmount = "转账金额必须要填写。";
    static constexpr const char* kBadAmount = "  转账金额须为数字，小数不超过2位。";
    static constexpr const char* kNoBankPassword = "银行密码必须要填写。";
    static constexpr const char* kNoFundPassword = "资金密码必须要填写。";
    static constexpr const char* kNotNeeded = "无需填写";
    static constexpr const char* kTransferMenuTitle = "银证转账";

    struct Kind {
        const char* title;
        const char* directionLine;
        int listTag;         // of 11130
        int modeList;        // 0 to securities, 1 to the bank, 2 balance
        const char* defaultMode;
        const char* direction; // 1193 of 11122; none for the balance
        bool gb18030;        // bank code, amount and bank password
    };

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    const Kind& kind() const { return m_kind; }
    bool bankPasswordNeeded() const { return m_bankPassword; }
    bool fundPasswordNeeded() const { return m_fundPassword; }
    ui::TextField* bankPasswordField() const { return m_bankField; }
    ui::TextField* fundPasswordField() const { return m_fundField; }
    const std::vector<wt::BankEntry>& banks() const { return m_banks; }
    int bankRow() const { return m_bankRow; }
    const std::string& currency() const { return m_currency; }

protected:
    explicit BankForm(const Kind& kind);

    void buildForm() override;
    bool reply(int function) override;
    std::optional<Confirmation> confirmation() override;
    bool sendConfirmed() override;
    void confirmationCancelled() override;
    bool waitsForAnswer() const override { return false; }
    wt::AccountPicker* pickerFor(int which) override { return which == 0 ? &m_picker : which == 1 ? &m_currencies : nullptr; }
    void sheetChosen(int which) override;

    bool balance() const { return !m_kind.direction; }

private:
    void banksArrived();
    void chooseBank(int row);
    void showCurrency();
    void applyMode(const std::string& mode);
    // The checks of a submit, in order; the text of the first that fails.
    const char* refusal() const;
    // The passwords and bank code as they go on the wire; false (and an alert) when one does not fit.
    bool capture();
    void wipeCaptured();

    const Kind& m_kind;
    ui::TextField* m_bankText { nullptr };
    ui::TextField* m_currencyText { nullptr };
    ui::TextField* m_amountField { nullptr };
    ui::TextField* m_bankField { nullptr };
    ui::TextField* m_fundField { nullptr };
    wt::AccountPicker m_currencies;
    std::vector<wt::BankEntry> m_banks;
    int m_bankRow { 0 };
    std::string m_currency { "0" };
    bool m_bankPassword { true };
    bool m_fundPassword { true };
    bool m_shown { false };
    // Its passwords wiped however it ends (a refused capture, the form's end).
    struct Captured {
        std::string bank, currency, amount, bankPassword, fundPassword;
        Captured() = default;
        Captured& operator=(const Captured&) = default;
        ~Captured();
    } m_captured;
};

class TransferB2T final : public BankForm {
public:
    static const Kind kKind;
    TransferB2T() : BankForm(kKind) {}
};

class TransferT2B final : public BankForm {
public:
    static const Kind kKind;
    TransferT2B() : BankForm(kKind) {}
};

class BankBalance final : public BankForm {
public:
    static const Kind kKind;
    BankBalance() : BankForm(kKind) {}
};
