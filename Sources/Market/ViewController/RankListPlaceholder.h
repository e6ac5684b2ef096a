#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/PlaceholderViewController.h"

class StockListView;

// Screen 2 until the ranking screen is built: a bare ranking list of the list it was opened
// with (the user's rank columns for list menu 1001, the fixed layouts otherwise), asked for
// each time the screen appears, titled with the list's title and page counter.
class RankListPlaceholder : public PlaceholderViewController {
public:
    static constexpr int kScreenId = screens::kRank;

    RankListPlaceholder();

    void setListType(int value) override { m_listType = value; }
    void setMenuType(int value) override { m_menuType = value; }

    void loadSelfView() override;
    void showSelfView() override;
    void responseList(void* data) override;
    std::vector<ui::View*> getShowViews() override;

    StockListView* list() const { return m_list; }

private:
    int m_listType { 0 };
    int m_menuType { 0 };
    StockListView* m_list { nullptr };  // owned by the screen's view
};
