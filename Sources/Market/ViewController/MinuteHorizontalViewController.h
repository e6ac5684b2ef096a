#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/InfoMineButtonPlace.h"
#include "Market/ViewController/LandscapeMinuteScreen.h"

class MinuteFullScreenView;
namespace ui {
class Button;
}

// Screen 51, the intraday chart sideways: the landscape bar (name, price, change, clock,
// previous/next and the switch to the K-line chart) over the full-screen chart of the open
// security, laid out on the screen's longer side. Turning the phone back returns to the portrait
// intraday screen of the security's type on its chart page.
class MinuteHorizontalViewController : public LandscapeMinuteScreen {
public:
    static constexpr int kScreenId = screens::kLandscapeChart;
    // 16 points below the mark, pulled 4 inside once within 4 of an edge.
    static constexpr InfoMineButtonPlace kInfoMinePlace { 16, 4, 4 };

    MinuteHorizontalViewController() = default;
    ~MinuteHorizontalViewController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;

    void responseMinute(int32_t kind) override;
    void responseUpdate(void* timer) override;

    // One group pack for the chart: the static data when asked or without minutes, the quote,
    // the minutes (the new ones when some of the broker's day are held), the index summary when it is due.
    void processRefresh(bool full) override;
    void setPriceInfo();
    void reCalcMineBtnPos();
    // Back to the portrait screen of the security's type, on its chart page.
    void swithVMinView();
    void infoMinBtnAction(ui::Button* sender);

    void HViewNavToolBarPageAction(ui::Button* sender) override;
    void HViewNavToolBarSwitchAction(ui::Button* sender) override;

    MinuteFullScreenView* fullMinView { nullptr };
    ui::Button* infoMineBtn { nullptr };

protected:
    MinuteCursorView* chartView() const override;
    bool holdsMinutes() const override;
    void turnToPortrait() override { swithVMinView(); }
};
