#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketListViewController.h"

#include <string>
#include <vector>

namespace ui {
class Button;
}

// Screen 2: the quote and ranking lists of the two markets, the index, bond, sector, Hong Kong
// and foreign-exchange lists, in one list under the market tab bar. Opened by a list menu id
// (1001 to 1006) or by id 2 with a list row; every appearance applies that menu type's
// configuration: context button, grid menu, market scroll bar, list, list height and title.
class StockListViewController : public MarketListViewController {
public:
    static constexpr int kScreenId = screens::kRank;

    StockListViewController();

    void setListType(int value) override { listType = value; }
    void setMenuType(int value) override { menuType = value; }

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;
    void didBecomeActive(const base::Notification& notification) override;
    void responseList(void* data) override;

    void setScrollBarOffset();
    void setIndexBarBtnDispaly(int tag);
    void loadMenuItem(int menu, int row);
    void switchToViewData(int menu, int row);
    void processRefresh();

    void tabBarAction(int tag) override;
    void btnAction(int tag) override;
    void scrollToolBarItemClick(ui::Button* sender, int barType) override;
    void onClicked(ViewBase* view, void* userdata) override;
    // The grid menu (StockListViewControllerMenu.cpp).
    void menuItemClick(ui::Button* button) override;

    // The items of the grid menu of the current configuration.
    const std::vector<std::string>& menuItems() const { return m_menuItems; }

    int listType { 0 };
    int menuType { 0 };
    std::vector<std::string> toolBarArray;
    ui::Button* editBtn { nullptr };
    ui::Button* globalIndBtn { nullptr };
    ui::Button* nationIndBtn { nullptr };
    ui::Button* selSelectBtn { nullptr };
    ui::Button* boundBtn_sh { nullptr };
    ui::Button* boundBtn_sz { nullptr };
    int mCurSelBarIndex { 0 };

    // What a tap on a grid menu item does (the table in setGridMenu).
    enum class GridAction { Indexes, GlobalIndexes, Futures, OpenFunds, HongKong, ForeignExchange, HuShen, ShanghaiBonds, ShenzhenBonds };
    struct GridEntry {
        const char* label;
        GridAction action;
    };

private:
    void showScrollBar(bool shown);
    void setGridMenu(int menu);

    std::vector<std::string> m_menuItems;
    std::vector<GridAction> m_menuActions;
};
