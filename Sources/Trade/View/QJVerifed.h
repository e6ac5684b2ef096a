#pragma once

#include "Core/Timer.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/MobileNumberEntry.h"
#include "UI/AlertView.h"
#include "UI/TableViewController.h"
#include "UI/Weak.h"

#include <array>
#include <string>

namespace ui {
class Button;
class Label;
}

// Trade screen 65: registration by SMS. The trade server's instructions (13056) name the SMS
// to send and, per mobile network, the number to send it to ("发送" opens the SMS composer);
// "验证" then asks for the typed number's scrambled communication password (13054). It is built
// on neither trade base. Nothing opens it.
class QJVerifed : public ui::TableViewController, public WTDataEngineOberverInterface, public ui::AlertViewDelegate {
public:
    static constexpr const char* kApplying = "正在申请手机验证码……";
    static constexpr const char* kRegistered = "手机号码注册成功。";
    static constexpr const char* kNoSmsNumber = "  该号码无法发送短信。";
    static constexpr double kInstructionsDelay = 0.5;

    QJVerifed();
    ~QJVerifed() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void perform13056();
    void verifyTradePhoneNum();
    // "发送" of network row `tag`.
    void actionbutton(int tag);
    void responseC(int function, void* userobj) override;
    void responseD(int, void*) override {}
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    ui::TextField* numberField() const { return m_entry.field(); }

protected:
    void loadView() override;

private:
    void setTitleToBroker();

    MobileNumberEntry m_entry { TradeInputFilter::kWithPoint };
    ui::Label* msg { nullptr };
    ui::Label* msg2 { nullptr };
    // ydname, ltname, dxname and their "发送" buttons.
    std::array<ui::Label*, 3> names {};
    std::array<ui::Button*, 3> buttons {};
    ui::Weak<ui::AlertView> message;
    ui::Weak<ui::AlertView> sokAlert;
    base::TimerHandle m_instructions;
    // The number last sent.
    std::string QJwtgcmobile;
};
