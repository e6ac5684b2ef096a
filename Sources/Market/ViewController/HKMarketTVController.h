#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketMenuController.h"

// Screen 5, "港股行情": the six Hong Kong quote lists, each opened on the ranking screen.
class HKMarketTVController : public MarketMenuController {
public:
    static constexpr int kScreenId = screens::kHKMarket;

    HKMarketTVController();

protected:
    void rowTapped(size_t row) override;
};
