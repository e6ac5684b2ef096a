#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketListViewController.h"

#include <string>

class StockPoolListView;
class StockPoolPanelView;

// Screen 42: one stock pool at a time, as a member list (display type 1) or a panel of three
// securities with mini charts, under a tab bar of the pool groups with two shortcuts, over a bar
// of the group's pools, the index strip, the market toolbar and a grid menu. Created at start-up,
// it also shows the risk notice (every user-interface text answer) and the new-entry alert over
// whatever screen is in front.
class StockPoolViewController : public MarketListViewController {
public:
    static constexpr int kScreenId = screens::kStockPool;
    static constexpr int kListType = 1;  // display type of the member list
    static constexpr int kPoolTagBase = 20;

    StockPoolViewController();

    // The first page of a pool, the same for every opener.
    static void requestFirstPage(int poolId, int displayType);
    // The title and the body of a user-interface text; false when either is missing.
    static bool parseWMLData(std::string text, std::string& title, std::string& body);

    void setPoolType(int value) override { poolType = value; }

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;
    void loadToolbar() override;
    void addToolbarItems() override;
    bool isViewShow(ui::View* view) override;
    std::vector<ui::View*> getShowViews() override;
    void didBecomeActive(const base::Notification& notification) override;

    void responseSPoolStockList(void* data) override;
    void responseSPoolList(void* data) override;
    void responseSPoolNewer(void* data) override;
    void responseSPoolConfig(void* data) override;
    void responseUITextInfo(void* data) override;
    void responseUpdate(void* timer) override;

    void tabBarAction(int tag) override;
    void btnAction(int tag) override;
    void scrollToolBarItemClick(ui::Button* button, int barType) override;
    void menuItemClick(ui::Button* button) override;
    void onClicked(ViewBase* view, void* row) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void didDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    StockPoolListView* listView { nullptr };    // owned by the root view
    StockPoolPanelView* panelView { nullptr };  // owned by the root view
    ui::AlertView* alertTip1 { nullptr };       // the risk notice while it is shown
    ui::AlertView* alertTip2 { nullptr };       // the new-entry alert while it is shown
    int poolType { 0 };
    int alertspoolId { 0 };
    int spoolIdx { 0 };
    int btnCount { 0 };

private:
    void configExtBar();
    void setScrollBarOffset();
    // The visibility map and the views' hidden flags for a display type.
    void showViewsFor(int displayType);
    // The screen's own change of pool: views for its type, then its first page.
    void openPool(int poolId, int displayType);
    void clearViews();
    void setTitles(const std::string& text);
    void requestCurrentPages();
    void enterNoticePool();

    bool m_listShown { false };
    bool m_panelShown { false };
    bool m_shownUnconfigured { false };  // on screen before the pool configuration was held
};
