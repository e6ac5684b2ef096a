#pragma once

#include "Core/Timer.h"
#include "Market/CustomClasses/InfoBarOperation.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/ViewController/InfoMineButtonPlace.h"
#include "UI/ScrollView.h"
#include "UI/Weak.h"

#include <map>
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
class ImageView;
class PageControl;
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
class MinuteDPViewController : public ViewBaseController,
                               public ViewOperation,
                               public InfoBarOperation,
                               public ui::ScrollViewDelegate {
public:
    static constexpr int kPageCount = 3;
    static constexpr int kScreenId = 13;
    static constexpr double kHintSeconds = 2.7;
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
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    void responseUpdate(void* timer) override;
    void responseMinute(int32_t kind) override;
    // Added or removed: the other watch-list button shows.
    void responseSelfSelOperation(int32_t result) override;

    // One group pack for the chart page of the open index; nothing once the day is complete.
    void processRefresh(bool full);

    void btnAction(ui::Button* sender);
    void infoMinBtnAction(ui::Button* sender);
    void pageAction(ui::Button* sender);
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
    void removeTagImageView(base::Timer* timer);

    ui::View* mainView { nullptr };
    MinuteView* minuteView { nullptr };
    ui::ScrollView* mScrollView { nullptr };
    ui::View* dpAnalyzeBar { nullptr };  // over the chart page in analysis mode only
    ui::PageControl* pageControl { nullptr };
    BaseInfoView* baseInfoV { nullptr };
    IndexGXListView* indexGXV { nullptr };  // under the analysis bar in analysis mode only
    std::unique_ptr<IndexGXListViewController> indexC;
    std::unique_ptr<ViewBase> ddkzV;  // never placed
    std::map<std::string, bool> sDict;
    ui::Button* pageUp { nullptr };
    ui::Button* pageDown { nullptr };
    ui::Button* addSelBtn { nullptr };
    ui::Button* delSelBtn { nullptr };
    ui::Button* infoMineBtn { nullptr };
    ViewBase* IndexView { nullptr };
    ViewBase* indexBarView { nullptr };  // the index ticker
    MinuteInfoBar* minInfoBar { nullptr };
    int curPage { 0 };
    int curBtnTag { 1 };
    ui::ImageView* tagImageView { nullptr };  // the rotation hint, in the scroller while shown
    base::TimerHandle removeTagTimer;
    std::unique_ptr<KlineInScrollViewController> klineVC;
    std::unique_ptr<BroPageExController> infoPageView;
    std::string savecode;
    std::string savename;

private:
    ui::Weak<ui::ScrollView> m_pages;
    ui::Weak<IndexGXListView> m_list;  // the window may take the views down first

    const char* keyOf(const ui::View* view) const;
    ui::View* pageView(int page);
    int pageOf(const ui::ScrollView& scrollView) const;
    void setChartMode(bool chart);
    void showWatchButtons();
    void showTitle();
    void openScreen(int screen);
};
