/*
 * Builds the number row and its "验证" button and decides when a typed number may be handed on. A
 * text-change observer puts the keyboard away at the eleventh character; pressing the button runs
 * the callback given to build, and a screen's callback then calls checkedNumber to get the number
 * or an alert. The field exists only after build, so the other methods do nothing, or return none,
 * before it.
 */
#include "Trade/View/MobileNumberEntry.h"

#include "Core/NotificationCenter.h"
#include "Foundation/Text.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "UI/Button.h"
#include "UI/Screen.h"
#include "UI/TextField.h"

MobileNumberEntry::MobileNumberEntry(std::string_view allowed) : m_filter(allowed) {}

MobileNumberEntry::~MobileNumberEntry()
{
    // The observer's lambda captured this, so it must be gone before the object is.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void MobileNumberEntry::build(ui::View& view, std::function<void()> verify)
{
    // The field gets a pointer to m_filter, which belongs to this object, so the object must live
    // as long as the field is in use.
    tx0 = wt::addFormRow(view, 0, "手 机 号", ui::Screen::kWidth - wt::kFormLabelWidth, &m_filter).field;
    tx0->setKeyboardType(ui::KeyboardType::NumberPad);
    tx0->setClearsOnBeginEditing(true);
    wt::addFormButton(view, this, wt::kFormRowStep, "验证", [verify = std::move(verify)](ui::Control&) { verify(); },
                      ui::ControlEventTouchUpInside);
    base::NotificationCenter::defaultCenter().addObserver(this, ui::kTextFieldTextDidChangeNotification,
                                                          [this](const base::Notification& n) {
                                                              // The observer is registered by notification name
                                                              // alone; this comparison keeps out changes in other
                                                              // text fields.
                                                              if (n.object == tx0)
                                                                  dismissAtFullNumber(tx0);
                                                          });
}

std::optional<std::string> MobileNumberEntry::checkedNumber()
{
    if (!tx0)
        return std::nullopt;
    // The text is read after editing has ended, and an alert then comes up without the keyboard.
    tx0->resignFirstResponder();
    const std::string number = tx0->text();
    // Tested before the length, so an empty field gets the "missing" text and not the "11 digits"
    // one.
    if (number.empty()) {
        wt::showInfo(kMissing);
        return std::nullopt;
    }
    if (fnd::characterCount(number) != kLength) {
        wt::showInfo(kWrongLength);
        return std::nullopt;
    }
    // The number goes into the saved account the verification completes.
    if (!wt::selectedMobileAccount()) {
        wt::showInfo(HasMobileLogin::kNoAccount);
        return std::nullopt;
    }
    return number;
}

void MobileNumberEntry::endEditing()
{
    if (tx0)
        tx0->resignFirstResponder();
}

void MobileNumberEntry::clear()
{
    if (tx0)
        tx0->setText({});
}

void dismissAtFullNumber(ui::TextField* field)
{
    // Using >= also covers text pasted past the limit: 12 characters end editing just as 11 do.
    // Cutting the text is not done here; checkedNumber refuses the 12.
    if (field && field->isEditing() && fnd::characterCount(field->text()) >= MobileNumberEntry::kLength)
        field->resignFirstResponder();
}
