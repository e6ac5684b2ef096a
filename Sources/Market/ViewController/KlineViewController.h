#pragma once

#include "Market/CustomClasses/ScreenSetters.h"
#include "Market/CustomClasses/ScrollViewToolBarOperation.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/CustomClasses/WTCustomMenuOperation.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class KLineView;
class ChartScrollBar;
class WTCustomMenuView;
namespace ui {
class Button;
class PageControl;
}

// Screen 14, the portrait K-line screen of the open security: the chart under a bar that
// switches between the eight periods and the six indicators, the index strip with the
// add-to-watch-list and watch-list buttons around the ticker, the bottom toolbar and the trade
// pop-up behind it. The title's menu drops the attention, ex-rights, comment and recommend
// entries. The bar positions and the ex-rights mode live in the engine, so they outlast a visit.
class KlineViewController : public ViewBaseController,
                            public ScrollViewToolBarOperation,
                            public WTCustomMenuOperation,
                            public ViewOperation,
                            public ScreenSetters {
public:
    KlineViewController();
    ~KlineViewController() override;

    void loadSelfView() override;
    void showSelfView() override;
    void removeSelfView() override;
    void viewWillAppear(bool animated) override;
    bool isViewShow(ui::View* view) override { (void)view; return true; }
    std::vector<ui::View*> getShowViews() override;
    void toolbarAction(ui::BarButtonItem& sender) override;
    void menuItemClick(ui::Button* button) override;

    void responseKline(void*) override;
    void responseStockEXRight(void*) override;
    void responseUpdate(void* timer) override;
    // After a break the bars are loaded whole, as a fresh chart loads them.
    void marketBreak(const base::Notification& notification) override;

    void btnAction(ui::Button* sender);
    void processRefresh(bool full = false);
    void refreshAction() { processRefresh(); }
    void reloadMenuItem();
    void setCycleBarOffset();
    void setIndBarOffset();
    void setDDEBarOffset();
    void checkDescisionRight() {}
    void ddeAction(ui::Button* item);

    void scrollToolBarBtnClick(ui::Button* sender, int buttonIndex) override;
    void scrollToolBarItemClick(ui::Button* sender, int barType) override;

    // The trade pop-up, as on the stock intraday screen.
    void WTmenuItemClick(ui::Button* button) override;

    void setKlineType(int value) override { klineType = value; }

    // Whole items on one page of a strip: at least one, so a strip narrower than an item pages by
    // single items instead of dividing by zero.
    static int itemsPerPage(double stripWidth, int itemWidth);

    ui::View* mainView { nullptr };
    KLineView* klineView { nullptr };
    ChartScrollBar* topScrollBar { nullptr };
    ChartScrollBar* bottomScrollBar { nullptr };
    std::vector<std::string> menuArray;
    std::map<std::string, bool> sDict;
    ViewBase* IndexView { nullptr };
    ui::PageControl* pageControl { nullptr };
    std::optional<int> klineType;
    WTCustomMenuView* wtcustommenu { nullptr };

    static constexpr int kCycleItemWidth = 56;
    static constexpr int kTechItemWidth = 65;
    static constexpr int kDDEItemWidth = 65;

    // An entry of the title's menu; a tap acts on the entry shown, not on its title.
    struct MenuEntry;

private:
    std::vector<const MenuEntry*> m_menuEntries;

    void showPeriods();
    void showIndicators();
    // Scrolls the bar's strip to the page of the position, then highlights it.
    static void setBarOffset(ChartScrollBar* bar, int position);
};
