/*
 * Runs the warrant exercise form, where typed text and trade engine replies meet. The sixth
 * character of the code sends a lookup; its reply fills price and name, selects an account of the
 * same exchange and asks for the quantity held. The confirm button sends the exercise only for the
 * code that the last lookup answered, in the session it was answered in. A changed session serial
 * empties the fields and the quote before the form shows again.
 */
#include "Trade/View/Warrant.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Foundation/Text.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/OrderForm.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/ScrollView.h"
#include "UI/TextField.h"

#include <algorithm>

namespace {

// Buffer size for each text of the holdings and exercise requests; a value that does not fit stops
// the request.
constexpr size_t kWarrantField = 20;
// The looked-up code travels in a 10-byte buffer.
constexpr size_t kCodeBuffer = 10;
constexpr size_t kWarrantCodeLength = 6;

} // namespace

Warrant::Warrant() = default;

// Ends the attachment made in loadView, so the engine's observer list keeps no pointer to a
// destroyed form.
Warrant::~Warrant()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

// The order here is the field numbering that viewWillAppear relies on when it empties fields 0 to
// 5. Before loadView the entries are null; a number outside the range gives null too.
ui::TextField* Warrant::field(int n) const
{
    ui::TextField* const fields[] = { tx0, tx1, tx2, tx3, tx4, tx5 };
    return n >= 0 && n < 6 ? fields[n] : nullptr;
}

void Warrant::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    setTitle("权证行权");
    auto view = std::make_unique<ui::ScrollView>(ui::Screen::bounds());
    view->setBackgroundColor(gfx::Color::black());
    findView = view.get();
    const double wide = ui::Screen::kWidth - wt::kFormLabelWidth;
    tx0 = wt::addFormRow(*findView, 0, "股东账号", wide - 40, &m_filter).field;
    tx0->setKeyboardType(ui::KeyboardType::NumberPad);
    tx0->setClearsOnBeginEditing(true);
    // Typing is off here: the account changes only through the picker, a lookup's exchange match
    // or takeAccounts.
    tx0->setEnabled(false);
    wt::addChooseButton(*findView, this, 0, [this](ui::Control&) { done(); });
    tx1 = wt::addFormRow(*findView, 1, "行权代码", wide, &m_filter).field;
    tx1->setKeyboardType(ui::KeyboardType::NumberPad);
    tx1->setClearsOnBeginEditing(true);
    tx2 = wt::addFormRow(*findView, 2, "行权价格", wide, &m_filter).field;
    tx2->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    tx3 = wt::addFormRow(*findView, 3, "行权数量", wide, &m_filter).field;
    tx3->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    tx3->setClearsOnBeginEditing(true);
    tx4 = wt::addFormRow(*findView, 4, "证券名称", wide, &m_filter).field;
    tx5 = wt::addFormRow(*findView, 5, "可用数量", wide, &m_filter).field;
    tx5->setBackgroundColor(gfx::Color::black());
    for (ui::TextField* shown : { tx4, tx5 }) {
        shown->setKeyboardType(ui::KeyboardType::NamePhonePad);
        shown->setClearsOnBeginEditing(true);
        shown->setAlpha(0.6);
        shown->setEnabled(false);
    }
    m_confirm = wt::addFormButton(*findView, this, 6 * wt::kFormRowStep, "确定",
                                  [this](ui::Control& sender) { iconAction(static_cast<ui::Button*>(&sender)); },
                                  ui::ControlEventTouchDown);
    base::NotificationCenter::defaultCenter().addObserver(this, ui::kTextFieldTextDidChangeNotification,
                                                          [this](const base::Notification& n) { stopEditing(n); });
    setView(std::move(view));
    // Recorded while loading, so that the first viewWillAppear in the same session finds no change
    // and clears nothing.
    m_session = tradeSessionSerial();
    takeAccounts();
}

// The accounts of the session shown now; the account field keeps a choice still among them.
void Warrant::takeAccounts()
{
    m_accounts.mArray = TradeDataEngine::Instance().GDYD1019;
    // The new list may be shorter than the one the row was chosen from: row 2 of a list that now
    // holds two accounts falls back to 0.
    if (m_accounts.selectrow < 0 || size_t(m_accounts.selectrow) >= m_accounts.mArray.size())
        m_accounts.selectrow = 0;
    if (m_accounts.wheelRow >= int(m_accounts.mArray.size()))
        m_accounts.wheelRow = 0;
    // Without accounts the field is emptied, which iconAction later refuses; a text that is not in
    // the list gives way to the first account.
    if (m_accounts.mArray.empty())
        tx0->setText({});
    else if (std::find(m_accounts.mArray.begin(), m_accounts.mArray.end(), tx0->text()) == m_accounts.mArray.end())
        tx0->setText(m_accounts.mArray.front());
}

