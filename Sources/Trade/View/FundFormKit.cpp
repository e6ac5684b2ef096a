/*
 * Holds the shared machinery of the fund forms: helpers that pull values out of dictionary
 * replies, and the FundForm base that turns text changes, button presses and engine replies into
 * calls of virtual hooks. A submit passes through confirmation, the alert, sendConfirmed and then
 * reply, which ends in succeeded or refused. The three alert handles record which alert is which,
 * and the alert callback depends on that. loadView must run before anything that touches the rows,
 * because it creates the root view and builds them.
 */
#include "Trade/View/FundFormKit.h"

#include "Core/NotificationCenter.h"
#include "Foundation/Text.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"

#include <algorithm>

namespace wt {

std::vector<std::optional<std::string>> matchColumns(const TradeDataEngine::ColumnDictionary& dictionary,
                                                     const std::vector<std::string>* tags,
                                                     const std::vector<std::string>* values,
                                                     std::initializer_list<ColumnRule> rules)
{
    std::vector<std::optional<std::string>> found(rules.size());
    if (!tags || !values)
        return found;
    // Tags and values may differ in length; only the positions both have can be paired.
    const size_t fields = std::min(tags->size(), values->size());
    const size_t columns = std::min(dictionary.Headers.size(), dictionary.fields.size());
    for (size_t c = 0; c < columns; ++c) {
        const std::string& tag = dictionary.fields[c];
        const auto at = std::find(tags->begin(), tags->begin() + std::ptrdiff_t(fields), tag);
        if (at == tags->begin() + std::ptrdiff_t(fields))
            continue;
        size_t r = 0;
        for (const ColumnRule& rule : rules) {
            // With dictionary fields 1090, 1091 and record tags 1091, 1090, a rule for 1091 takes
            // the record's first value: the position comes from the record, not from the
            // dictionary. The break gives a column to one rule at most.
            if (tag == rule.tag || dictionary.Headers[c] == rule.title) {
                found[r] = (*values)[size_t(at - tags->begin())];
                break;
            }
            ++r;
        }
    }
    return found;
}

namespace {

// The currency code of a funds line, in either mode; nothing when the line does not name one.
const std::string* currencyOf(const CapitalTableList& line)
{
    const std::vector<std::string>* tags = line.getWTHead();
    const std::vector<std::string>* values = line.getWTField();
    // A line without tags or values is in fixed mode and keeps its currency in its own member.
    if (!tags || !values)
        return line.get1028String();
    for (size_t i = 0; i < std::min(tags->size(), values->size()); ++i)
        if ((*tags)[i] == "1028")
            return &(*values)[i];
    return nullptr;
}

} // namespace

std::string availableCash()
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // The funds sold here are renminbi funds: the renminbi line counts wherever the reply puts it.
    // A reply whose lines name no currency keeps the reading of its first (or fixed) line.
    const auto yuan = std::find_if(engine.ZCCX11104.begin(), engine.ZCCX11104.end(), [](const CapitalTableList& line) {
        const std::string* currency = currencyOf(line);
        return currency && *currency == "0";
    });
    // Tells "no line names a currency" from "none is renminbi": the first falls back to the first
    // or fixed line, the second must give an empty text and not another currency's cash.
    const bool named = std::any_of(engine.ZCCX11104.begin(), engine.ZCCX11104.end(),
                                   [](const CapitalTableList& line) { return currencyOf(line) != nullptr; });
    if (!engine.hasDictionary(trade_fn::kAssetsReply)) {
        if (!named)
            return engine.ZJYE1078;
        const std::string* cash = yuan == engine.ZCCX11104.end() ? nullptr : yuan->get1078String();
        return cash ? *cash : std::string();
    }
    const TradeDataEngine::ColumnDictionary* dictionary = engine.dictionary(trade_fn::kAssetsReply);
    if (!dictionary || engine.ZCCX11104.empty() || (named && yuan == engine.ZCCX11104.end()))
        return {};
    const CapitalTableList& line = named ? *yuan : engine.ZCCX11104.front();
    const auto cash = matchColumns(*dictionary, line.getWTHead(), line.getWTField(), { { "1078", "可用资金" } });
    return cash[0] ? *cash[0] : std::string();
}

