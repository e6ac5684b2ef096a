#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/SelfSelListViewController.h"

// Screen 3, "最近浏览": the securities opened lately, the watch list screen's twin. It asks for its
// list every time it is shown, has no batch editor and clears without asking.
class HistoryController : public SelfSelListViewController {
public:
    static constexpr int kScreenId = screens::kHistory;

    HistoryController();

    void viewWillAppear(bool animated) override;
    void showSelfView() override;
    void responseNameSelfSel(int32_t) override {}
    void tabBarAction(int tag) override;

protected:
    void addSelfList(ui::View* root) override;
    void repeatRequest() override;
    void clearList() override;
};
