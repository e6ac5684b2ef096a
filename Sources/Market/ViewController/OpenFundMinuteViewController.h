#pragma once

#include "Market/CustomClasses/InfoBarOperation.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/ScrollView.h"
#include "UI/TabBar.h"
#include "UI/Weak.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class PageControl;
}
class FundMinuteInfoBar;
class OpenFundDetailViewController;
class OpenFundHolderStockViewController;
class OpenFundMinuteView;
class OpenFundSharesViewController;
class OpenFundStructViewController;
class OpenFundTableController;

// Screen 21, "走势": one open fund on five pages side by side: the info bar over the net-value
// trend, the overview, the holdings, the share changes and the holder structure. The tab bar,
// swipes and the grid menu move between them; the info bar's "公告" and the menu open the news
// list (29); two buttons on the chart step to the previous or next fund of the open-fund list.
// The fund lives in the engine (chosen by the open-fund list). Nothing is asked before the fund's
// information has come, and nothing on timer ticks.
class OpenFundMinuteViewController : public ViewBaseController,
                                     public ViewOperation,
                                     public InfoBarOperation,
                                     public ui::ScrollViewDelegate,
                                     public ui::TabBarDelegate {
public:
    static constexpr int kScreenId = screens::kFundChart;
    static constexpr int kPageCount = 5;
    enum Button { kRefreshButton = 0, kWatchButton = 1, kPreviousFund = 13, kNextFund = 14 };

    OpenFundMinuteViewController();
    ~OpenFundMinuteViewController() override;

    void loadSelfView() override;
    void loadToolbar() override;
    void addToolbarItems() override;
    void viewWillAppear(bool animated) override;
    void showSelfView() override;
    void removeSelfView() override;
    void didBecomeActive(const base::Notification& notification) override;
    // Only on view: a fund screen left for another has nothing shown to keep current.
    void marketBreak(const base::Notification& notification) override;

    // The current page asked again: the chart's trend, information and trend in one pack, or
    // the page's own request.
    void processRefresh();
    void reloadTabBarStatus(int n);
    void setPageNum(int n);

    void didSelectItem(ui::TabBar& bar, ui::TabBarItem& item) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void menuItemClick(ui::Button* button) override;
    void btnAction(int tag);
    void pageAction(int tag);
    void InfoBarClick(ui::Button* sender, int buttonIndex, int button2Index) override;
    void onClicked(ViewBase*, void*) override {}
    void onDoubleClicked(ViewBase*, void*) override {}

    OpenFundMinuteView* minuteView { nullptr };   // owned by the paged area
    ui::ScrollView* mScrollView { nullptr };      // owned by the screen's view
    ui::PageControl* pageControl { nullptr };
    std::unique_ptr<OpenFundHolderStockViewController> holderstockviewC;
    std::unique_ptr<OpenFundSharesViewController> sharesviewC;
    std::unique_ptr<OpenFundStructViewController> strcutviewC;
    std::unique_ptr<OpenFundDetailViewController> detailviewC;
    ui::View* IndexView { nullptr };
    FundMinuteInfoBar* minInfoBar { nullptr };
    ui::Button* previousButton { nullptr };
    ui::Button* nextButton { nullptr };
    int curPage { 0 };
    int curBtnTag { 1 };

private:
    void loadScrollViewWithPage(int page);
    void scrollToPage(bool animated);
    // The page's single request (pages 1 to 4).
    static void requestPage(int page, const std::string& code);
    // The fund's name cut to 70 points and its code without the market.
    void setFundTitle();
    OpenFundTableController* tablePage(int page) const;

    ui::Weak<ui::ScrollView> m_pagesRef;
};
