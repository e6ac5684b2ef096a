#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/LandscapeMinuteScreen.h"

class FuturesMinuteFullScreen;

// Screen 53, the futures intraday chart sideways: the landscape bar (name, price, change, clock,
// previous/next over the product list and the switch to the K-line chart) over the landscape
// futures chart of the open contract (DataEngine productCode). Turning the phone back returns to
// screen 38 on its intraday page.
class FutureMinuteHViewController : public LandscapeMinuteScreen {
public:
    static constexpr int kScreenId = screens::kFuturesLandscapeChart;

    FutureMinuteHViewController() = default;
    ~FutureMinuteHViewController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;

    void responseSecurityMinVal(void*) override;
    void responseUpdate(void* timer) override;

    // One group pack for the chart: the quote and the minutes after the held ones, or all of them
    // (full, none held, or a day the broker may have left); nothing once the day is complete
    // and still the broker's, unless full. Unlike the portrait screen it does not check the
    // static record's code.
    void processRefresh(bool full) override;
    // The bar's price line from the contract's quote, once both records are held.
    void setPriceInfo();

    void HViewNavToolBarPageAction(ui::Button* sender) override;
    void HViewNavToolBarSwitchAction(ui::Button* sender) override;

    FuturesMinuteFullScreen* fullMinView { nullptr };

protected:
    MinuteCursorView* chartView() const override;
    bool holdsMinutes() const override;
    void turnToPortrait() override;
};
