#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/TradeInputFilter.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewBaseController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <optional>
#include <string>

namespace ui {
class Button;
class Label;
class TextField;
}

// What the two trade logins share: the form (type, account, trade password and, for the one
// broker that asks for it, the communication password, one row every 45 points, "登录" below),
// the login 11100 under the screen's own request type tag, the binding of an unbound account
// (13006) and the way on to the trade menu or the password change.
class TradeLoginBase : public WTViewBaseController, public WTDataEngineOberverInterface, public ui::AlertViewDelegate {
public:
    static constexpr const char* kTitle = "中国云岫证券登录";
    static constexpr const char* kEmptyFields = "  交易账号，交易密码都必须填写。";
    static constexpr const char* kLoggingIn = "  正在登录，请稍后......";
    static constexpr const char* kTooLong = wt::kTooLong;
    // The broker whose login carries the communication password ("曜石证券" + "登录").
    static constexpr const char* kCommBrokerLogin = "曜石证券登录";
    static constexpr double kRowStep = 45;

    ~TradeLoginBase() override;

    // "登录".
    void item0pressed();
    void responseC(int function, void* userobj) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // Whether the selected saved account's broker asks for the communication password.
    static bool brokerAsksCommPassword();

    ui::TextField* typeField() const { return tx0; }
    ui::TextField* accountField() const { return tx1; }
    ui::TextField* passwordField() const { return tx2; }
    // Shown only for the broker that asks for it.
    ui::TextField* commPasswordField() const { return tx3; }
    ui::Button* loginButton() const { return m_login; }

protected:
    // The account a login goes out with, as UTF-8 texts.
    struct Account {
        std::string kind;
        std::string account;
        std::string branch;
    };

    TradeLoginBase(int loginTag, size_t passwordField, double typeFieldWidth);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    // The passwords typed are wiped once the screen is left: a login sent has its own copies.
    void viewDidDisappear(bool animated) override;

    // The account of the next login; none (after an alert) when there is none to send.
    virtual std::optional<Account> chosenAccount() = 0;
    // The branch code 13006 binds with, read after reply 11101.
    virtual std::string bindingBranch(const Account& sent) const = 0;
    // Extra views of the type row (the picker button).
    virtual void addTypeRowExtras(ui::View& view) { (void)view; }

    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::TextField* tx3 { nullptr };
    // Decided on each appearance: the broker may have changed since the screen was built.
    bool bcomm { false };

private:
    ui::TextField* addRow(ui::View& view, int row, const char* label, double width);
    void layoutCommRow();
    bool isBound(const Account& account) const;
    void loggedIn();

    int m_tag;
    size_t m_passwordField;
    double m_typeFieldWidth;
    TradeInputFilter m_filter;
    ui::Label* m_commLabel { nullptr };
    ui::Button* m_login { nullptr };
    std::optional<Account> m_sent;
    ui::Weak<ui::AlertView> message;
    ui::Weak<ui::AlertView> msg;
};
