#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/StockListExViewController.h"

// Screen 10, "DDE决策": the capital-flow figures (DDX, DDY, DDZ) of the A-share sub-markets and
// the recently browsed and watch lists. It is the stage statistics screen with another list and
// request, its own row opening (source list 3, type 8 as a stock) and the DDE right checked at
// every appearance: without it the feature's introduction page shows in its place.
class StockListLV2ViewController : public StockListExViewController {
public:
    static constexpr int kScreenId = screens::kLevel2List;
    static constexpr int kDDERight = 12;

    StockListLV2ViewController();

    void loadSelfView() override;
    void showSelfView() override;
    void removeSelfView() override;

    void tabBarAction(int tag) override;
    void scrollToolBarItemClick(ui::Button* sender, int barType) override;
    void onClicked(ViewBase* view, void* userdata) override;

    static bool hasDDERight();

protected:
    void addStageList(ui::View* root) override;
};
