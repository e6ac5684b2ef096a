#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

// Trade screen 71: registration without input. Each time it has been shown it asks the trade
// server to register (13064); the reply names the number and carries its scrambled
// communication password, which the saved mobile account receives. Nothing opens it.
class CCVerifed : public WTTableViewBaseController, public WTDataEngineOberverInterface, public ui::AlertViewDelegate {
public:
    static constexpr const char* kApplying = "正在申请手机验证码……";
    static constexpr const char* kRegistered = "手机号码注册成功。";

    CCVerifed();
    ~CCVerifed() override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void responseC(int function, void* userobj) override;
    void responseD(int, void*) override {}
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;

private:
    ui::Weak<ui::AlertView> message;
    ui::Weak<ui::AlertView> sokAlert;
};

// What the registration screens do once the number and the scrambled password are known: the
// saved mobile account takes both, its broker becomes the selected one. False (nothing stored)
// without a saved account or when the password does not fit `passwordWidth` bytes.
bool storeRegisteredNumber(const std::string& mobile, const std::string& password, size_t passwordWidth);
