#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/TradeInputFilter.h"
#include "Trade/View/TradeSubMenus.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <string>

namespace ui {
class Button;
class TextField;
}

// Screen 69, "修改密码": the two password changes.
class ChangePassword : public WTSubMenu {
public:
    ChangePassword();
};

// The password change form, built twice: the masked trade account, the old password, the new
// one and its confirmation, "修改" on touch-down. Five checks, then the form's request.
class PasswordForm : public WTTableViewBaseController, public WTDataEngineOberverInterface, public ui::AlertViewDelegate {
public:
    static constexpr const char* kNoOld = "  没有填写旧的密码！";
    static constexpr const char* kNoNew = "  没有填写新的密码！";
    static constexpr const char* kNoConfirmation = "  没有填写确认密码！";
    static constexpr const char* kWrongOld = "  旧的密码填写错误！";
    static constexpr const char* kMismatch = "  确认密码与新的密码填写不一致！";

    ~PasswordForm() override;

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // "修改" (tag 0).
    void iconAction(ui::Button* sender);
    void responseC(int function, void* userobj) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    ui::TextField* field(int n) const;

protected:
    // function: the request's number; its success is the next one.
    PasswordForm(const char* title, int function);
    void loadView() override;

    // Whether the old password must be the one of the login.
    virtual bool checksOldPassword() const = 0;
    // Sends the change; false (after an alert) when a password cannot stand in its field.
    virtual bool send(const std::string& oldPassword, const std::string& newPassword) = 0;
    virtual std::string successText() const = 0;
    // The success alert's button.
    virtual void succeeded() = 0;

private:
    const char* m_title;
    int m_function;
    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::TextField* tx3 { nullptr };
    TradeInputFilter m_filter;
    ui::Weak<ui::AlertView> okmsg;
};

// Screen 52, "修改交易密码" (11106): success ends the session and starts the login again.
class AccountPass : public PasswordForm {
public:
    AccountPass();

protected:
    bool checksOldPassword() const override { return true; }
    bool send(const std::string& oldPassword, const std::string& newPassword) override;
    std::string successText() const override;
    void succeeded() override;
};

// Screen 70, "修改资金密码" (11108): success opens the password menu (command 1700).
class FundsPass : public PasswordForm {
public:
    FundsPass();

protected:
    bool checksOldPassword() const override { return false; }
    bool send(const std::string& oldPassword, const std::string& newPassword) override;
    std::string successText() const override;
    void succeeded() override;
};
