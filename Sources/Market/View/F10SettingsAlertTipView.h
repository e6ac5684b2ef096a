#pragma once

#include "Market/CustomClasses/ViewBase.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <string>

namespace ui {
class Button;
class Switch;
}

// The question which company-data page ("F10") to open: the classic or the chart page, with a
// switch that keeps the question coming (on by default) and a close button that chooses
// nothing. With the switch off a choice is remembered (engine and user.plist) and the question
// stops. Its owner holds one, never places it in a view, and gives it the two page paths on the
// news server before each showAlertTip.
class F10SettingsAlertTipView : public ViewBase, public ui::AlertViewDelegate {
public:
    static constexpr const char* kPageTitle = "F10";

    F10SettingsAlertTipView();
    ~F10SettingsAlertTipView() override;

    void setUrl1(const std::string& url) { mStrUrl1 = url; }
    void setUrl2(const std::string& url) { mStrUrl2 = url; }
    void setAlertTipTitle(const std::string& text) { mStrInfoTitle = text; }
    void setAlertTipDetail(const std::string& text) { mStrInfoDetail = text; }
    void setBtn1Title(const std::string& text) { mStrBtn1Title = text; }
    void setBtn2Title(const std::string& text) { mStrBtn2Title = text; }
    void setShowSwitchStatus(bool shown) { isShowSwitch = shown; }

    void showAlertTip();
    // The company-data pages of the code: asked which one while the question is on, else the
    // chosen one opened. A code that is no path segment opens nothing.
    void askOrOpenF10(const std::string& code);
    void closeAction();

    void willPresentAlertView(ui::AlertView& alert) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The switch's position, kept between questions.
    bool isSwitchOn() const { return m_switchOn; }
    ui::AlertView* alertTip() const { return mAlertTip.get(); }
    ui::Switch* tipSwitch() const { return mTipSwitch.get(); }
    ui::Button* closeButton() const { return closeBtn.get(); }

private:
    ui::Weak<ui::AlertView> mAlertTip;
    ui::Weak<ui::Switch> mTipSwitch;  // lives in the alert while it is shown
    ui::Weak<ui::Button> closeBtn;
    bool m_switchOn { true };
    std::string mStrInfoTitle { "    显示提示信息" };
    std::string mStrInfoDetail { "  关闭信息提示后，可在“设置”中进行F10设置。\n  建议在使用GPRS上网时，请使用传统F10，以节省您的GPRS流量。" };
    std::string mStrUrl1;
    std::string mStrUrl2;
    std::string mStrBtn1Title { "传统F10" };
    std::string mStrBtn2Title { "图表F10" };
    bool isShowSwitch { true };
};
