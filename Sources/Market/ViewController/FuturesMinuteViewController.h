#pragma once

#include "Market/CustomClasses/InfoBarOperation.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/ChartPagesController.h"
#include "UI/TabBar.h"

#include <memory>
#include <optional>
#include <string>

class BroPageExController;
class FutureMinuteInfoBar;
class FuturesKLineViewController;
class FuturesMinuteView;
class PriceVolumeListController;
class SecurityBaseInfoView;
namespace ui {
class Button;
}

// Screen 38, one futures or commodity contract (DataEngine productCode) on five pages chosen by
// the tab bar at the top or by swiping: the intraday chart with its info bar and figures grid, the
// K-line page, the latest trades, the futures news and the contract's company page. Below them the
// page dots, the watch-list and refresh strip around the index ticker, and the bottom toolbar.
// Previous and next step through the list the contract came from; turning the phone on the first
// two pages opens the landscape chart (53) or the landscape K-line chart (54).
class FuturesMinuteViewController : public ChartPagesController,
                                    public ViewOperation,
                                    public InfoBarOperation,
                                    public ui::TabBarDelegate {
public:
    static constexpr int kScreenId = screens::kFuturesChart;
    static constexpr int kNumberOfPages = 5;
    static constexpr int kPreviousTag = 11;
    static constexpr int kNextTag = 12;
    static constexpr int kUnderlyingIndex = 6;  // the info bar's "标的股"

    FuturesMinuteViewController();
    ~FuturesMinuteViewController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void showSelfView() override;
    void removeSelfView() override;
    void loadToolbar() override;
    void addToolbarItems() override;
    std::vector<ui::View*> getShowViews() override;
    bool isViewShow(ui::View* view) override;
    void didBecomeActive(const base::Notification& notification) override;
    void willResignActive(const base::Notification& notification) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    void responseUpdate(void* timer) override;
    void responseSecurityMinVal(void*) override;

    // One group pack for the intraday page: full, or only the quote and the minutes after the held
    // ones; nothing once the day's minutes are complete and still the broker's (unless full), but
    // the quote while the device's clock says that day's session runs.
    void processRefresh(bool full);
    // The open contract's group pack, for both futures intraday screens: the quote and the
    // minutes after the held ones, or (whole, or none held) its static data, quote and every
    // minute; the index quotes when they are due. Nothing for a code a request cannot carry.
    static void sendMinuteBatch(bool whole);
    // The refresh of both futures intraday screens (`screen`), by the intraday screens' one rule
    // (dayAsk).
    static void refreshDay(ViewBaseController& screen, bool full);

    void didSelectItem(ui::TabBar& bar, ui::TabBarItem& item) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // Scrolls to a page and selects its tab, asking for nothing.
    void switchPage(int page, bool animated);
    void loadScrollViewWithPage(int page);
    void reloadTabBarStatus(int page);
    void loadInfoPage();
    void loadF10Page();

    void btnAction(ui::Button* sender) override;
    void pageAction(ui::Button* sender) override;
    void menuItemClick(ui::Button* button) override;
    void InfoBarClick(ui::Button* sender, int buttonIndex, int button2Index) override;
    void reCalcPageFlipBtnPos();
    void showTagImageView(int page);

    // The company page of a contract, or none for a code the address cannot carry.
    static std::optional<std::string> f10Path(const std::string& productCode);

    FuturesMinuteView* fminuteView { nullptr };
    SecurityBaseInfoView* baseInfoV { nullptr };
    ViewBase* indexBarView { nullptr };  // the index ticker
    FutureMinuteInfoBar* minInfoBar { nullptr };
    int curBtnTag { 1 };
    std::unique_ptr<FuturesKLineViewController> klineVC;
    std::unique_ptr<PriceVolumeListController> priceVolumeVC;
    std::unique_ptr<BroPageExController> infoPageView;
    std::unique_ptr<BroPageExController> f10PageView;

private:
    ui::ViewPtr m_tabBar;  // the tab bar while it is out of the view

    ui::ViewController* pageController(int page) const;
    void openPage(int page);
    void resetPages();

public:
    // The title rule: "name code" once the engine holds both; a lookup that names the contract
    // only after the screen has appeared applies it again.
    void showTitle();
};
