#pragma once

#include "Trade/View/TradeInputFilter.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "Trade/View/WTFormParts.h"
#include "UI/ActionSheet.h"

#include <string>

namespace ui {
class Button;
class TextField;
}

// Trade screen 40, "超时保护": after how many idle minutes the trade session ends. The choice is
// PROTECTOR (picker row, then minutes); "确定" restarts the idle count, saves it with the user's
// data and returns to the trade menu.
class ProtectorForm : public WTTableViewBaseController, public ui::ActionSheetDelegate {
public:
    static constexpr const char* kTitle = "超时保护";
    static constexpr int kRows = 13;

    ProtectorForm();

    void viewWillAppear(bool animated) override;
    // "选择": the picker on an action sheet.
    void done();
    // "确定" (tag 0).
    void iconAction(ui::Button* sender);

    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    int getSelectRow() const { return m_choices.selectrow; }
    ui::TextField* choiceField() const { return tx0; }
    // The row whose minutes are in force.
    static int rowInForce();

protected:
    void loadView() override;

private:
    ui::TextField* tx0 { nullptr };
    wt::ChoicePicker m_choices;
    TradeInputFilter m_filter { TradeInputFilter::kAlphanumeric };
};