void Warrant::viewWillAppear(bool animated)
{
    WTTableViewBaseController::viewWillAppear(animated);
    // The fields stay between visits, but nothing of another login does.
    if (m_session != tradeSessionSerial()) {
        m_session = tradeSessionSerial();
        for (int n = 0; n < 6; ++n)
            field(n)->setText({});
        forgetQuote();
        m_lookupCode.clear();
        m_accounts.clear();
    }
    // Comes after the clearing above, so that a new login's accounts fill the field just emptied.
    takeAccounts();
}

// Emptying m_quotedCode is what blocks the confirm button: iconAction has already refused an empty
// code, so no code left can equal it. The quoted session may therefore keep its old value.
void Warrant::forgetQuote()
{
    w1021.clear();
    m1003.clear();
    m_quotedCode.clear();
}

// The notification itself is not looked at: whichever text changed, the code field's present state
// decides. Price and quantity edits therefore pass through here too.
void Warrant::stopEditing(const base::Notification&)
{
    if (!tx1 || tx1->text().empty())
        return;
    const size_t length = fnd::characterCount(tx1->text());
    // Any other length, shorter or longer, makes the shown price, name and quantity belong to no
    // complete code, so they go together with the quote.
    if (length != kWarrantCodeLength) {
        for (ui::TextField* shown : { tx2, tx4, tx5 })
            shown->setText({});
        forgetQuote();
    }
    // Five characters wait for more. With six or more, only an edit of the code field itself goes
    // on, so typing a price does not repeat the lookup.
    if (length < kWarrantCodeLength || !tx1->isEditing())
        return;
    // Ends the edit, so that later changes in other fields stop at the isEditing test above.
    tx1->resignFirstResponder();
    // The whole code is looked up, also a longer one, when it fits its buffer.
    const std::string code = tx1->text();
    std::string wire;
    if (!wt::fieldText(code, kCodeBuffer, true, wire)) {
        wt::showInfo(wt::kTooLong);
        return;
    }
    // The old quote goes before the request leaves: until the reply comes, the confirm button
    // cannot send the previous code's exchange. m_lookupCode remembers which code the reply will
    // belong to.
    forgetQuote();
    m_lookupCode = code;
    TradeDataEngine::Instance().request11102("0", wire.c_str(), kLookupTag);
}

// Replies arrive by function number, with their data left in the engine's shared members. Before
// loadView there are no fields to fill, so they are dropped.
void Warrant::responseC(int function, void*)
{
    if (!tx1)
        return;
    TradeDataEngine& engine = TradeDataEngine::Instance();
    switch (function) {
    case trade_fn::kSecurityLookupReply:
        // The engine holds one lookup result for its users; the tag sent with the request tells
        // whether this form asked.
        if (engine.SearchHQType == kLookupTag)
            lookupAnswered();
        break;
    // Taken only under this form's holdings tag; when no quantity can be read, the field keeps its
    // text.
    case trade_fn::kHoldingsReply:
        if (engine.TYPE11146 == kHoldingTag)
            if (std::optional<std::string> quantity = wt::sellableQuantity(nullptr))
                tx5->setText(*quantity);
        break;
    case trade_fn::kWarrantExerciseReply:
        okmsg = wt::showAlert(wt::kInfoTitle, OrderForm::kAccepted + engine.QZXQ1042, this, wt::kBack);
        break;
    case trade_fn::kWarrantExercise:
        // Also the notice that the exercise's outcome is unknown.
        wt::showFailure();
        break;
    default:
        break;
    }
}

