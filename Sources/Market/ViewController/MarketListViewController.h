#pragma once

#include "Core/Timer.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenSetters.h"
#include "Market/CustomClasses/ScrollViewToolBarOperation.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/View/StockListView.h"
#include "UI/TabBar.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace ui {
class Button;
class Control;
}
struct ITEM_ROW;
class IndexBarView;
class ScrollViewToolBar;

// What the three quote-list screens (ranking, stage statistics, DDE) share: the market tab bar
// at the top, the list, the market scroll bar, the index strip with its ticker, the bottom
// toolbar and the grid menu, all laid out from the application frame; the tab bar's flash; the
// list request; and the opening of a tapped security's chart.
class MarketListViewController : public ViewBaseController,
                                 public ScreenSetters,
                                 public ui::TabBarDelegate,
                                 public ScrollViewToolBarOperation,
                                 public ViewOperation {
public:
    // An item of a grid menu that leads to a neighbouring market.
    struct GridItem {
        const char* title;
        int listRow;  // -1: no quote list asked for
        int mask, sort;
        int screen;
        std::optional<int> value;
    };

    // Market tab bar items.
    enum Tab { kTabRank = 1, kTabMarket = 2, kTabSector = 3, kTabStage = 4, kTabBrowse = 5 };
    static constexpr int kScrollItemWidth = 65;
    static constexpr int kScrollPageItems = 4;
    static constexpr double kTabFlashSeconds = 0.2;

    // Frames in the root view, W and H being the application frame's width and height.
    struct Layout {
        double W, H;
        static Layout current();
        gfx::Rect root() const { return { 0, 0, W, H - 44 }; }
        gfx::Rect tabBar() const { return { 0, 0, W, 44 }; }
        gfx::Rect list(double bottomMargin) const { return { 0, 44, W, H - bottomMargin }; }
        gfx::Rect scrollBar() const { return { 0, H - 141, W, 30 }; }
        gfx::Rect strip() const { return { 0, H - 111, W, 27 }; }
        gfx::Rect ticker() const { return { 75, H - 111, W - 124, 27 }; }
        // Ends at the window's edge.
        gfx::Rect refreshButton() const { return { W - 51, 0, 51, 27 }; }
        gfx::Rect gridMenu() const { return { 0, -152, W, 88 }; }
    };
    // The list's bottom margin with and without the market scroll bar.
    static constexpr double kListWithBar = 185;
    static constexpr double kListWithoutBar = 155;

    StockListView* list() const { return listRowView; }
    ScrollViewToolBar* scrollBar() const { return scrolltoolbar; }
    IndexBarView* ticker() const { return m_ticker; }

    std::vector<ui::View*> getShowViews() override;
    void showSelfView() override;
    void loadToolbar() override;
    void addToolbarItems() override;

    // Market tab bar: the tapped item flashes, then the screen acts, then the grid menu goes.
    void didSelectItem(ui::TabBar& bar, ui::TabBarItem& item) override;
    virtual void tabBarAction(int tag) = 0;
    virtual void btnAction(int tag) { (void)tag; }
    void onDoubleClicked(ViewBase*, void*) override {}
    void scrollToolBarBtnClick(ui::Button*, int) override {}

    // The list title in the title view when the list has one.
    void showListTitle();
    // The list's title name, the title view's text and the screen title emptied.
    void clearTitle();
    void setListHeight(double bottomMargin);

    StockListView* listRowView { nullptr };  // owned by the root view
    ui::View* IndexView { nullptr };
    ScrollViewToolBar* scrolltoolbar { nullptr };

protected:
    // How a tapped row opens its chart on each screen.
    struct RowOpening {
        int curType;            // SourceListType written to the engine
        bool clearKline;        // the held K-lines go first
        bool infoMineFirst;     // the information-mine times before the static data
        bool typeEightIsIndex;  // security type 8 opens the index chart
    };
    static constexpr int kIndexChart = screens::kIndex;
    static constexpr int kStockChart = screens::kStock;

    // The builders loadSelfView calls, in the order of the screen's layers.
    ui::View* makeRoot();
    template <class List>
    List* addList(ui::View* root, double bottomMargin);
    ui::Button* addStripButton(const char* image, int tag, const gfx::Rect& frame, bool hidden);
    void addStrip(ui::View* root);
    void addTicker(ui::View* root);
    void addScrollBar(ui::View* root, const std::vector<std::string>& items, bool hidden);
    void addGridMenu(ui::View* root, int rows, int cols, const std::vector<std::string>& items);
    // The grid menu of the items' titles.
    void addMarketGridMenu(ui::View* root, int rows, int cols, std::span<const GridItem> items);
    // The item's quote list of rows rows asked for, then its screen over the root.
    static void openGridItem(const GridItem& item, int rows);
    // The screen's market scroll bar on its first page, item 0 highlighted.
    void resetScrollBar();

    static void requestList(int row, int field, int sort, int direct, int pos, int num);
    // Back to the root screen (every screen above it told it leaves), then the screen by id.
    static void popAndOpen(int screen, std::optional<int> value = std::nullopt);
    // The list repeats the engine's last list request, or asks for fallbackRow sorted by
    // change rate when the engine holds no list.
    void refreshList(int fallbackRow);
    void refreshLastRequest();
    void openSecurity(const ITEM_ROW& row, const RowOpening& how);
    // The grid menu the stage and DDE screens share: the neighbouring markets, and a tap on the
    // item at index.
    static std::span<const GridItem> neighbourItems();
    static void neighbourMarketAction(size_t index);
    // The market tab bar as most list screens act on it: the tab's list asked for, then its
    // screen opened from the root. A tab named in popsBack pops back to its list screen when
    // that is on the stack, else pushes it over this one.
    static void marketTabAction(int tag, std::initializer_list<int> popsBack = {});
    // The strip's watch-list button: the watch list asked for and opened over the root.
    static void openWatchList();

    base::TimerHandle m_tabFlash;
    IndexBarView* m_ticker { nullptr };  // owned by the root view
};

template <class List>
List* MarketListViewController::addList(ui::View* root, double bottomMargin)
{
    auto made = ScrollTableListViewBase::create<List>(Layout::current().list(bottomMargin), this);
    List* raw = root->addSubview(std::move(made));
    raw->attachOperation(this);
    if constexpr (std::is_base_of_v<StockListView, List>)
        listRowView = raw;
    bView = raw;
    return raw;
}
