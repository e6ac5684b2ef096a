#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/TradeReplyWait.h"
#include "Trade/View/WTTextListController.h"
#include "UI/Weak.h"

namespace ui {
class AlertView;
}

// Trade screen 34, "选择基金公司": the fund companies of every companies reply (11925). A tap keeps
// the company in the session's PARAM11925 and asks for the customer's profile (12052), whose
// answer opens the opening form.
class FundCompanyTable : public WTTextListController, public WTDataEngineOberverInterface {
public:
    // Where the chosen company is left in PARAM11925 for the account form: code, name, row on the list.
    static constexpr size_t kCodeAt = 0, kCodeSize = 20, kNameAt = 20, kNameSize = 100, kRowAt = 120, kRowSize = 20;

    static constexpr const char* kTitle = "选择基金公司";

    FundCompanyTable();
    ~FundCompanyTable() override;

    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void responseC(int function, void* userobj) override;

protected:
    void loadView() override;
    void viewDidDisappear(bool animated) override;

private:
    ui::Weak<ui::AlertView> message;
    // The profile of a tapped company.
    TradeReplyWait profileWait;
};
