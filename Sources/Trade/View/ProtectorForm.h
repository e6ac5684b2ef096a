#pragma once

#include "Trade/View/TradeInputFilter.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "UI/ActionSheet.h"
#include "UI/PickerView.h"

#include <string>

namespace ui {
class Button;
class TextField;
}

// Trade screen 40, "超时保护": after how many idle minutes the trade session ends. The choice is
// PROTECTOR (picker row, then minutes); "确定" restarts the idle count, saves it with the user's
// data and returns to the trade menu.
class ProtectorForm : public WTTableViewBaseController, public ui::PickerViewDataSource, public ui::PickerViewDelegate,
                      public ui::ActionSheetDelegate {
public:
    static constexpr const char* kTitle = "超时保护";
    static constexpr int kRows = 13;

    ProtectorForm();

    void viewWillAppear(bool animated) override;
    // "选择": the picker on an action sheet.
    void done();
    // "确定" (tag 0).
    void iconAction(ui::Button* sender);

    int numberOfComponentsInPickerView(ui::PickerView& picker) override;
    int numberOfRowsInComponent(ui::PickerView& picker, int component) override;
    std::string titleForRow(ui::PickerView& picker, int row, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    int getSelectRow() const { return selectrow; }
    ui::TextField* choiceField() const { return tx0; }
    // The row whose minutes are in force.
    static int rowInForce();

protected:
    void loadView() override;

private:
    ui::TextField* tx0 { nullptr };
    int selectrow { 0 };
    TradeInputFilter m_filter { TradeInputFilter::kAlphanumeric };
};
