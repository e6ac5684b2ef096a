#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/MobileNumberEntry.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <string>

// Trade screen 44, the first screen of a start without a mobile number: the number goes to the
// trade server (13028, type 0), whose answer text is shown; its confirmation saves the number
// with the user's data and leaves the market's home screen alone on the stack (command 800).
class InitVerifed : public WTTableViewBaseController, public WTDataEngineOberverInterface, public ui::AlertViewDelegate {
public:
    static constexpr const char* kTitle = "中国云岫证券";
    static constexpr const char* kApplying = "正在申请手机验证码……";

    InitVerifed();
    ~InitVerifed() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // "验证".
    void verifyTradePhoneNum();
    void responseC(int function, void* userobj) override;
    void responseD(int, void*) override {}
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    ui::TextField* numberField() const { return m_entry.field(); }

protected:
    void loadView() override;

private:
    MobileNumberEntry m_entry { TradeInputFilter::kWithPoint };
    ui::Weak<ui::AlertView> message;
    ui::Weak<ui::AlertView> sokAlert;
    // The number last sent.
    std::string wtgcmobile;
};
