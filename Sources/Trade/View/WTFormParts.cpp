/*
 * Holds the pieces the trade forms share: rows and buttons, picker sheets, checks of typed text,
 * and readers of the price lookup and holdings replies. The form builders hand each new control to
 * the parent view and return a plain pointer to it. A picker object serves as data source and
 * delegate of its wheel and keeps the selected row, which the form reads through chosen(). The
 * order checks take their allowed decimals from the prices of the current lookup, so they depend
 * on the engine's latest reply data.
 */
#include "Trade/View/WTFormParts.h"

#include "Core/Log.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/TradeText.h"
#include "Trade/View/WTAlerts.h"

#include "UI/ActionSheet.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/PickerView.h"
#include "UI/Screen.h"
#include "UI/TextField.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace wt {

// The view owns the label and the field; the returned pointers are for later access and must not
// be deleted or used after the view is gone.
FormRow addFormRow(ui::View& view, int row, const char* title, double width, ui::TextFieldDelegate* delegate)
{
    constexpr double kHeight = 40;
    const double y = row * kFormRowStep;
    auto name = std::make_unique<ui::Label>(gfx::Rect { 0, y, kFormLabelWidth, kHeight });
    name->setText(title);
    name->setTextColor(gfx::Color::whiteColor());
    name->setBackgroundColor(gfx::Color::black());
    name->setTextAlignment(gfx::TextAlignment::Center);
    name->setAdjustsFontSizeToFitWidth(true);
    ui::Label* label = view.addSubview(std::move(name));
    auto field = std::make_unique<ui::TextField>(gfx::Rect { kFormLabelWidth, y, width, kHeight });
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setTextAlignment(gfx::TextAlignment::Center);
    field->setTextColor(gfx::Color::black());
    field->setAdjustsFontSizeToFitWidth(true);
    field->setDelegate(delegate);
    return { label, view.addSubview(std::move(field)) };
}

// The button covers x from 280 to 320, so a field in the same row must be narrowed to end at 280.
ui::Button* addChooseButton(ui::View& view, const void* target, int row, ui::Control::Action action)
{
    auto choose = ui::Button::create(ui::ButtonType::RoundedRect, { 280, row * kFormRowStep, 40, 40 });
    choose->setTitle("选择");
    choose->setTitleColor(gfx::Color::black());
    choose->addTarget(target, std::move(action), ui::ControlEventTouchUpInside);
    return view.addSubview(std::move(choose));
}

// The caller picks the event, as some forms act on touch down and others on release. The tag is
// set to 0 because handlers may test it.
ui::Button* addFormButton(ui::View& view, const void* target, double top, const char* title, ui::Control::Action action,
                          unsigned events)
{
    auto button = ui::Button::create(ui::ButtonType::RoundedRect, { 0, top, ui::Screen::kWidth, kFormRowStep });
    button->setTitle(title);
    button->setTitleColor(gfx::Color::black());
    button->setTag(0);
    button->addTarget(target, std::move(action), events);
    return view.addSubview(std::move(button));
}

void showPickerSheet(ui::View* in, ui::PickerViewDataSource* source, ui::PickerViewDelegate* delegate,
                     ui::ActionSheetDelegate* sheetDelegate, int row, int rows)
{
    // The title of twelve line breaks makes the sheet tall enough to hold the wheel, which is laid
    // over it.
    auto sheet = std::make_unique<ui::ActionSheet>(std::string(12, '\n'), sheetDelegate, "确定");
    auto picker = std::make_unique<ui::PickerView>();
    picker->setDataSource(source);
    picker->setDelegate(delegate);
    picker->setShowsSelectionIndicator(true);
    // The rows must be loaded before one can be selected. A row outside the range is skipped,
    // which leaves the wheel at its starting position.
    picker->reloadAllComponents();
    if (row >= 0 && row < rows)
        picker->selectRow(row, 0, false);
    sheet->addSubview(std::move(picker));
    wt::noteSessionSheet(ui::ActionSheet::showInView(std::move(sheet), in));
}

// Both rows go back to 0 with the texts, so that neither points past the end of a shorter list
// filled in later.
void AccountPicker::clear()
{
    mArray.clear();
    selectrow = 0;
    wheelRow = 0;
}

void AccountPicker::show(ui::View* in, ui::ActionSheetDelegate* sheetDelegate)
{
    // The wheel shows the row the user last turned to, not the account a reply chose.
    if (!mArray.empty())
        showPickerSheet(in, this, this, sheetDelegate, wheelRow, int(mArray.size()));
}

// Null for an empty list or a row outside it. The pointer leads into mArray, so it must not be
// kept across a refill.
const std::string* ChoicePicker::chosen() const
{
    return selectrow >= 0 && size_t(selectrow) < mArray.size() ? &mArray[size_t(selectrow)] : nullptr;
}

int ChoicePicker::numberOfComponentsInPickerView(ui::PickerView&)
{
    return 1;
}

int ChoicePicker::numberOfRowsInComponent(ui::PickerView&, int)
{
    return int(mArray.size());
}

std::string ChoicePicker::titleForRow(ui::PickerView&, int row, int)
{
    return row >= 0 && size_t(row) < mArray.size() ? mArray[size_t(row)] : std::string();
}

