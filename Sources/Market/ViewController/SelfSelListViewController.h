#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketListViewController.h"
#include "UI/AlertView.h"

#include <string>
#include <vector>

class SelfSelListView;

// Screen 7, "我的自选": the user's watch list as a quote table under the market tab bar, with an
// edit and a refresh button in the index strip and a grid menu for the columns, the batch editor
// and clearing the list. It asks for nothing when shown: its openers ask for list 107.
class SelfSelListViewController : public MarketListViewController {
public:
    static constexpr int kScreenId = screens::kWatchList;
    // The grid menu: each item's label and what a tap on it does.
    enum class MenuAction { Columns, BatchEdit, ClearWatchList, ClearHistory };
    struct MenuItem {
        const char* label;
        MenuAction action;
    };
    struct Look {
        int screenId;
        const char* title;
        int settingType;  // the column settings page of the list's columns
        double editButtonHeight;
        std::vector<MenuItem> menu;
        int curType;  // SourceListType of a tapped row
    };

    SelfSelListViewController();

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;
    void didBecomeActive(const base::Notification& notification) override;
    void responseList(void* data) override;
    void responseNameSelfSel(int32_t operation) override;

    void tabBarAction(int tag) override;
    void btnAction(int tag) override;
    void scrollToolBarItemClick(ui::Button*, int) override {}
    void onClicked(ViewBase* view, void* userdata) override;
    void menuItemClick(ui::Button* button) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // For the batch editor: the list's first shown code, -1 without the list.
    int getSelfSelListOffset() const;
    void setSelfSelListOffset(int offset);

    SelfSelListView* selfSelList() const;

protected:
    explicit SelfSelListViewController(const Look& look);

    virtual void addSelfList(ui::View* root);
    // Repeats the list's request with its sort; the watch list counts it as a refresh.
    virtual void repeatRequest();
    virtual void clearList();
    void emptyCodes(std::vector<std::string>& codes);

    const Look& m_look;
    ui::AlertView* alertClearAll { nullptr };
};
