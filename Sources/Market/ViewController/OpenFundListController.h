#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketListViewController.h"

#include <string>

class DataEngine;
class OpenFundMemoryView;
class OpenFundStockView;
class ScrollTableListViewBase;

// What the open-fund list (screen 18) and the money-fund list (screen 19) share: the market tab
// bar over the list, the strip with the button to the other list, the refresh button and the
// ticker, the bottom toolbar and the grid menu of the neighbouring markets. The lists come only
// when the user asks (opening, paging, sorting, refresh, switching): never on timer ticks.
class OpenFundListController : public MarketListViewController {
public:
    enum StripButton { kRefreshButton = 0, kToStockButton = 8, kToMoneyButton = 9 };
    static constexpr int kPageRows = 20;
    // One list's page request: sort column id, direction, position, count.
    using PageRequest = void (DataEngine::*)(int, int, int, int);
    struct Kind {
        const char* word;          // the screen's title and the title of a list of one page
        PageRequest request;
        int openingSort;           // the opening request's sort column id, belonging to no header
        int screen;
        const char* switchImage;
        int switchTag;
        const Kind* other;         // the list the switch button opens
        bool productsFromRoot;     // "股指/期货" goes back to the root first
    };
    static const Kind kStockKind, kMoneyKind;

    // The list's opening request, the list shown from its first row and column.
    static void askOpening(const Kind& kind);
    // The list's opening request, then the list's screen.
    static void openList(const Kind& kind);

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void tabBarAction(int tag) override;
    void btnAction(int tag) override;
    void menuItemClick(ui::Button* button) override;
    // No ticks: the page shown asked again, as the refresh button does.
    void marketBreak(const base::Notification& notification) override;

    ScrollTableListViewBase* fundList() const { return m_list; }
    ui::Button* switchButton() const { return m_switch; }

protected:
    explicit OpenFundListController(const Kind& kind);

    virtual ScrollTableListViewBase* addFundList(ui::View* root) = 0;
    virtual std::string listTitle() const = 0;
    // True when the engine holds a page of this list.
    virtual bool holdsList() const = 0;

    // The title view shows the list's title, the navigation bar the list's word.
    void showFundTitle();

    ScrollTableListViewBase* m_list { nullptr };  // owned by the root view

private:
    void refreshPage();

    const Kind& m_kind;
    ui::Button* m_switch { nullptr };  // owned by the strip
};

// Screen 18, "开放基金". A fund row chooses the fund in the engine, asks for its information and
// trend in one pack and opens the fund screen (21).
class OpenFundStockViewController : public OpenFundListController {
public:
    static constexpr int kScreenId = screens::kFundStock;

    OpenFundStockViewController();

    OpenFundStockView* listRowView() const;
    std::vector<ui::View*> getShowViews() override;
    void removeSelfView() override;
    void onClicked(ViewBase* view, void* userdata) override;
    void responseOpenFundStockList(void* data) override;

protected:
    ScrollTableListViewBase* addFundList(ui::View* root) override;
    std::string listTitle() const override;
    bool holdsList() const override;
};

// Screen 19, "货币基金". A fund row asks for the fund's overview and opens screen 24; the fund
// the fund screen shows stays as it was. Its rows outlive its stay on the stack.
class OpenFundMemoryViewController : public OpenFundListController {
public:
    static constexpr int kScreenId = screens::kFundMemory;

    OpenFundMemoryViewController();

    OpenFundMemoryView* listRowView() const;
    std::vector<ui::View*> getShowViews() override { return {}; }
    void removeSelfView() override;
    void onClicked(ViewBase* view, void* userdata) override;
    void responseOpenFundMemList(void* data) override;

protected:
    ScrollTableListViewBase* addFundList(ui::View* root) override;
    std::string listTitle() const override;
    bool holdsList() const override;
};
