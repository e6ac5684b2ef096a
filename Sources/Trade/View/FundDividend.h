#pragma once

#include "Trade/View/FundFormKit.h"

// Trade screen 56: the dividend method of an off-exchange fund. The sixth code character looks
// the fund's name up (11916, the whole code); "确定" sends 11914 at once with the method shown
// (chosen on the sheet or typed as its name or row), "0" for 现金分红 and "1" for 红利再投 in 1096,
// and the answer's text leads back to the fund menu.
class FundDividend final : public FundForm {
public:
    static constexpr const char* kTitle = "分红方式";
    static constexpr const char* kNoCode = "  基金代码没有填写！";
    static constexpr const char* kNoName = "  基金名称没有填写！";
    static constexpr const char* kMethods[] = { "现金分红", "红利再投" };
    static constexpr const char* kNoMethod = "  分红方式须为现金分红(0)或红利再投(1)。";
    static constexpr int kLookupTag = 4;

    FundDividend();

    void viewWillAppear(bool animated) override;

    // The row of the method the form shows, the one "确定" sends.
    int shownMethod() const { return m_method; }
    static std::optional<int> methodOf(const std::string& text);

protected:
    void buildForm() override;
    void codeChanged() override;
    void lookUp(const std::string& code, const std::string& wire) override;
    bool cutsLongCode() const override { return false; }
    bool keepsLookupWithoutCode() const override { return true; }
    bool reply(int function) override;
    std::optional<Confirmation> confirmation() override;
    bool sendConfirmed() override { return false; }
    void sheetChosen(int which) override;

private:
    void resetMethod();

    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    int m_method { 0 };
};
