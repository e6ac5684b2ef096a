#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <string>
#include <vector>

class FuturesKLineView;

// The K-line page of the open futures or product contract (DataEngine::productCode): the futures
// chart alone, with a two-entry drop-down menu. Embedded, it is page 1 of the futures intraday
// screen, which asks it for refresh batches, resets it and switches its touches; stand-alone it
// is screen 39, loading the contract when nothing is held and refreshing on timer 3.
class FuturesKLineViewController : public ViewBaseController, public ViewOperation {
public:
    static constexpr int kScreenId = screens::kFuturesKline;

    FuturesKLineViewController();
    ~FuturesKLineViewController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void showSelfView() override;
    void removeSelfView() override;
    bool isViewShow(ui::View* view) override { (void)view; return true; }
    std::vector<ui::View*> getShowViews() override;

    // The contract's batch: full (or with no bars held) its static data when asked or not the
    // contract's, its quote and 100 bars; otherwise the quote and the newest bar(s).
    void processRefresh(bool full);
    void reset();
    int getKlineCycle() const;
    void setMinuteViewUserInteractionEnabled(bool enabled);
    void loadMenuItems();
    // The page has no period or indicator bar to scroll.
    void setCycleBarOffset() {}
    void setIndBarOffset() {}

    // "加入自选" adds the contract to the watch list, "推荐好友" opens screen 9.
    void menuItemClick(ui::Button* button) override;
    void responseKline(void*) override;
    void responseUpdate(void* timer) override;
    void marketBreak(const base::Notification& notification) override;

    FuturesKLineView* klineView { nullptr };  // owned by the page's view
    std::vector<std::string> menuArray;
    // The chart and the index strip listed while the page is on the stack.
    bool fklineViewShown { false };
    bool indexBarVShown { false };

    static constexpr double kBelowChart = 166;
    static constexpr double kMenuHeight = 44;
};
