#pragma once

namespace ui {
class ActionSheetDelegate;
class Label;
class PickerViewDataSource;
class PickerViewDelegate;
class TextField;
class TextFieldDelegate;
class View;
}

// The parts the trade forms are built of.
namespace wt {

inline constexpr double kFormRowStep = 45;
inline constexpr double kFormLabelWidth = 80;

struct FormRow {
    ui::Label* label;
    ui::TextField* field;
};
// Row `row` of a form: its title (80 × 40, centred white text on black) at the left edge and its
// field (centred black text, rounded border) beside it, `width` wide.
FormRow addFormRow(ui::View& view, int row, const char* title, double width, ui::TextFieldDelegate* delegate);

// A choice list: a one-column picker over an action sheet titled with twelve line breaks, whose
// one button "确定" applies the row last chosen. The wheel starts at `row`.
void showPickerSheet(ui::View* in, ui::PickerViewDataSource* source, ui::PickerViewDelegate* delegate,
                     ui::ActionSheetDelegate* sheetDelegate, int row, int rows);

} // namespace wt
