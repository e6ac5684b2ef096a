// Screen 12's ways out: the grid menu, the news and information-mine pages, the bottom toolbar's
// trade button and the trade pop-up.
#include "Market/ViewController/MinuteViewController.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/ChartTradePopup.h"
#include "Market/View/F10SettingsAlertTipView.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "Util/SecurityCode.h"

#include <array>
#include <span>
#include <string_view>

namespace {

// The grid menu of each page: its label and what a tap on it does, in one place.
enum class MenuAction { PanKou, F10, ExpertLive, AddWatch, InfoMine, Commentary, WatchList };

// The label is a view, so its text must outlive the table; the string literals used here last for
// the whole program.
struct MenuItem {
    std::string_view label;
    MenuAction action;
};

// Entries found on both menus are defined once, so a label cannot lead to different actions on
// different pages.
constexpr MenuItem kPanKouItem { "盘口信息", MenuAction::PanKou };
constexpr MenuItem kInfoMineItem { "信息地雷", MenuAction::InfoMine };
constexpr MenuItem kCommentaryItem { "实时解盘", MenuAction::Commentary };
constexpr MenuItem kExpertItem { "专家直播", MenuAction::ExpertLive };
constexpr MenuItem kWatchListItem { "我的自选", MenuAction::WatchList };

// Order matters: reloadMenuItem hands out the labels in this order and menuItemClick uses the
// button's tag as an index into the same table. Moving an entry here moves its label and its
// action together.
constexpr std::array<MenuItem, 7> kIntradayItems { kPanKouItem, MenuItem { "F10信息", MenuAction::F10 }, kExpertItem,
                                                   MenuItem { "加入自选", MenuAction::AddWatch }, kInfoMineItem,
                                                   kCommentaryItem, kWatchListItem };
constexpr std::array<MenuItem, 5> kOtherItems { kPanKouItem, kInfoMineItem, kCommentaryItem, kExpertItem, kWatchListItem };

// Any page but 0 gets the short table, a negative one included. The span points at constants of
// static lifetime, so callers may hold on to it.
std::span<const MenuItem> menuItems(int page)
{
    return page == 0 ? std::span<const MenuItem>(kIntradayItems) : std::span<const MenuItem>(kOtherItems);
}

void openPanKou()
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.stk_code;
    // Decided once, before any request, so that the begin and end of the pack stay paired even if
    // the engine's pointers change in between. With both records present no pack is opened and
    // only the tick request goes out.
    const bool group = !e.securitystaticlist || !e.stk_dynamic;
    if (group) {
        e.beginGroupPack();
        if (!e.securitystaticlist)
            e.requestSecuritySData(code.c_str());
        if (!e.stk_dynamic)
            e.requestDynamic(code.c_str());
    }
    // Sent in either case; when a record was missing it falls inside the open pack along with the
    // requests above.
    e.requestIncrementalMinTrade(code.c_str(), -1, -20);
    if (group)
        e.endGroupPack();
    ScreenNavigator::current().switchCurView(screens::kPanKou);
}

void openRelatedInfo()
{
    DataEngine::Instance().requestStockRelInfo(DataEngine::Instance().stk_code.c_str(), 0, 0);
    ScreenNavigator::current().switchCurView(screens::kRelatedInfo);
}

void openMinuteWatchList()
{
    DataEngine& e = DataEngine::Instance();
    e.requestStockList(107, uint16_t(e.nSelfSelField), 0, 0, 0, 100);
    ScreenNavigator& registry = ScreenNavigator::current();
    // The stack is unwound first, so the watch list opens from the root view and not on top of
    // this screen.
    registry.popToRootView();
    registry.switchCurView(screens::kWatchList);
}

} // namespace

void MinuteViewController::reloadMenuItem(int page)
{
    if (!customMenuV)
        return;
    std::vector<std::string> labels;
    for (const MenuItem& item : menuItems(page))
        labels.emplace_back(item.label);
    customMenuV->setRowNum(2);
    // With two rows, page 0 gets 8 cells for its 7 items and the other pages 6 cells for their 5.
    // A longer table needs these numbers raised too.
    customMenuV->setColNum(page == 0 ? 4 : 3);
    customMenuV->setMenuItemsArray(std::move(labels));
    if (menuIconView)
        menuIconView->setHidden(false);
    customMenuV->setNeedsDisplay();
}

void MinuteViewController::menuItemClick(ui::Button* button)
{
    // While the screen is not updating, a tap only closes the menu.
    if (!isviewupdate) {
        removeMenuView();
        return;
    }
    DataEngine& e = DataEngine::Instance();
    if (!button || e.stk_code.empty() || !SecurityCode::fitsRequest(e.stk_code))
        return;
    const int page = pageOfOffset();
    // The page under the offset picks the table, with curPage standing in when the offset lies
    // outside the pages. The same tag means different things: tag 1 is F10 on page 0 but the
    // information mine on page 1.
    const std::span<const MenuItem> items = menuItems(page < 0 ? curPage : page);
    const int tag = button->tag();
    // A tag outside the table runs no action, yet the menu is still closed below.
    if (tag >= 0 && size_t(tag) < items.size()) {
        switch (items[size_t(tag)].action) {
        case MenuAction::PanKou:
            openPanKou();
            break;
        case MenuAction::F10:
            alertF10Tip->askOrOpenF10(e.stk_code);
            break;
        case MenuAction::ExpertLive:
            ScreenNavigator::current().openNewsPage("/wap/html/1/market/zbxw/1.html", "专家直播", true);
            break;
        case MenuAction::AddWatch:
            e.addSelfSelStock(e.stk_code.c_str());
            break;
        case MenuAction::InfoMine:
            showInfoMineView();
            break;
        case MenuAction::Commentary:
            openRelatedInfo();
            break;
        case MenuAction::WatchList:
            openMinuteWatchList();
            break;
        }
    }
    removeMenuView();
}

void MinuteViewController::showInfoMineView()
{
    const DataEngine& e = DataEngine::Instance();
    // nF10InfoIndex selects between two page layouts for the same security. The result is tested
    // before use, so when no path comes back the tap opens nothing.
    const auto path = e.nF10InfoIndex == 1 ? SecurityCode::stockPath("/wap/news/stock/", e.stk_code, "/index_gaoduan.html")
                                           : SecurityCode::stockPath("/wap/html/1/stock/", e.stk_code, "/news/tide.html");
    if (path)
        ScreenNavigator::current().openNewsPage(*path, "信息浏览", true);
}

void MinuteViewController::infoMinBtnAction(ui::Button*)
{
    showInfoMineView();
}

void MinuteViewController::openNewsPage()
{
    const DataEngine& e = DataEngine::Instance();
    // With index 1 this is the same path showInfoMineView builds, and only the title differs;
    // otherwise the two lead to different pages.
    const auto path = e.nF10InfoIndex == 1 ? SecurityCode::stockPath("/wap/news/stock/", e.stk_code, "/index_gaoduan.html")
                                           : SecurityCode::stockPath("/wap/html/1/stock/", e.stk_code, "/news/index.html");
    if (path)
        ScreenNavigator::current().openNewsPage(*path, "资讯", true);
}

void MinuteViewController::toolbarAction(ui::BarButtonItem& sender)
{
    // The trade pop-up gets the first look at the tag, and only a button it does not take goes on
    // to the base class.
    if (!ChartTradePopup::toolbarButton(wtcustommenu, sender.tag()))
        ViewBaseController::toolbarAction(sender);
}

void MinuteViewController::WTmenuItemClick(ui::Button* button)
{
    ChartTradePopup::itemClick(wtcustommenu, button);
}
