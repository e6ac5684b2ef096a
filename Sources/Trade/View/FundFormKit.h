#pragma once

#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/TradeInputFilter.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTViewBaseController.h"
#include "UI/ActionSheet.h"
#include "UI/AlertView.h"
#include "UI/Control.h"
#include "UI/TextField.h"
#include "UI/Weak.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {
struct Notification;
}
namespace ui {
class Button;
}

namespace wt {

// A column of a reply's dictionary is taken for a value when its tag or its title is the rule's.
struct ColumnRule {
    std::string_view tag;
    std::string_view title;
};

// The values of one dictionary record, one per rule: each column in dictionary order is matched
// to the record's first field with the column's tag, and that field goes to the first rule the
// column meets; a later column overwrites an earlier value.
std::vector<std::optional<std::string>> matchColumns(const TradeDataEngine::ColumnDictionary& dictionary,
                                                     const std::vector<std::string>* tags,
                                                     const std::vector<std::string>* values,
                                                     std::initializer_list<ColumnRule> rules);

// The same for the first record of a list reply in dictionary mode; nothing without records.
template <class Record>
std::optional<std::vector<std::optional<std::string>>> matchFirstRecord(int reply, const std::vector<Record>& records,
                                                                        std::initializer_list<ColumnRule> rules)
{
    const TradeDataEngine::ColumnDictionary* dictionary = TradeDataEngine::Instance().dictionary(reply);
    if (!dictionary || records.empty())
        return std::nullopt;
    return matchColumns(*dictionary, records.front().getWTHead(), records.front().getWTField(), rules);
}

// The available renminbi cash of the last assets reply (11105): "可用资金" of its renminbi line
// (currency "0"), empty when its lines name currencies but none is renminbi; a reply whose lines
// name no currency gives its first dictionary line's value, else the fixed value.
std::string availableCash();

// The redeemable or convertible shares of the last fund holdings reply (11907): "0" without a
// record, tag 1098 or "可赎份额" of the first record; nothing when a dictionary record lacks it.
std::optional<std::string> availableShares();

} // namespace wt

