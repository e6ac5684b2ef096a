#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/LandscapeKLineScreen.h"

class HFuturesKLineView;

// Screen 54: the landscape K-line screen of the open futures or product contract
// (DataEngine::productCode). As screen 52 without the ex-rights button: a held arrow steps one
// bar every 0.2 s, and turning back always opens the futures intraday screen. Like 52 it
// refreshes on the K-line timer, so that a broker gone and back is found and the break answered.
class FuturesKLineHViewController : public LandscapeKLineScreen {
public:
    static constexpr int kScreenId = screens::kFuturesLandscapeKline;

    FuturesKLineHViewController();
    ~FuturesKLineHViewController() override;

    void loadSelfView() override;
    void removeSelfView() override;
    void viewWillAppear(bool animated) override;

    void HViewNavToolBarPageAction(ui::Button* sender) override;
    // Screen 53, without requests.
    void HViewNavToolBarSwitchAction(ui::Button* sender) override;

    void processRefresh(bool full) override;
    void responseUpdate(void* timer) override;
    // The price line follows the bars.
    void responseKline(void*) override;
    void buildToolBarContents();
    void setPriceInfo();

    HFuturesKLineView* klineView { nullptr };  // owned by mainView

protected:
    KLineView* chart() const override;
    std::string openCode() const override;
    void requestQuote(const char* code) override;
    // Always screen 38.
    void turnToPortrait() override;
};
