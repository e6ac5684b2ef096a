#pragma once

#include "Trade/View/BankForms.h"
#include "Trade/View/TradeQueryTable.h"

// Trade screen 45, "转账查询": one bank and a currency (or all of them) for the transfer list.
// "查询" keeps the bank code and currency code and opens the list (screen 20), which reads them.
class TransferBank final : public FundForm {
public:
    static constexpr const char* kTitle = "转账查询";
    // The currency rows and the codes they send: "全部" asks for every currency.
    static constexpr const char* kCurrencies[] = { "全部", "人民币", "美  元", "港  币" };
    static constexpr const char* kCurrencyCodes[] = { "9", "0", "1", "2" };
    static constexpr int kListTag = 2;

    TransferBank();

    void viewWillAppear(bool animated) override;

    const std::string& getBank() const { return bankid; }
    const std::string& getMoney() const { return moneyid; }
    const std::vector<wt::BankEntry>& banks() const { return m_banks; }

protected:
    void buildForm() override;
    bool reply(int function) override;
    std::optional<Confirmation> confirmation() override;
    bool sendConfirmed() override { return false; }
    wt::AccountPicker* pickerFor(int which) override { return which == 0 ? &m_picker : which == 1 ? &m_currencies : nullptr; }
    void sheetChosen(int which) override;

private:
    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    wt::AccountPicker m_currencies;
    std::vector<wt::BankEntry> m_banks;
    std::string bankid;
    std::string moneyid;
};

// Trade screen 20: the transfers of the last 30 days for the bank and currency of screen 45.
class TransferTableController final : public TradeQueryTable {
public:
    TransferTableController();
    static const TradeQuery& transferQuery();
};
