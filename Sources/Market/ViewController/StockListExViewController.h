#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketListViewController.h"

#include <string>
#include <vector>

// Screen 11, "阶段统计": each security's 7- and 30-day change and turnover, for the A-share
// sub-markets and the recently browsed and watch lists, chosen on an always-shown market scroll
// bar. The opener sends the first list request.
class StockListExViewController : public MarketListViewController {
public:
    static constexpr int kScreenId = screens::kListEx;
    // The list row id and the rows asked for of each scroll bar item.
    struct BarItem {
        const char* title;
        int row;
        int rows;
    };
    struct Look {
        int screenId;
        const char* title;
        int listField;
        int listSort;
        double listMargin;
        const BarItem* items;
        size_t itemCount;
    };

    StockListExViewController();

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;
    void didBecomeActive(const base::Notification& notification) override;
    void responseList(void* data) override;

    void tabBarAction(int tag) override;
    void btnAction(int tag) override;
    void scrollToolBarItemClick(ui::Button* sender, int barType) override;
    void onClicked(ViewBase* view, void* userdata) override;
    void menuItemClick(ui::Button* button) override;

    std::vector<std::string> toolBarArray;
    int m_listRow { 0 };

protected:
    explicit StockListExViewController(const Look& look);

    void build();
    virtual void addStageList(ui::View* root);
    void applyTitle();
    void leave(bool clearTabBar);
    // The tab bar of the stage and DDE screens; resetsRowCount empties the list's own count too.
    void stageTabAction(int tag, bool resetsRowCount);
    void chooseBarItem(int tag, const std::vector<int>& byCodeItems, bool putsMenuAway);
    void selectGridItem(ui::Button* button);

    const Look& m_look;
};