// The kit of the fund forms: caption-and-field rows on a black page, the character filter on every
// field, the lookup when the customer types or pastes the sixth character of the code, the
// submit button on touch-down and "选择" on touch-up-inside, and the alert flow of an order:
// confirmation, waiting alert, contract number or the engine's error text. Only a button pressed
// on the waiting or contract-number alert leads back to the menu; a reply closing the waiting
// alert does not. A form stays on the engine's observer list from its first display on, so the
// answer to an order still shows after the customer left.
class FundForm : public WTViewBaseController, public WTDataEngineOberverInterface, public ui::AlertViewDelegate,
                 public ui::ActionSheetDelegate {
public:
    static constexpr const char* kSubmitting = "  委托请求提交中，请稍后......";
    static constexpr const char* kAccepted = "  委托请求提交成功。合同号为：";
    static constexpr const char* kShortCode = "  基金代码必须为完整的6位。";
    static constexpr const char* kNotLookedUp = "  基金代码尚未查询成功，请稍后再试。";
    static constexpr size_t kCodeLength = 6;
    // The width of a field that takes a whole row.
    static constexpr double kWideField = 240;
    // Every text goes into a zero-filled 20-byte request field.
    static constexpr size_t kFieldBytes = 20;

    ~FundForm() override;

    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void responseC(int function, void* userobj) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    // The submit button (tag 0).
    void iconAction(ui::Button* sender);
    // "选择" of picker `which`.
    void done(int which = 0);
    // Every text change of the application.
    void stopEditing(const base::Notification& notification);

    // Field n in the order of the rows.
    ui::TextField* field(size_t n) const { return n < m_fields.size() ? m_fields[n] : nullptr; }
    ui::TextField* codeField() const { return m_code; }
    ui::TextField* secondCodeField() const { return m_secondCode; }
    ui::Button* submitButton() const { return m_submit; }
    ui::Button* chooseButton(size_t which = 0) const { return which < m_choosers.size() ? m_choosers[which] : nullptr; }
    const wt::AccountPicker& picker() const { return m_picker; }

protected:
    FundForm(const char* title, int backCommand, std::string_view allowed = TradeInputFilter::kWithPoint);

    void loadView() override;
    // The rows and buttons, once, on the root view.
    virtual void buildForm() = 0;

    // Row `row` (45 points apart) with its caption and field.
    ui::TextField* addRow(int row, const char* caption, double width, ui::KeyboardType keyboard, bool editable,
                          bool clearsOnBeginEditing);
    // "选择", 40 by 40 beside row `row`, for picker `which`.
    void addChooser(int row, int which = 0);
    // The submit button, 320 by 45 at row `row`; an order acts on touch-down.
    void addSubmit(int row, const char* title, unsigned event = ui::ControlEventTouchDown);
    void setCodeField(ui::TextField* field) { m_code = field; }
    // A second code looked up on its own (the fund converted into).
    void setSecondCodeField(ui::TextField* field) { m_secondCode = field; }
    // Every field of the form emptied.
    void emptyFields();

    // The code field no longer holds a looked-up code: what the lookup filled goes. A form
    // without a code field has neither.
    virtual void codeChanged() {}
    // The lookup of a six-character code, given as it goes on the wire.
    virtual void lookUp(const std::string& code, const std::string& wire) { (void)code, (void)wire; }
    // The same for the second code.
    virtual void secondCodeChanged() {}
    virtual void lookUpSecond(const std::string& code, const std::string& wire) { (void)code, (void)wire; }
    // Whether a longer code is cut to its first six characters before the lookup, or looked up whole.
    virtual bool cutsLongCode() const { return true; }
    // Whether an empty code leaves what the lookup filled alone, so a name may be typed by hand
    // before any code; otherwise any code but a whole one empties it.
    virtual bool keepsLookupWithoutCode() const { return false; }
    // The form's replies; true when claimed.
    virtual bool reply(int function) = 0;
    // Checks the input and captures the order; the confirmation's title and text, or nothing
    // after an alert.
    struct Confirmation {
        std::string title, text;
        const char* cancel = "返回";
    };
    virtual std::optional<Confirmation> confirmation() = 0;
    // Sends the order the confirmation captured; false when nothing went out.
    virtual bool sendConfirmed() = 0;
    // The confirmation's cancel button: what it captured is let go.
    virtual void confirmationCancelled() {}
    // Whether "确定" shows the waiting alert until the answer.
    virtual bool waitsForAnswer() const { return true; }
    // The picker behind "选择" `which`; none for a button the form lacks.
    virtual wt::AccountPicker* pickerFor(int which) { return which == 0 ? &m_picker : nullptr; }
    // The button of the sheet of picker `which`.
    virtual void sheetChosen(int which) { (void)which; }

    // One check of a submit: whether it failed and the alert text that says so.
    struct Check {
        bool failed;
        const char* refusal;
    };
    // True when no check failed; else the first failed check's text is shown.
    static bool allPass(std::initializer_list<Check> checks);
    // The text of a field converted for its request field of `bytes`; false (and an alert) when it
    // does not fit: such a value is refused, never cut.
    static bool fit(const std::string& text, bool gb18030, std::string& wire, size_t bytes = kFieldBytes);
    // An amount or a number of shares with at most two decimals; false (and an alert naming the
    // row) otherwise: malformed input never reaches the broker.
    static bool isAmount(const std::string& text, const std::string& caption);
    // The answers: the contract number or another success text, whose button leads back; or the
    // waiting alert gone and the engine's error.
    void accepted(const std::string& contract);
    void succeeded(const std::string& text);
    void refused();

    ui::View* findView { nullptr };
    wt::AccountPicker m_picker;

private:
    void followCode(ui::TextField* code, const base::Notification& notification, bool second);

    const char* m_title;
    int m_backCommand;
    TradeInputFilter m_filter;
    std::vector<ui::TextField*> m_fields;
    ui::TextField* m_code { nullptr };
    ui::TextField* m_secondCode { nullptr };
    ui::Button* m_submit { nullptr };
    std::vector<ui::Button*> m_choosers;
    int m_sheet { 0 };
    ui::Weak<ui::AlertView> message;
    ui::Weak<ui::AlertView> okmsg;
    ui::Weak<ui::AlertView> AlertMsg;
};
