#pragma once

#include "Market/CustomClasses/InfoBarOperation.h"
#include "Market/CustomClasses/ScrollViewToolBarOperation.h"
#include "Market/CustomClasses/WTCustomMenuOperation.h"
#include "Market/ViewController/ChartPagesController.h"
#include "Market/ViewController/InfoMineButtonPlace.h"

#include <memory>

class StockAttentionViewController;
class BaseInfoView;
class BuySellDetailView;
class BuySellView;
class CustomTabView;
class CustomView;
class F10SettingsAlertTipView;
class KlineInScrollViewController;
class L2BuySellViewController;
class Level2MinViewController;
class Level2ScatterView;
class MinuteInfoBar;
class MinuteView;
class ChartScrollBar;
class WTCustomMenuView;
namespace ui {
class Button;
}

// The transparent catcher over the panel area of the stock intraday screen: an outline in the
// border colour, and a finished touch reported to its receiver.
class MinContainerView : public ViewBase {
public:
    using ViewBase::ViewBase;

protected:
    void drawRect(const gfx::Rect& rect) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
};

// Screen 12, the intraday screen of a stock: three pages side by side under the navigation bar
// (the intraday chart with the quote information bar and the panel area that cycles order book,
// figures and ticks, or one of three Level-2 pages over it; the K-line page; the attention
// page), the page dots, a strip with the watch-list button, the index ticker and the refresh
// button, the bottom toolbar and the trade pop-up behind it. Previous and next step through the
// list the stock came from.
class MinuteViewController : public ChartPagesController,
                             public ViewOperation,
                             public InfoBarOperation,
                             public ScrollViewToolBarOperation,
                             public WTCustomMenuOperation {
public:
    static constexpr int kPageCount = 3;
    // 16 points below the mark, pulled 4 inside once within 4 of an edge.
    static constexpr InfoMineButtonPlace kInfoMinePlace { 16, 4, 4 };

    MinuteViewController();
    ~MinuteViewController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void showSelfView() override;
    void removeSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    bool isViewShow(ui::View* view) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    // Pages.
    void loadScrollViewWithPage(int page);
    void switchPage(int page, bool animate);
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // The page under the paged view's offset; -1 outside the three.
    int pageOfOffset() const;

    // The quote panels.
    void onClicked(ViewBase* view, void* userobj) override;
    void onDoubleClicked(ViewBase* view, void* userobj) override { (void)view, (void)userobj; }
    void switchInfoView();
    void tabPageAction(ui::Button* sender);

    // The information bar and Level-2 mode.
    void InfoBarClick(ui::Button* sender, int buttonIndex, int button2Index) override;
    void showLevel2View();
    void removeLevel2View();
    void scrollToolBarItemClick(ui::Button* sender, int barType) override;
    void scrollToolBarBtnClick(ui::Button* sender, int buttonIndex) override { (void)sender, (void)buttonIndex; }

    // Buttons over the chart.
    void reCalcPageFlipBtnPos();
    void reCalcMineBtnPos();
    void pageAction(ui::Button* sender) override;
    void infoMinBtnAction(ui::Button* sender);

    // The rotation hint.
    void showTagImageView(int page);

    // A new security on this screen: its views emptied.
    void clearViewsData();

    // Refresh and answers (MinuteViewControllerRefresh.cpp).
    void processRefresh(bool full);
    // Asks again for the page shown, as on a fresh screen (activation and breaks).
    void refreshAfresh();
    void responseUpdate(void* timer) override;
    void responseMinute(int32_t kind) override;
    void didBecomeActive(const base::Notification& notification) override;
    void willResignActive(const base::Notification& notification) override;
    // The Level-2 pages start cleared, as a fresh page does: a broker that lost the session
    // answers them with nothing, which must not leave the day before on show.
    void marketBreak(const base::Notification& notification) override;
    void btnAction(ui::Button* sender) override;

    // Grid menu, toolbar and the news pages (MinuteViewControllerMenu.cpp).
    void reloadMenuItem(int page);
    void menuItemClick(ui::Button* button) override;
    void showInfoMineView();
    void openNewsPage();
    void toolbarAction(ui::BarButtonItem& sender) override;

    // The trade pop-up (MinuteViewControllerMenu.cpp).
    void WTmenuItemClick(ui::Button* button) override;

    ui::View* mainView { nullptr };
    MinuteView* minuteView { nullptr };
    MinuteInfoBar* minInfoBar { nullptr };
    CustomView* rightTabView { nullptr };
    BuySellView* buySellV { nullptr };
    BaseInfoView* baseInfoV { nullptr };
    BuySellDetailView* buySellDeV { nullptr };
    MinContainerView* rightView { nullptr };
    CustomTabView* customTabView { nullptr };
    ui::Button* panBtn { nullptr };
    ui::Button* xiangBtn { nullptr };
    ui::Button* mingBtn { nullptr };
    ui::Button* infoMineBtn { nullptr };
    std::unique_ptr<L2BuySellViewController> l2BuySellC;
    Level2ScatterView* ddkzView { nullptr };
    std::unique_ptr<Level2MinViewController> l2C;
    ChartScrollBar* singleStkAnalyzeBar { nullptr };
    std::unique_ptr<KlineInScrollViewController> klineVC;
    std::unique_ptr<StockAttentionViewController> stockAttenVC;
    std::unique_ptr<F10SettingsAlertTipView> alertF10Tip;
    WTCustomMenuView* wtcustommenu { nullptr };

    // The panel the next tap on the panel area brings to the front: 0 book, 1 figures, 2 ticks.
    static int touchCnt;

    static constexpr int kNewsIndex = 5;
    static constexpr int kLevel2OnIndex = 3;
    static constexpr int kLevel2OffIndex = 1;

private:
    // Brings a panel to the front with its tab and flags; the request is the caller's.
    void showPanel(int panel);
    // One Level-2 page over page 0, the others taken away; -1 takes all away.
    void showLevel2Page(int item);
    void setFlag(const char* key, bool shown);
    const char* keyOf(const ui::View* view) const;
    void enterPage(int page);
    // The attention page asks for the security this screen shows.
    void refreshAttentionPage();
    void setLevel2Button();
    ui::View* level2Page(int item) const;

    // The views placed on demand, held here while they are off screen.
    ui::ViewPtr m_parkedScatter, m_parkedBar;
};
