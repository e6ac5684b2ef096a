#pragma once

#include "Trade/View/FundFormKit.h"
#include "Trade/View/FundsLists.h"

// Trade screen 73, "资金调拨": an amount moves from one fund account to another (12094: out
// account, in account, amount, the out account's currency). Both pickers offer the accounts of
// the list asked for on every appearance and start on its first renminbi account; the out
// account brings the currency and the transferable amount.
class FundsFlitting final : public FundForm {
public:
    static constexpr const char* kNoCurrency = "没有币种名称不能交易。";
    static constexpr const char* kNoOut = "没有转出账户不能交易。";
    static constexpr const char* kNoIn = "没有转入账户不能交易。";
    static constexpr const char* kNoTransferable = "没有可转金额不能交易。";
    static constexpr const char* kNoAmount = "没有转出金额不能交易。";
    static constexpr size_t kFieldBytes = 100;

    FundsFlitting();

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    const wt::AccountPicker& outPicker() const { return m_picker; }
    const wt::AccountPicker& inPicker() const { return m_in; }
    static bool isFundsFlit();

protected:
    void buildForm() override;
    bool reply(int function) override;
    std::optional<Confirmation> confirmation() override;
    bool sendConfirmed() override;
    bool waitsForAnswer() const override { return false; }
    wt::AccountPicker* pickerFor(int which) override { return which == 0 ? &m_picker : which == 1 ? &m_in : nullptr; }
    void sheetChosen(int which) override;

private:
    void accountsArrived();
    void showOut(size_t row);

    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::TextField* tx3 { nullptr };
    ui::TextField* tx4 { nullptr };
    wt::AccountPicker m_in;
    wt::FundsLists m_lists;
    // The accounts the fields show; none until a reply or a pick names one.
    std::optional<size_t> Outrow, Inrow;
    struct Captured {
        std::string out, in, amount, currency;
    } m_captured;
};
