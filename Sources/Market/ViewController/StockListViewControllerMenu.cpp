/*
 * Carries out a tap on the grid menu: the button's tag indexes m_menuActions, and the action found
 * there decides what opens. Actions that leave the present list first hide the scroll bar and set
 * the list height that goes without it. The two bond actions do neither and only fill in a
 * request, which is sent after the switch. Once past the first guard, each path ends by closing
 * the menu.
 */
#include "Market/ViewController/StockListViewController.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Button.h"

// The grid menu of neighbouring markets, by the tapped item's action.
void StockListViewController::menuItemClick(ui::Button* button)
{
    if (!isviewupdate || !button)
        return;
    const int index = button->tag();
    if (index < 0 || size_t(index) >= m_menuActions.size()) {
        removeMenuView();
        return;
    }
    const GridAction action = m_menuActions[size_t(index)];
    // Evaluated before the switch, so it describes the menu type the tap came from even if a case
    // below changes menuType.
    const bool gridMenu = menuType == screens::kRankMenu || menuType == screens::kIndexMenu || menuType == screens::kBondMenu
                          || menuType == screens::kGlobalMenu;
    int field = kDefaultFieldMask;
    const int sort = gridMenu ? 1 : 0;
    int requestRow = -1;

    DataEngine& engine = DataEngine::Instance();
    ScreenNavigator& registry = ScreenNavigator::current();
    const bool leavesList = action != GridAction::HuShen && action != GridAction::ShanghaiBonds && action != GridAction::ShenzhenBonds;
    if (leavesList) {
        scrolltoolbar->setHidden(true);
        setListHeight(kListWithoutBar);
    }
    switch (action) {
    case GridAction::Indexes:
        switchToViewData(screens::kIndexMenu, 101);
        requestList(101, 233, 0, 0, 0, 20);
        popAndOpen(screens::kIndexMenu, 101);
        break;
    case GridAction::GlobalIndexes:
        switchToViewData(screens::kGlobalMenu, 102);
        requestList(102, 17, 0, 0, 0, 20);
        popAndOpen(screens::kGlobalMenu, 102);
        break;
    case GridAction::Futures:
        engine.requestProductCategory();
        registry.switchCurView(screens::kProductMarket);
        break;
    case GridAction::OpenFunds:
        popAndOpen(screens::kOpenFund);
        break;
    case GridAction::HongKong:
        popAndOpen(screens::kHKMarket);
        break;
    case GridAction::ForeignExchange:
        switchToViewData(kScreenId, 104);
        requestList(104, 17, 0, 0, 0, 20);
        popAndOpen(kScreenId, 104);
        break;
    // The bar comes back and the old rows, title and count are dropped before the new list is
    // asked for.
    case GridAction::HuShen:
        scrolltoolbar->setHidden(false);
        setListHeight(kListWithBar);
        engine.stocklistcount = 0;
        clearTitle();
        listRowView->clearViewData();
        listRowView->reset();
        requestList(0, 17, 1, 0, 0, 20);
        popAndOpen(screens::kRankMenu, 0);
        break;
    case GridAction::ShanghaiBonds:
        requestRow = 13;
        field = 17;
        break;
    case GridAction::ShenzhenBonds:
        requestRow = 23;
        field = 17;
        break;
    }

    if (gridMenu)
        saveCurDistance();
    // Only the bond cases set requestRow; the other cases keep -1, so no second request follows
    // theirs. Shanghai bonds tapped from the bond menu send row 13, field 17, sort 1.
    if (requestRow >= 0) {
        engine.stocklistcount = 0;
        requestList(requestRow, field, sort, 0, 0, 20);
    }
    removeMenuView();
}
