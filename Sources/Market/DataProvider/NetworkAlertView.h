#pragma once

#include "Market/DataProvider/NetworkAlert.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

// The network alert on the platform's alert view: title, message and the one button "关闭".
// While one is up a second showing changes its texts instead of stacking another.
class NetworkAlertView final : public NetworkAlert, public ui::AlertViewDelegate {
public:
    NetworkAlertView() = default;
    ~NetworkAlertView() override;

    void show(const std::string& title, const std::string& message) override;
    void dismiss() override;
    bool isVisible() const override;

    ui::AlertView* alertView() const { return m_alert.get(); }
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

private:

    ui::Weak<ui::AlertView> m_alert;
};