std::optional<std::string> availableShares()
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    if (engine.FUHO11906.empty())
        return "0";
    if (!engine.hasDictionary(trade_fn::kFundHoldingsReply)) {
        const std::string* shares = engine.FUHO11906.front().get1098String();
        return shares ? *shares : std::string();
    }
    const auto found = matchFirstRecord(trade_fn::kFundHoldingsReply, engine.FUHO11906, { { "1098", "可赎份额" } });
    if (found && (*found)[0])
        return *(*found)[0];
    return std::nullopt;
}

} // namespace wt

FundForm::FundForm(const char* title, int backCommand, std::string_view allowed)
    : m_title(title)
    , m_backCommand(backCommand)
    , m_filter(allowed)
{
}

FundForm::~FundForm()
{
    // The engine and the notification centre both hold this form's address, so both have to let go
    // of it before it is destroyed.
    TradeDataEngine::Instance().observer.deatchObserver(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void FundForm::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    setTitle(m_title);
    auto root = std::make_unique<ui::View>(ui::Screen::bounds());
    root->setBackgroundColor(gfx::Color::black());
    findView = root.get();
    base::NotificationCenter::defaultCenter().addObserver(this, ui::kTextFieldTextDidChangeNotification,
                                                          [this](const base::Notification& n) { stopEditing(n); });
    // addRow and the button helpers use findView, so it has to be set before this call. Moving
    // root into setView afterwards leaves that pointer valid.
    buildForm();
    setView(std::move(root));
}

ui::TextField* FundForm::addRow(int row, const char* caption, double width, ui::KeyboardType keyboard, bool editable,
                                bool clearsOnBeginEditing)
{
    ui::TextField* field = wt::addFormRow(*findView, row, caption, width, &m_filter).field;
    field->setKeyboardType(keyboard);
    field->setEnabled(editable);
    field->setClearsOnBeginEditing(clearsOnBeginEditing);
    // The order of these calls gives the index used by field(n), and stopEditing recognises the
    // form's own fields by this list.
    m_fields.push_back(field);
    return field;
}

void FundForm::addChooser(int row, int which)
{
    // Grows only as needed, so choosers may be added in any order: adding picker 1 first gives two
    // slots, with slot 0 null.
    m_choosers.resize(std::max(m_choosers.size(), size_t(which) + 1));
    m_choosers[size_t(which)] = wt::addChooseButton(*findView, this, row, [this, which](ui::Control&) { done(which); });
}

void FundForm::addSubmit(int row, const char* title, unsigned event)
{
    m_submit = wt::addFormButton(*findView, this, row * wt::kFormRowStep, title,
                                 [this](ui::Control& sender) { iconAction(static_cast<ui::Button*>(&sender)); }, event);
}

void FundForm::viewWillDisappear(bool animated)
{
    WTViewBaseController::viewWillDisappear(animated);
    for (ui::TextField* shown : m_fields)
        shown->resignFirstResponder();
}

void FundForm::viewDidDisappear(bool animated)
{
    WTViewBaseController::viewDidDisappear(animated);
    emptyFields();
    // Called directly so that a subclass drops its lookup state even where an empty code would
    // otherwise keep it.
    codeChanged();
    secondCodeChanged();
}

void FundForm::emptyFields()
{
    for (ui::TextField* shown : m_fields)
        shown->setText({});
}

void FundForm::stopEditing(const base::Notification& notification)
{
    // The notification arrives for text fields of other screens as well.
    if (std::find(m_fields.begin(), m_fields.end(), notification.object) == m_fields.end())
        return;
    followCode(m_code, notification, false);
    followCode(m_secondCode, notification, true);
}

void FundForm::followCode(ui::TextField* code, const base::Notification& notification, bool second)
{
    if (!code)
        return;
    const size_t length = fnd::characterCount(code->text());
    if (length == 0 && keepsLookupWithoutCode())
        return;
    // Five characters only clear the lookup results, and six start a lookup without clearing. A
    // paste of eight clears first, then looks up the first six or the whole text, depending on
    // cutsLongCode.
    if (length != kCodeLength)
        second ? secondCodeChanged() : codeChanged();
    // Only the customer's own typing or pasting into the code looks a fund up.
    if (length < kCodeLength || notification.object != code || !code->isEditing())
        return;
    // Editing ends before the text is written back, so a change notification from setText would
    // fail the isEditing test above.
    code->resignFirstResponder();
    std::string text = code->text();
    // A longer paste: its first six characters, written back without a second lookup.
    if (cutsLongCode() && length > kCodeLength) {
        text = wt::firstCharacters(text, kCodeLength);
        code->setText(text);
    }
    std::string wire;
    if (fit(text, true, wire))
        second ? lookUpSecond(text, wire) : lookUp(text, wire);
}

void FundForm::responseC(int function, void*)
{
    if (findView)
        reply(function);
}

void FundForm::iconAction(ui::Button* sender)
{
    if (!sender || sender->tag() != 0)
        return;
    if (std::optional<Confirmation> shown = confirmation())
        AlertMsg = wt::showAlert(shown->title, shown->text, this, shown->cancel, { "确定" });
}

void FundForm::done(int which)
{
    if (wt::AccountPicker* picker = pickerFor(which)) {
        // The sheet's callback does not say which picker it belongs to, so the number is
        // remembered here.
        m_sheet = which;
        picker->show(view(), this);
    }
}

void FundForm::clickedButtonAtIndex(ui::ActionSheet&, int)
{
    sheetChosen(m_sheet);
}

void FundForm::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    if (&alert == AlertMsg.get()) {
        if (index == 1) {
            // The waiting alert goes up before the order is sent, so that an answer finds it to
            // close. When nothing was sent no answer will come, and it is closed at once.
            if (waitsForAnswer())
                message = wt::showInfo(kSubmitting, this);
            if (!sendConfirmed())
                wt::closeWaiting(message);
        } else {
            confirmationCancelled();
        }
        return;
    }
    // The waiting or the contract-number alert: the customer goes back to the menu.
    WTViewControllerMgr::Instance().switchCurView(m_backCommand);
}

