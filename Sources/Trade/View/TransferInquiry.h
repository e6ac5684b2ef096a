#pragma once

#include "Trade/View/TradeInputFilter.h"
#include "Trade/View/WTScreenSetters.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "UI/ActionSheet.h"

#include <string>
#include <vector>

namespace ui {
class Button;
class TextField;
}

// Trade screen 63, "意向行情查询": the code of the quote it was opened with and a kind (the six
// share-transfer kinds or "全部"); "查询" lists the quotes of that code and kind (64).
class TransferInquiry : public WTTableViewBaseController, public WTScreenSetters, public ui::ActionSheetDelegate {
public:
    // The picker's texts and the kind codes they send; "全部" sends an empty kind.
    struct Kind {
        const char* text;
        const char* code;
    };
    static const std::vector<Kind> kKinds;

    TransferInquiry() = default;

    void setCode(const std::string& value) override { code = value; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // "选择": the kind picker.
    void SignDone();
    // "查询" (tag 0).
    void iconAction(ui::Button* sender);

    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    ui::TextField* codeField() const { return m_code; }
    ui::TextField* kindField() const { return m_kind; }
    int getSignrow() const { return m_kinds.selectrow; }

    // The code of the latest opening that gave one.
    std::string code;

protected:
    void loadView() override;

private:
    TradeInputFilter m_filter;
    ui::TextField* m_code { nullptr };
    ui::TextField* m_kind { nullptr };
    wt::ChoicePicker m_kinds;
};
