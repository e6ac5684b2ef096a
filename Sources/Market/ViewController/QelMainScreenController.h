#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/ScrollView.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {
class Control;
class PageControl;
}

class BroPageHomeController;
class QelIconMScreenController;

// Screen 0, the root of the market stack: the product name in the bar, the icon grid as the
// first of two pages under a row of four shortcut icons, the index ticker and the toolbar. It
// keeps the broker home page loaded off screen and refreshes the index quotes (timer 4) and the
// scrolling notice (timer 5) whether it is shown or not.
class QelMainScreenController : public ViewBaseController, public ui::ScrollViewDelegate {
public:
    static constexpr int kScreenId = screens::kHome;
    static constexpr int kPages = 2;
    static constexpr int kShortcuts = 4;

    QelMainScreenController();
    ~QelMainScreenController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;
    void toolbarAction(ui::BarButtonItem& sender) override;
    void didBecomeActive(const base::Notification& notification) override;
    // The index ticker, shown on most screens, asked again: with what the screen on view asks,
    // or alone when that asks nothing.
    void marketBreak(const base::Notification& notification) override;

    void switchPage(int page);
    void loadScrollViewWithPage(int page);
    void setTopItems();
    void sendAction(ui::Control& sender);
    // The home page's step back (native link 26).
    void goBackPage();

    void responseIndex(void*) override;
    void responseUpdate(void* tick) override;
    // The shortcut row stands over the grid's first icons and scrolls with them.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    ui::ScrollView* pagesView() const { return mScrollView; }
    QelIconMScreenController* iconScreen() const { return icnViewController.get(); }
    BroPageHomeController* homePage() const { return broController.get(); }
    const std::optional<int>& currentListType() const { return listType; }

private:
    ui::View* mainScreenView { nullptr };
    ui::ScrollView* mScrollView { nullptr };
    ui::PageControl* pageControl { nullptr };
    std::unique_ptr<QelIconMScreenController> icnViewController;
    std::unique_ptr<BroPageHomeController> broController;
    std::optional<int> listType;
    std::vector<ui::Button*> m_shortcuts;
};
