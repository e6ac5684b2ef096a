#pragma once

#include "Trade/View/FundFormKit.h"

// Trade screen 35, "基金开户": the opening of a fund account at the company chosen on screen 34,
// prefilled from the profile reply (12053) that opens it. Every appearance puts it back to a new
// account; "增加用户" asks for the existing fund account instead. "开户" sends 11918 at once.
class FundOpenForm final : public FundForm {
public:
    static constexpr const char* kTitle = "基金开户";
    static constexpr const char* kTypes[] = { "新开账户", "增加用户" };
    static constexpr const char* kNewAccount = "新开用户";
    static constexpr const char* kNotNeeded = "无须填写";
    static constexpr const char* kAccepted = "  开户请求提交成功。合同号为：";
    // The address is held to this many bytes (GB 18030, terminator included) so that the whole
    // request, session head and profile values with it, fits the engine's command text.
    static constexpr size_t kAddressBytes = 256;
    static constexpr double kDisabledAlpha = 0.6;

    FundOpenForm();

    void viewWillAppear(bool animated) override;

    // The account type shown: 0 new account, 1 added to an existing one.
    int accountType() const { return m_type; }

protected:
    void buildForm() override;
    bool reply(int function) override;
    std::optional<Confirmation> confirmation() override;
    bool sendConfirmed() override { return false; }
    void sheetChosen(int which) override;

private:
    void showAccountType(int type, const std::string& shown);
    void fillProfile();

    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::TextField* tx3 { nullptr };
    ui::TextField* tx4 { nullptr };
    ui::TextField* tx5 { nullptr };
    ui::TextField* tx6 { nullptr };
    ui::TextField* tx7 { nullptr };
    int m_type { 0 };
    // Kept from the last profile for sending back, whole and in their wire encodings.
    std::string m_1018, m_1184, m_1183;
};
