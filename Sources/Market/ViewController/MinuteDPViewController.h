#pragma once

#include "Market/CustomClasses/InfoBarOperation.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/ScrollView.h"
#include "UI/Weak.h"

#include <map>
#include <memory>
#include <string>

class BaseInfoView;
class BroPageExController;
class MinuteInfoBar;
class MinuteView;
namespace ui {
class Button;
class ImageView;
class PageControl;
}

// Screen 13, the intraday screen of an index: under the navigation bar a paged area three pages
// wide (the chart page with the quote info bar, the index's chart and its figure panel; the
// K-line page; a news page), the page dots, a bar with the watch-list and refresh buttons around
// the index ticker, and the bottom toolbar. The grid menu waits above the top edge.
//
// The index ticker, the contribution list and the K-line page are empty views of the same frames
// until their own classes take their places.
class MinuteDPViewController : public ViewBaseController,
                               public ViewOperation,
                               public InfoBarOperation,
                               public ui::ScrollViewDelegate {
public:
    static constexpr int kPageCount = 3;

    MinuteDPViewController();
    ~MinuteDPViewController() override;

    void loadSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    bool isViewShow(ui::View* view) override;
    void willResignActive(const base::Notification& notification) override;
    void responseUpdate(void* timer) override;
    // Added or removed: the other watch-list button shows.
    void responseSelfSelOperation(int32_t result) override;

    // Places page 1 (K-line) or 2 (news) in the paged area; other pages have nothing to place.
    void loadScrollViewWithPage(int page);
    // One group pack for the open index: static data when missing, quote, minutes.
    void processRefresh(bool full);

    void btnAction(ui::Button* sender);
    void infoMinBtnAction(ui::Button* sender) { (void)sender; }
    void pageAction(ui::Button* sender) { (void)sender; }
    void InfoBarClick(ui::Button* sender, int buttonIndex, int button2Index) override;
    void menuItemClick(ui::Button* button) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    ui::View* mainView { nullptr };
    MinuteView* minuteView { nullptr };
    ui::ScrollView* mScrollView { nullptr };
    std::unique_ptr<ui::View> dpAnalyzeBar;  // placed only in analysis mode
    ui::PageControl* pageControl { nullptr };
    BaseInfoView* baseInfoV { nullptr };
    std::unique_ptr<ViewBase> indexGXV;  // placed only in analysis mode
    std::unique_ptr<ViewBase> ddkzV;     // never placed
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
    std::unique_ptr<ui::ImageView> tagImageView;
    std::unique_ptr<ui::ViewController> klineVC;
    std::unique_ptr<BroPageExController> infoPageView;
    std::string savecode;
    std::string savename;

private:
    ui::Weak<ui::ScrollView> m_pages;

    const char* keyOf(const ui::View* view) const;
    ui::View* pageView(int page);
};