// The row is stored unchecked; chosen() does the range check when it is read.
void ChoicePicker::didSelectRow(ui::PickerView&, int row, int)
{
    selectrow = row;
    base::log::system("selectrow:%d", row);
}

// A turn of the wheel moves both rows, whereas code that sets selectrow alone leaves wheelRow
// where the user had it.
void AccountPicker::didSelectRow(ui::PickerView& picker, int row, int component)
{
    wheelRow = row;
    ChoicePicker::didSelectRow(picker, row, component);
}

bool isSessionAccount(const std::string& account)
{
    const std::vector<std::string>& accounts = TradeDataEngine::Instance().GDYD1019;
    return std::find(accounts.begin(), accounts.end(), account) != accounts.end();
}

// Empty text is refused here, so callers need no separate test for a blank field. Signs and spaces
// fail as well.
bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Unlike isDigits, this accepts empty text, so a field that must be filled needs its own check.
bool isAlphanumeric(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Digits are required before the point but not after it: with two decimals "12", "12." and "12.34"
// pass, while ".5", "12.345" and "1.2.3" fail.
bool isDecimalNumber(std::string_view text, int decimals)
{
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    if (point == std::string_view::npos)
        return isDigits(whole);
    const std::string_view fraction = text.substr(point + 1);
    return isDigits(whole) && (fraction.empty() || isDigits(fraction)) && fraction.size() <= size_t(std::max(0, decimals));
}

// The longest fraction among the four prices sets the limit, but never below 2 or above 4: "1.234"
// raises it to 3, and five decimals still give 4. An empty or malformed price does not count.
int lookupDecimals()
{
    size_t decimals = 2;
    // Latest price, previous close, limit up and limit down.
    for (int slot : { 2, 3, 5, 6 }) {
        const std::string price = lookupSlot(slot);
        const size_t point = price.find('.');
        if (point != std::string::npos && isDigits(std::string_view(price).substr(point + 1)))
            decimals = std::max(decimals, price.size() - point - 1);
    }
    return int(std::min<size_t>(decimals, 4));
}

// Returns the first complaint, price before quantity, or empty text when both are well formed.
// This checks form alone: a quantity of "0" passes.
std::string malformedOrder(std::string_view priceLabel, std::string_view price, std::string_view quantityLabel,
                           std::string_view quantity)
{
    const int decimals = lookupDecimals();
    if (!isDecimalNumber(price, decimals))
        return "  " + std::string(priceLabel) + "须为数字，小数不超过" + std::to_string(decimals) + "位。";
    if (!isDigits(quantity))
        return "  " + std::string(quantityLabel) + "须为整数。";
    return {};
}

// Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx), so a character is
// never split. With a count of 2, "流水号" is cut at byte 6, where its third character begins.
std::string firstCharacters(const std::string& text, size_t count)
{
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((uint8_t(text[i]) & 0xC0) != 0x80 && n++ == count)
            return text.substr(0, i);
    return text;
}

// The lookup reply is an array of 20-byte slots, so slot 3 starts at byte 60. A full slot may lack
// a terminator, hence the bounded length. Text that is not valid UTF-8 comes back empty. The index
// is not checked, so the caller must keep it inside the buffer.
std::string lookupSlot(int i)
{
    constexpr size_t kSlot = 20;
    const char* slot = R11103 + i * kSlot;
    std::string_view text(slot, strnlen(slot, kSlot));
    return isValidUtf8(text) ? std::string(text) : std::string();
}

// The rise must exceed 0.01: 10.02 against 10.00 counts, equal prices do not. Text that is not a
// number reads as 0.
bool lookupRises(const std::string& latest, const std::string& close)
{
    const float rise = std::strtof(latest.c_str(), nullptr) - std::strtof(close.c_str(), nullptr);
    return double(rise) > 0.01;
}

// An empty, unreadable or zero latest price gives way to the previous close. The result refers to
// one of the arguments, so it must not outlive them.
const std::string& lookupPrice(const std::string& latest, const std::string& close)
{
    return std::strtof(latest.c_str(), nullptr) == 0 ? close : latest;
}

// Reads the holdings from one of two places, depending on whether the reply came with a
// dictionary. "0" means nothing to sell, while nullopt means the row had no readable quantity. The
// account pointer may be null.
std::optional<std::string> sellableQuantity(std::optional<std::string>* account)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    if (!engine.hasDictionary(trade_fn::kHoldingsReply)) {
        if (account)
            *account = engine.GFCX1019;
        return engine.GFCX1061.empty() ? std::string("0") : engine.GFCX1061;
    }
    // With no holdings the account is left as the caller passed it.
    if (engine.CGMX11146.empty())
        return std::string("0");
    const HoldingTableList& first = engine.CGMX11146.front();
    const std::vector<std::string>* tags = first.getWTHead();
    const std::vector<std::string>* values = first.getWTField();
    if (!tags || !values)
        return std::nullopt;
    std::optional<std::string> quantity;
    // Tags and values are paired by position, and the shorter list sets the end. The first 1061
    // wins, and 1019 is taken only while the account is still unset, so a value the caller put
    // there stays.
    for (size_t i = 0; i < std::min(tags->size(), values->size()); ++i) {
        if ((*tags)[i] == "1061" && !quantity)
            quantity = (*values)[i];
        else if ((*tags)[i] == "1019" && account && !*account)
            *account = (*values)[i];
    }
    return quantity;
}

} // namespace wt
