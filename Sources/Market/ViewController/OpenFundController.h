#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketMenuController.h"

// Screen 20, "基金": the way into the open-fund and money-fund lists, each row asking for the
// list's first page before it opens.
class OpenFundController : public MarketMenuController {
public:
    static constexpr int kScreenId = screens::kOpenFund;
    static constexpr int kWatchTag = 1;

    OpenFundController();

protected:
    void rowTapped(size_t row) override;
};
