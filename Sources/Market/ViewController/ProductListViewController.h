#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketListViewController.h"

#include <string>
#include <vector>

class ProductListView;

// Screen 36: the contracts of one futures or commodity category under the market tab bar, with
// a class bar over the strip when the category has sub-classes. The category menu (screen 35)
// stores the category in the engine and asks for its first class before opening it. A
// stock-index futures category (kind 127) offers "标的股", the index's underlying stocks,
// instead of the class bar. A contract opens the futures chart (screen 38).
class ProductListViewController : public MarketListViewController {
public:
    static constexpr int kScreenId = screens::kProductList;
    static constexpr int kStockIndexFutures = 127;
    enum StripButton { kRefreshButton = 0, kUnderlyingButton = 7, kWatchButton = 12 };

    ProductListView* productList() const { return m_list; }
    ui::Button* underlyingButton() const { return underlyBtn; }
    ui::Button* watchButton() const { return selSelectBtn; }

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    void didBecomeActive(const base::Notification& notification) override;
    void responseProductList(void* data) override;

    void tabBarAction(int tag) override;
    void btnAction(int tag) override;
    void onClicked(ViewBase* view, void* userdata) override;
    void scrollToolBarItemClick(ui::Button* sender, int barType) override;
    void menuItemClick(ui::Button* button) override;

    // The class bar, the left strip buttons, the list's height and its first column title for
    // the category's class names.
    void loadScrollToolBar(const std::vector<std::string>& names);
    // 7 shows "标的股", 12 the watch-list button, anything else neither.
    void setIndexBarBtnDispaly(int n);

    std::vector<std::string> menuCategoryArray;
    std::vector<std::string> classIDArray;
    int curClassIndex { -1 };
    int curClassID { 0 };

private:
    static void requestProducts(int classId, int sort, int direct, int pos);

    ProductListView* m_list { nullptr };  // owned by the root view
    ui::Button* underlyBtn { nullptr };   // owned by the strip
    ui::Button* selSelectBtn { nullptr };
};
