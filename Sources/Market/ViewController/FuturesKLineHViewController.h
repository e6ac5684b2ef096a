#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/LandscapeKLineScreen.h"

class HFuturesKLineView;

// Screen 54: the landscape K-line screen of the open futures or product contract
// (DataEngine::productCode). As screen 52 without the ex-rights button and without any answer
// handler: the price line is set when the screen appears, the timers refresh nothing, a held
// arrow steps one bar every 0.2 s, and turning back always opens the futures intraday screen.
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
