#pragma once

#include "Trade/View/FundFormKit.h"

// Trade screen 57: converts shares of one off-exchange fund into another of its company. The out
// code looks up company and name (11916, tag 5), then the convertible shares (11906, tag 2); the in
// code looks up the in fund's name (tag 6). "修改" sends 11904 at once, the shares in 1093 and 1092.
class FundTransfer final : public FundForm {
public:
    static constexpr const char* kTitle = "基金转换";
    static constexpr int kOutTag = 5;
    static constexpr int kInTag = 6;
    static constexpr int kSharesTag = 2;
    // Fields the customer cannot edit are drawn faded.
    static constexpr double kDisabledAlpha = 0.6;

    FundTransfer();

    // The out code of the last lookup.
    const std::string& lookedUpCode() const { return str1090; }

protected:
    void buildForm() override;
    void codeChanged() override;
    bool keepsLookupWithoutCode() const override { return true; }
    void secondCodeChanged() override;
    void lookUp(const std::string& code, const std::string& wire) override;
    void lookUpSecond(const std::string& code, const std::string& wire) override;
    bool reply(int function) override;
    std::optional<Confirmation> confirmation() override;
    bool sendConfirmed() override { return false; }

private:
    ui::TextField* row(int n, const char* caption, bool editable, bool clearsOnBeginEditing);
    void lookUpFund(const std::string& code, int tag);
    void showOutFund();
    void showInFund();

    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::TextField* tx3 { nullptr };
    ui::TextField* tx4 { nullptr };
    ui::TextField* tx5 { nullptr };
    ui::TextField* tx6 { nullptr };
    std::string str1090;
};
