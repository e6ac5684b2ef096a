#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/TradeInputFilter.h"
#include "Trade/View/TradeReplyWait.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <string>

namespace ui {
class Button;
class TextField;
}

// Trade screen 6, the mobile login: number and communication password run the screen's own key
// exchange (D type 0); once agreed both are saved, the accounts bound to the number are read
// (13008, tag 0) and the saved account list takes over (command 500). "获取通信密码" asks the
// trade server to send the password for the number (13028, type 1).
class MobileLogin : public WTTableViewBaseController, public WTDataEngineOberverInterface, public ui::AlertViewDelegate {
public:
    static constexpr const char* kTitle = "中国云岫证券";
    static constexpr const char* kBothNeeded = "  手机号码，通信密码都必须填写。";
    static constexpr const char* kWrongPassword = "  登录失败：账号或密码错误。";

    MobileLogin();
    ~MobileLogin() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // "获取通信密码" (tag 1) and "验证" (tag 0), both on touch-down.
    void btnAction(ui::Button* sender);
    void iconAction(ui::Button* sender);

    void responseD(int result, void* userobj) override;
    void responseC(int function, void* userobj) override;

    ui::TextField* numberField() const { return tx0; }
    ui::TextField* passwordField() const { return tx1; }
    ui::AlertView* waitingAlert() const { return baseAlert.get(); }

protected:
    void loadView() override;

private:
    void textChanged(ui::TextField* field);

    TradeInputFilter m_filter { TradeInputFilter::kAlphanumeric };
    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::Weak<ui::AlertView> baseAlert;
    // On show: key-exchange results count only then.
    bool isMobileLogin { false };
    // The bound accounts asked for once this screen's key exchange agreed.
    TradeReplyWait boundAccountsWait;
    // The number "获取通信密码" sent, kept for its reply.
    std::string m_askedNumber;
};
