#pragma once

#include "UI/Control.h"
#include "UI/PickerView.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class ActionSheetDelegate;
class Button;
class Label;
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

// "选择", 40 × 40 at the right end of row `row`, acting on touch-up-inside.
ui::Button* addChooseButton(ui::View& view, const void* target, int row, ui::Control::Action action);
// A button across the form with its top at `top`, one row high, titled in black; tag 0.
ui::Button* addFormButton(ui::View& view, const void* target, double top, const char* title, ui::Control::Action action,
                          unsigned events);

// A choice list: a one-column picker over an action sheet titled with twelve line breaks, whose
// one button "确定" applies the row last chosen. The wheel starts at `row`.
void showPickerSheet(ui::View* in, ui::PickerViewDataSource* source, ui::PickerViewDelegate* delegate,
                     ui::ActionSheetDelegate* sheetDelegate, int row, int rows);

// A choice of texts on a one-column wheel: the texts offered and the row turned to last.
class ChoicePicker : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    // The text of the chosen row; none when the row lies beyond the texts.
    const std::string* chosen() const;

    int numberOfComponentsInPickerView(ui::PickerView& picker) override;
    int numberOfRowsInComponent(ui::PickerView& picker, int component) override;
    std::string titleForRow(ui::PickerView& picker, int row, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;

    std::vector<std::string> mArray;
    int selectrow { 0 };
};

// The account choice of an order form: the accounts offered on the wheel, the row chosen last
// (by the wheel or by a reply) and the row the wheel stands on.
class AccountPicker final : public ChoicePicker {
public:
    void clear();
    // The picker sheet over `in`, its "确定" reported to `sheetDelegate`; nothing without accounts.
    void show(ui::View* in, ui::ActionSheetDelegate* sheetDelegate);
    void didSelectRow(ui::PickerView& picker, int row, int component) override;

    int wheelRow { 0 };
};

// One of the shareholder accounts of the current trade session.
bool isSessionAccount(const std::string& account);

// A code of digits only (not empty); letters and digits only (a seat, an agreement number, a
// filter): nothing that could add a field to a trade text.
bool isDigits(std::string_view text);
bool isAlphanumeric(std::string_view text);
// A price or an amount as the broker takes it: digits with at most one point and at most
// `decimals` digits after it ("12", "11.82"); not empty, no sign, no blank.
bool isDecimalNumber(std::string_view text, int decimals);
// The decimals a price of the looked-up security may carry: as many as its quoted prices show,
// at least 2.
int lookupDecimals();
// The refusal of an order's price that is no such number with lookupDecimals() decimals, or of
// a quantity that is not whole, named by their labels; "" when both are well formed.
std::string malformedOrder(std::string_view priceLabel, std::string_view price, std::string_view quantityLabel,
                           std::string_view quantity);

// The first `count` characters (not bytes) of a UTF-8 text.
std::string firstCharacters(const std::string& text, size_t count);
// Slot i of the security lookup record R11103, as UTF-8 text; a slot that is not UTF-8 reads
// as empty. Slots: 0 exchange code (1021), 1 market (1003), 2 latest price (1181), 3 previous
// close (1178), 4 name (1037), 5 limit up (1172), 6 limit down (1173).
std::string lookupSlot(int i);
// Whether the looked-up latest price shows as rising: it exceeds the previous close by more
// than 0.01 (single precision). The price shown is the latest, or the close when it is 0.
bool lookupRises(const std::string& latest, const std::string& close);
const std::string& lookupPrice(const std::string& latest, const std::string& close);

// The sellable quantity of the last holdings reply (11147) of one row: tag 1061 of the first
// record ("0" without records or without the value in the fixed layout); nothing when a record
// of the dictionary layout lacks it. `account` receives the holding's account (tag 1019) when
// the reply names one.
std::optional<std::string> sellableQuantity(std::optional<std::string>* account);

} // namespace wt