void Warrant::lookupAnswered()
{
    const std::string exchange = wt::lookupSlot(0), latest = wt::lookupSlot(2), close = wt::lookupSlot(3);
    w1021 = exchange;
    m1003 = wt::lookupSlot(1);
    // Uses the code that was sent, not the field's present text: if the user has typed on since,
    // the two differ and iconAction refuses.
    m_quotedCode = m_lookupCode;
    m_quotedSession = tradeSessionSerial();
    tx4->setTextColor(wt::lookupRises(latest, close) ? gfx::Color::red() : gfx::Color::green());
    tx2->setText(wt::lookupPrice(latest, close));
    tx4->setText(wt::lookupSlot(4));
    TradeDataEngine& engine = TradeDataEngine::Instance();
    if (engine.GDYD1019.empty() || engine.GDYD1021.empty()) {
        base::log::system("warrant: no shareholder accounts, no quantity asked for");
        return;
    }
    // Accounts and exchanges are parallel lists matched by position, so only the common length is
    // compared: with 3 accounts and 2 exchanges, rows 0 and 1.
    const size_t accounts = std::min(engine.GDYD1019.size(), engine.GDYD1021.size());
    for (size_t i = 0; i < accounts; ++i) {
        // The loop runs on after a match, so the last account of that exchange wins; with no match
        // the field keeps its account.
        if (engine.GDYD1021[i] == exchange) {
            m_accounts.selectrow = int(i);
            tx0->setText(engine.GDYD1019[i]);
        }
    }
    std::string account, code;
    if (!wt::fieldText(tx0->text(), kWarrantField, true, account) || !wt::fieldText(tx1->text(), kWarrantField, true, code))
        return;
    // Sent after the account has been settled above, because the quantity is asked for that
    // account. The tag returns as TYPE11146 and is checked in responseC.
    engine.request11146(account.c_str(), code.c_str(), "0", "1", kHoldingTag);
}

void Warrant::iconAction(ui::Button* sender)
{
    if (!sender || sender->tag() != 0)
        return;
    const std::string account = tx0->text(), code = tx1->text(), price = tx2->text(), quantity = tx3->text();
    // The first condition that holds gives the message, so the order matters: empty fields come
    // before the form of the code, and that before the comparison with the quote. A six-digit code
    // that was never answered, or was answered in an earlier session, ends at kNotLookedUp.
    const char* refusal = code.empty()                              ? OrderForm::kNoCode
                          : price.empty()                           ? kNoPrice
                          : quantity.empty()                        ? kNoQuantity
                          : fnd::characterCount(code) != kWarrantCodeLength     ? OrderForm::kShortCode
                          : !wt::isDigits(code)                     ? kBadCode
                          // The exercise carries the exchange of the looked-up code: no other.
                          : m_quotedCode != code                    ? OrderForm::kNotLookedUp
                          : m_quotedSession != tradeSessionSerial() ? OrderForm::kNotLookedUp
                          : account.empty()                         ? kNoAccount
                          : !wt::isSessionAccount(account)          ? OrderForm::kForeignAccount
                                                                    : nullptr;
    // Only a plain price and a whole quantity go to the broker.
    const std::string malformed = refusal ? std::string() : wt::malformedOrder("行权价格", price, "行权数量", quantity);
    if (refusal || !malformed.empty()) {
        wt::showInfo(refusal ? std::string(refusal) : malformed);
        return;
    }
    std::string wire[6];
    // This order is the argument order of request12020: exchange, account, market, code, price,
    // quantity.
    const std::string* values[] = { &w1021, &account, &m1003, &code, &price, &quantity };
    // All six are converted before anything is sent, so one value that is too long stops the whole
    // exercise.
    for (size_t i = 0; i < 6; ++i) {
        if (!wt::fieldText(*values[i], kWarrantField, true, wire[i])) {
            wt::showInfo(wt::kTooLong);
            return;
        }
    }
    TradeDataEngine::Instance().request12020(wire[0].c_str(), wire[1].c_str(), wire[2].c_str(), wire[3].c_str(),
                                             wire[4].c_str(), wire[5].c_str());
}

// The success alert only informs: the form stays as it is.
void Warrant::clickedButtonAtIndex(ui::AlertView&, int) {}

// The choice comes back through the action sheet's clickedButtonAtIndex, since this form is passed
// as its delegate.
void Warrant::done()
{
    m_accounts.show(view(), this);
}

void Warrant::clickedButtonAtIndex(ui::ActionSheet&, int)
{
    // A row chosen by a lookup may lie beyond an older copy of the list: then the field stays.
    if (const std::string* account = m_accounts.chosen())
        tx0->setText(*account);
}
