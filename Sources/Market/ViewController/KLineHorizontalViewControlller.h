#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenSetters.h"
#include "Market/ViewController/LandscapeKLineScreen.h"

#include <optional>

class CustomMenuView;
class HKLineView;

// Screen 52: the K-line chart of the open stock or index across the turned phone, under a bar
// with name, price, clock, previous/next and the switch to the landscape intraday screen; a
// bottom bar of periods and indicators, an ex-rights button with its sliding menu and the two
// hold-to-scroll arrows. Turning back opens the portrait intraday screen on its K-line page.
class KLineHorizontalViewControlller : public LandscapeKLineScreen, public ScreenSetters {
public:
    static constexpr int kScreenId = screens::kLandscapeKline;

    KLineHorizontalViewControlller();
    ~KLineHorizontalViewControlller() override;

    // The registry's user value; the screen never reads it.
    void setKlineType(int value) override { klineType = value; }

    void loadSelfView() override;
    void removeSelfView() override;
    void viewWillAppear(bool animated) override;

    void menuItemClick(ui::Button* row) override;
    void HViewNavToolBarPageAction(ui::Button* sender) override;
    void HViewNavToolBarSwitchAction(ui::Button* sender) override;
    void responseKline(void*) override;
    void responseStockEXRight(void*) override;
    void responseUpdate(void* timer) override;

    void processRefresh(bool full) override;
    void buildToolBarContents();
    void setPriceInfo();
    // Button back to "除权", menu up, no adjustment.
    void resetEXRightMenu();
    void showEXRightMenu();
    void removeEXRightMenu();
    void btnERAction(ui::Button* sender);
    bool isEXRightMenuShown() const;

    HKLineView* klineView { nullptr };  // owned by mainView
    ui::Button* btnER { nullptr };
    CustomMenuView* exRightMenuV { nullptr };
    std::optional<int> klineType;

    static constexpr double kMenuHiddenTop = -70;
    static constexpr double kMenuShownTop = 70;
    static constexpr double kMenuSlide = 0.6;

protected:
    KLineView* chart() const override;
    std::string openCode() const override;
    void requestQuote(const char* code) override;
    // The intraday screen of the security's type (13 for indices and type 8, else 12).
    void turnToPortrait() override;

private:
    void slideEXRightMenu(double top);
};
