#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/FundFormKit.h"
#include "Trade/View/FundsLists.h"

// Trade screen 72, "资金归集": the money of every other fund account of the collection account's
// currency moves into it with one request (12100, account and currency). The collection account
// is the first renminbi account of the account list asked for on every appearance; the form
// shows it, its currency and the exact sum to be collected. "明细" lists the accounts (77).
class FundsCollecting final : public FundForm {
public:
    static constexpr int kDetailScreen = wtscreens::kFundsAccount;
    static constexpr const char* kNoAccount = "没有归集帐号不能交易。";
    static constexpr const char* kNoCurrency = "没有归集币种不能交易。";
    static constexpr const char* kNoAmount = "没有可转金额不能交易。";
    // Fund-account texts go into zero-filled 100-byte request fields.
    static constexpr size_t kFieldBytes = 100;

    FundsCollecting();

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    ui::Button* detailButton() const { return m_detail; }
    const wt::FundsLists& lists() const { return m_lists; }
    // The form is on screen (only then does it act on replies).
    static bool isFundsCollect();

protected:
    void buildForm() override;
    bool reply(int function) override;
    std::optional<Confirmation> confirmation() override;
    bool sendConfirmed() override;
    bool waitsForAnswer() const override { return false; }

private:
    void accountsArrived();

    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::Button* m_detail { nullptr };
    wt::FundsLists m_lists;
    std::optional<size_t> collectrow;
    // What the confirmation showed, as it goes on the wire.
    struct Captured {
        std::string account, currency;
    } m_captured;
};
