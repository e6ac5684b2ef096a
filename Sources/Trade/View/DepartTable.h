#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/WTTextListController.h"

// Trade screen 13, "营业部列表": the branches of the chosen region (reply 12057). A tap keeps
// the branch code for the login of a new account and opens it.
class DepartTable : public WTTextListController, public WTDataEngineOberverInterface {
public:
    DepartTable();
    ~DepartTable() override;

    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void responseC(int function, void* userobj) override;

protected:
    void loadView() override;
};
