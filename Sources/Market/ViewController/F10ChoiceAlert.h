#pragma once

#include "UI/AlertView.h"

#include <string>

// The choice between the two company-data pages of a security: the classic page (button 0) or
// the other kind (button 1), opened in the in-app browser titled "F10". It stands in for the
// settings' choice alert, which also offers to remember the choice.
class F10ChoiceAlert : public ui::AlertViewDelegate {
public:
    void setUrl1(std::string path) { m_url1 = std::move(path); }
    void setUrl2(std::string path) { m_url2 = std::move(path); }
    void showAlertTip();

    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    static constexpr const char* kTitle = "F10";

private:
    std::string m_url1, m_url2;  // paths on the news server
};
