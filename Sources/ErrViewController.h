#pragma once

#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/AlertView.h"

#include <string>

// Screen 61: the subscriber's account was logged in elsewhere. The screen itself is empty; its
// alert gives the customer-service hotline and any button ends the program.
class ErrViewController : public ViewBaseController {
public:
    ErrViewController();

    void responseACCOUNTERR(void*) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The "QEL_HOTLINE" setting.
    static std::string hotline();

    // The screen's own content is empty.
    void loadSelfView() override;
};