bool FundForm::allPass(std::initializer_list<Check> checks)
{
    for (const Check& check : checks)
        if (check.failed) {
            // Only the first failure is shown, so the order of the list decides which message the
            // customer sees.
            wt::showInfo(check.refusal);
            return false;
        }
    return true;
}

bool FundForm::fit(const std::string& text, bool gb18030, std::string& wire, size_t bytes)
{
    if (wt::fieldText(text, bytes, gb18030, wire))
        return true;
    wt::showInfo(wt::kTooLong);
    return false;
}

bool FundForm::isAmount(const std::string& text, const std::string& caption)
{
    // For example, "12.34" passes and "12.345" is refused.
    if (wt::isDecimalNumber(text, 2))
        return true;
    wt::showInfo("  " + caption + "须为数字，小数不超过2位。");
    return false;
}

void FundForm::accepted(const std::string& contract)
{
    succeeded(kAccepted + contract);
}

void FundForm::succeeded(const std::string& text)
{
    wt::closeWaiting(message);
    // Passing this form as delegate is what makes the alert's button return to the menu.
    okmsg = wt::showInfo(text, this);
}

void FundForm::refused()
{
    wt::closeWaiting(message);
    // This alert is not given the form as delegate, so closing it leaves the customer on the form
    // with the input intact.
    wt::showFailure();
}
