#pragma once

#include "Core/Timer.h"
#include "Market/CustomClasses/ViewBase.h"

#include <functional>
#include <string>

class HViewNavToolBarOperation;
namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
}

// The 38-point bar over the landscape charts: chart switch, last price, change, change in
// percent, previous security, name and code, next security and a 30-second clock, with a
// spinner that turns while a market request of its shown screen is under way.
class HorizontalViewNavToolBar : public ViewBase {
public:
    static constexpr double kHeight = 38;
    static constexpr double kClockInterval = 30;

    HorizontalViewNavToolBar(const gfx::Rect& frame, ui::ViewController* controller);
    ~HorizontalViewNavToolBar() override;

    void setSwitchBtnTitle(const std::string& title);
    // The name trimmed to 70 points with "…", then a blank and the code, never trimmed.
    void setNavTitle(const std::string& name, const std::string& code);
    void setPriceString(const std::string& text, const gfx::Color* clr);
    void setZDString(const std::string& text, const gfx::Color* clr);
    void setZFString(const std::string& text, const gfx::Color* clr);
    void setHiddenPageFlipBtn(bool hidden);
    void setActivityViewHidden(bool hidden);
    void clearViewData() override;
    void attach(HViewNavToolBarOperation* receiver) { operation = receiver; }

    void swichBtnAction(ui::Button* sender);
    void pageBtnAction(ui::Button* sender);
    void localRequsetCallBack();
    void localResponseCallback();
    void handleTimer();

    // Seconds since 1970 of the device's clock; tests put a fixed time here.
    static std::function<double()> wallClock;

    ui::Label* lTitle { nullptr };
    ui::Label* lPrice { nullptr };
    ui::Label* lZd { nullptr };
    ui::Label* lZf { nullptr };
    ui::Label* lTime { nullptr };
    ui::ActivityIndicatorView* activityView { nullptr };
    ui::Button* switchBtn { nullptr };
    ui::Button* prevPage { nullptr };
    ui::Button* nextPage { nullptr };

private:
    bool ownerShown() const;

    base::TimerHandle timer;
    HViewNavToolBarOperation* operation { nullptr };
};
