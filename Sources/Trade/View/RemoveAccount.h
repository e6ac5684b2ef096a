#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/WTTextListController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

// Trade screen 38, "删除旧账号": the accounts bound to the mobile number, masked; a tap removes
// that binding (13010), the bound accounts are fetched again (13008) and the user is told.
class RemoveAccount : public WTTextListController, public WTDataEngineOberverInterface, public ui::AlertViewDelegate {
public:
    static constexpr const char* kTitle = "删除旧账号";
    static constexpr const char* kRemoved = "  账号删除完毕。";
    // The kind of the 13008 this screen sends.
    static constexpr int kFetchKind = 3;

    RemoveAccount();
    ~RemoveAccount() override;

    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void responseC(int function, void* userobj) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;

private:
    // The bound accounts of the last 13009, masked.
    void fillRows();

    ui::Weak<ui::AlertView> okmsg;
};
