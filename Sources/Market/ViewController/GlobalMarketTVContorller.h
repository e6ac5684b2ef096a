#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketMenuController.h"

// Screen 4, "全球市场": global indices, futures, Hong Kong, foreign exchange, open funds and
// bonds, each row badged with its keypad function code.
class GlobalMarketTVContorller : public MarketMenuController {
public:
    static constexpr int kScreenId = screens::kGlobalMarket;

    GlobalMarketTVContorller();

protected:
    void rowTapped(size_t row) override;
};
