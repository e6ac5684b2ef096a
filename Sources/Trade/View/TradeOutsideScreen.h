#pragma once

#include "Trade/View/WTTextListController.h"

// Trade screen 46, "券商列表": the selected saved account's broker, outside a trade session.
// Its entry decision is HasMobileLogin::JudgeMethod.
class TradeOutsideScreen : public WTTextListController {
public:
    static constexpr const char* kTitle = "券商列表";

    TradeOutsideScreen();

    void viewWillAppear(bool animated) override;
    void JudgeMethod();

protected:
    void loadView() override;
};
