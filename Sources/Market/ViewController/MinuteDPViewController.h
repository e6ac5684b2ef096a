#pragma once

#include "Market/CustomClasses/InfoBarOperation.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/ChartPagesController.h"
#include "Market/ViewController/InfoMineButtonPlace.h"

#include <memory>
#include <string>

class BaseInfoView;
class BroPageExController;
class IndexGXListView;
class IndexGXListViewController;
class KlineInScrollViewController;
class MinuteInfoBar;
class MinuteView;
namespace ui {
class Button;
}

// Screen 13, the intraday screen of an index: under the navigation bar a paged area three pages
// wide (the chart page with the quote info bar and either the index's chart and figure panel or,
// in analysis mode, its contribution list; the K-line page; the market news page), the page
// dots, a bar with the watch-list and refresh buttons around the index ticker, and the bottom
// toolbar. The grid menu waits above the top edge. Turning the phone on the first two pages
// opens the landscape chart (51) or the landscape K-line chart (52).
//
// The screen has no tab bar and its analysis bar no buttons: nothing builds them, so the
// big-order list is never placed either.
class MinuteDPViewController : public ChartPagesController, public ViewOperation, public InfoBarOperation {
public:
    static constexpr int kPageCount = 3;
    static constexpr int kScreenId = screens::kIndex;
    // 20 points below the mark, pulled 4 inside once within 5 of an edge.
    static constexpr InfoMineButtonPlace kInfoMinePlace { 20, 5, 4 };

    MinuteDPViewController();
    ~MinuteDPViewController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void showSelfView() override;
    void removeSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    bool isViewShow(ui::View* view) override;
    void didBecomeActive(const base::Notification& notification) override;
    void willResignActive(const base::Notification& notification) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    void responseUpdate(void* timer) override;
    void responseMinute(int32_t kind) override;

    // One group pack for the chart page of the open index; nothing once the day is complete and
    // still the broker's (unless full).
    void processRefresh(bool full);

    void btnAction(ui::Button* sender) override;
    void infoMinBtnAction(ui::Button* sender);
    void pageAction(ui::Button* sender) override;
    void InfoBarClick(ui::Button* sender, int buttonIndex, int button2Index) override;
    void setSelectDPAnalyzeBarItem(int tag);
    void menuItemClick(ui::Button* button) override;
    void reloadMenuItem(int page);
    void reloadTabBarStatus(int page) { (void)page; }  // no tab bar on this screen

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // Scrolls to a page without asking for anything.
    void switchPage(int page, bool animate);
    // Places page 1 (K-line) or 2 (news) in the paged area; other pages have nothing to place.
    void loadScrollViewWithPage(int page);
    void loadInfoPage();

    void reCalcPageFlipBtnPos();
    void reCalcMineBtnPos();
    void showTagImageView(int page);
    // The hint stays in the paged area, hidden while it is not shown.
    void removeTagImageView(base::Timer* timer) override;

    ui::View* mainView { nullptr };
    MinuteView* minuteView { nullptr };
    ui::View* dpAnalyzeBar { nullptr };  // over the chart page in analysis mode only
    BaseInfoView* baseInfoV { nullptr };
    IndexGXListView* indexGXV { nullptr };  // under the analysis bar in analysis mode only
    std::unique_ptr<IndexGXListViewController> indexC;
    std::unique_ptr<ViewBase> ddkzV;  // never placed
    ui::Button* infoMineBtn { nullptr };
    ViewBase* indexBarView { nullptr };  // the index ticker
    MinuteInfoBar* minInfoBar { nullptr };
    int curBtnTag { 1 };
    std::unique_ptr<KlineInScrollViewController> klineVC;
    std::unique_ptr<BroPageExController> infoPageView;
    std::string savecode;
    std::string savename;

private:
    ui::Weak<IndexGXListView> m_list;  // the window may take the views down first

    const char* keyOf(const ui::View* view) const;
    ui::ViewController* pageController(int page) const;
    void setChartMode(bool chart);
    // The open index's contributions, as choosing them asks (the two home markets only).
    void askContributions();
    // The contributions are on view on the chart page, and the list holds no answer for the open
    // index (the screen pushed afresh, its views cleared; another index opened meanwhile): a
    // fresh screen shows what it shows at once, so they are asked as it appears.
    bool contributionsMissing();
    // The contributions list emptied unless what it holds is the open index's.
    void showOwnContributionsOnly();
    void showTitle();
    void openScreen(int screen);
};
