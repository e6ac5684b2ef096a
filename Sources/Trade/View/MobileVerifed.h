#pragma once

#include "Trade/View/MobileNumberEntry.h"
#include "Trade/View/WTViewBaseController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <string>

namespace ui {
class Label;
}

// Trade screen 5, "输入手机号": the verification of the broker whose numbers the market server
// knows. The market server answers with the number's communication password (1904); the screen
// then downloads the watch list the server keeps for the number (1902, step 0) in place of the
// phone's. A number the server refuses is never stored.
class MobileVerifed : public WTViewBaseController, public ui::AlertViewDelegate {
public:
    static constexpr const char* kTitle = "输入手机号";
    static constexpr const char* kFailed = "验证失败。";
    static constexpr const char* kDownloading = "手机号码已验证通过，正在下载自选列表……";
    static constexpr const char* kDownloaded = "下载自选列表完毕，欢迎使用本软件。";
    static constexpr const char* kDownloadFailed =
        "下载自选列表失败，请稍候进入主菜单“系统设定”中“自选同步”重试，欢迎使用软件。";

    MobileVerifed();
    ~MobileVerifed() override;

    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // "验证".
    void verifyTradePhoneNum();
    void responseComPws(void*) override;
    void responseCrmSelfStock(void*) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    ui::TextField* numberField() const { return m_entry.field(); }

protected:
    void loadView() override;

private:
    MobileNumberEntry m_entry { TradeInputFilter::kAlphanumeric };
    ui::Weak<ui::AlertView> message;
    ui::Weak<ui::AlertView> sokAlert;
    ui::Label* ts1 { nullptr };
    ui::Label* ts2 { nullptr };
    // Answers acted on since the last send of each request: one each, and none before a send.
    int count { 1 };
    int count2 { 1 };
    // The number last sent.
    std::string gcmobile;
};
