#include "Market/ViewController/StockListViewController.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Button.h"

// The grid menu of neighbouring markets, by the tapped item's title.
void StockListViewController::menuItemClick(ui::Button* button)
{
    if (!isviewupdate || !button)
        return;
    const int index = button->tag();
    const std::string title = index >= 0 && size_t(index) < m_menuItems.size() ? m_menuItems[size_t(index)] : "";
    const bool gridMenu = menuType == 1001 || menuType == 1003 || menuType == 1004 || menuType == 1005;
    int field = kDefaultFieldMask;
    const int sort = gridMenu ? 1 : 0;
    int requestRow = -1;

    DataEngine& engine = DataEngine::Instance();
    ScreenNavigator& registry = ScreenNavigator::current();
    const bool leavesList = title == "大盘指数" || title == "国内指数" || title == "全球指数" || title == "股指/期货"
                            || title == "开放基金" || title == "港股行情" || title == "外汇市场";
    if (leavesList) {
        scrolltoolbar->setHidden(true);
        setListHeight(kListWithoutBar);
    }
    if (title == "大盘指数" || title == "国内指数") {
        switchToViewData(1003, 101);
        requestList(101, 233, 0, 0, 0, 20);
        popAndOpen(1003, 101);
    } else if (title == "全球指数") {
        switchToViewData(1005, 102);
        requestList(102, 17, 0, 0, 0, 20);
        popAndOpen(1005, 102);
    } else if (title == "股指/期货") {
        engine.requestProductCategory();
        registry.switchCurView(screens::kProductMarket);
    } else if (title == "开放基金") {
        popAndOpen(20);
    } else if (title == "港股行情") {
        popAndOpen(5);
    } else if (title == "外汇市场") {
        switchToViewData(kScreenId, 104);
        requestList(104, 17, 0, 0, 0, 20);
        popAndOpen(kScreenId, 104);
    } else if (title == "沪深市场") {
        scrolltoolbar->setHidden(false);
        setListHeight(kListWithBar);
        engine.stocklistcount = 0;
        clearTitle();
        listRowView->clearViewData();
        listRowView->reset();
        requestList(0, 17, 1, 0, 0, 20);
        popAndOpen(1001, 0);
    } else if (title == "上证国债") {
        requestRow = 13;
        field = 17;
    } else if (title == "深证国债") {
        requestRow = 23;
        field = 17;
    }

    if (gridMenu)
        saveCurDistance();
    if (requestRow >= 0) {
        engine.stocklistcount = 0;
        requestList(requestRow, field, sort, 0, 0, 20);
    }
    removeMenuView();
}
