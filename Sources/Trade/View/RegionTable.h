#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/TradeReplyWait.h"
#include "Trade/View/WTTextListController.h"
#include "UI/Weak.h"

namespace ui {
class AlertView;
}

// Trade screen 12, "地区列表": the regions open for new accounts (reply 12059). A tap asks for
// the region's branches and opens the branch picker when they come.
class RegionTable : public WTTextListController, public WTDataEngineOberverInterface {
public:
    RegionTable();
    ~RegionTable() override;

    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void responseC(int function, void* userobj) override;

protected:
    void loadView() override;
    void viewDidDisappear(bool animated) override;

private:
    ui::Weak<ui::AlertView> message;
    // The branches of a tapped region.
    TradeReplyWait branchesWait;
};
