#pragma once

#include "Market/ViewController/MarketListViewController.h"

#include <string>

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
    struct Kind {
        const char* word;          // the screen's title and the title of a list of one page
        const char* switchImage;
        int switchTag;
        bool productsFromRoot;     // "股指/期货" goes back to the root first
    };

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void tabBarAction(int tag) override;
    void btnAction(int tag) override;
    void menuItemClick(ui::Button* button) override;

    ScrollTableListViewBase* fundList() const { return m_list; }
    ui::Button* switchButton() const { return m_switch; }

protected:
    explicit OpenFundListController(const Kind& kind);

    virtual ScrollTableListViewBase* addFundList(ui::View* root) = 0;
    virtual std::string listTitle() const = 0;
    // True when the engine holds a page of this list.
    virtual bool holdsList() const = 0;
    // The list's first page, as the menu asks for it.
    virtual void requestFirstPage() const = 0;
    virtual void requestPage(int typeId, int direct, int pos, int num) const = 0;
    // Opens the other list: popped back to when it is on the stack.
    virtual void switchList() const = 0;

    // The title view shows the list's title, the navigation bar the list's word.
    void showFundTitle();

    ScrollTableListViewBase* m_list { nullptr };  // owned by the root view

private:
    const Kind& m_kind;
    ui::Button* m_switch { nullptr };  // owned by the strip
};

// Screen 18, "开放基金". A fund row chooses the fund in the engine, asks for its information and
// trend in one pack and opens the fund screen (21).
class OpenFundStockViewController : public OpenFundListController {
public:
    static constexpr int kScreenId = 18;

    OpenFundStockViewController();

    // The opening request, sorted by the day's change; then the screen.
    static void openList();

    OpenFundStockView* listRowView() const;
    std::vector<ui::View*> getShowViews() override;
    void removeSelfView() override;
    void onClicked(ViewBase* view, void* userdata) override;
    void responseOpenFundStockList(void* data) override;

protected:
    ScrollTableListViewBase* addFundList(ui::View* root) override;
    std::string listTitle() const override;
    bool holdsList() const override;
    void requestFirstPage() const override;
    void requestPage(int typeId, int direct, int pos, int num) const override;
    void switchList() const override;
};

// Screen 19, "货币基金". A fund row asks for the fund's overview and opens screen 24; the fund
// the fund screen shows stays as it was. Its rows outlive its stay on the stack.
class OpenFundMemoryViewController : public OpenFundListController {
public:
    static constexpr int kScreenId = 19;

    OpenFundMemoryViewController();

    // The opening request, sorted by the income; then the screen.
    static void openList();

    OpenFundMemoryView* listRowView() const;
    std::vector<ui::View*> getShowViews() override { return {}; }
    void removeSelfView() override;
    void onClicked(ViewBase* view, void* userdata) override;
    void responseOpenFundMemList(void* data) override;

protected:
    ScrollTableListViewBase* addFundList(ui::View* root) override;
    std::string listTitle() const override;
    bool holdsList() const override;
    void requestFirstPage() const override;
    void requestPage(int typeId, int direct, int pos, int num) const override;
    void switchList() const override;
};
