#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/WTViewBaseController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <string_view>

// Starts a trade session for the selected saved mobile account: key exchange, the accounts
// bound to the number (13008), the account types (12010), then the saved account list. It is
// never shown; one instance listens to the trade replies for the life of the process.
class HasMobileLogin : public WTViewBaseController, public WTDataEngineOberverInterface, public ui::AlertViewDelegate {
public:
    static constexpr const char* kWaiting = "  正在验证，请稍后......";
    static constexpr const char* kRefusedTail = "\n连接失败！\n 请您清除委托数据重新验证! ";
    static constexpr const char* kWrongPassword = "  通信密码错误。";
    static constexpr const char* kNoAccount = "  没有选中的手机账户。";
    // The broker whose numbers are verified on screen 5 rather than 44.
    static constexpr const char* kVerifyingBroker = "岚汀证券";

    static HasMobileLogin& Instance();
    static bool exists();
    // Tests; the end of the program.
    static void releaseInstance();
    HasMobileLogin();
    ~HasMobileLogin() override;

    void SendD();
    // The change of account (the session buffers are already cleared).
    void SendChangeD();

    void responseD(int result, void* userobj) override;
    void responseC(int function, void* userobj) override;

    // The broker entry decision for the selected saved account, whose broker name the caller's
    // list shows: verification (1500 for the verifying broker, else 1400), mobile login (1600)
    // or the session start.
    static void JudgeMethod(std::string_view brokerName);

    ui::AlertView* waitingAlert() const { return baseAlert.get(); }

private:
    void start(int dType);

    ui::Weak<ui::AlertView> baseAlert;
};
