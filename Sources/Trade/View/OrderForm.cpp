/*
 * Runs an order form from the typed code to the broker's answer. A six-character code starts a
 * lookup; its reply fills name, prices and limits, picks the matching shareholder account and asks
 * for the available quantity. The confirm button checks the input, freezes it in m_confirmed and
 * shows it; agreeing sends that copy, and responseC routes the outcome back. The Kind supplies
 * labels and the tags that mark this form's replies in the shared engine. A quote is valid only
 * for the code and the trade session it was fetched in.
 */
#include "Trade/View/OrderForm.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Foundation/Text.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/TradeText.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/ScrollView.h"
#include "UI/TextField.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kOrderField = 20;
// The looked-up code travels with at most 9 bytes.
constexpr size_t kCodeBytes = 9;
constexpr size_t kOrderCodeLength = 6;

const gfx::Color kLimitDown { 0.051, 1.0, 0, 1.0 };

} // namespace

OrderForm::OrderForm(const Kind& kind) : m_kind(&kind) {}

OrderForm::~OrderForm()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

ui::TextField* OrderForm::field(int n) const
{
    // The entries are null until buildRows has run; an index outside 0 to 7 gives null as well.
    ui::TextField* const fields[] = { tx0, tx1, tx2, tx3, tx4, tx5, tx6, tx7 };
    return n >= 0 && n < 8 ? fields[n] : nullptr;
}

ui::TextField* OrderForm::addRow(int row, const char* label, double width, ui::Label** title)
{
    // Rows go into findView, which loadView must have set. The label is handed out through title
    // for rows whose caption changes later.
    const wt::FormRow shown = wt::addFormRow(*findView, row, label, width, &m_filter);
    if (title)
        *title = shown.label;
    return shown.field;
}

void OrderForm::buildRows()
{
    const double wide = ui::Screen::kWidth - wt::kFormLabelWidth;
    // The 40 points taken off leave room for the choose button, which a form filled from holdings
    // does not have.
    tx0 = addRow(0, m_kind->accountLabel, fromHoldings() ? wide : wide - 40);
    tx0->setKeyboardType(ui::KeyboardType::NumberPad);
    tx0->setClearsOnBeginEditing(true);
    // The account is never typed: it comes from the session's account list.
    tx0->setEnabled(false);
    if (!fromHoldings()) {
        wt::addChooseButton(*findView, this, 0, [this](ui::Control&) { done(); });
    }
    tx1 = addRow(1, m_kind->codeLabel, wide);
    tx1->setKeyboardType(ui::KeyboardType::NumberPad);
    tx1->setEnabled(!fromHoldings());
    // The name sits inside the code's field, clear of its borders.
    auto bracket = std::make_unique<ui::Label>(gfx::Rect { 230, kRowStep + 5, 80, 30 });
    bracket->setTextColor(gfx::Color::black());
    bracket->setBackgroundColor(gfx::Color::clear());
    bracket->setTextAlignment(gfx::TextAlignment::Center);
    bracket->setAdjustsFontSizeToFitWidth(true);
    tsname = findView->addSubview(std::move(bracket));
    tx2 = addRow(2, m_kind->priceLabel, wide, &ts2);
    tx2->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    tx3 = addRow(3, m_kind->quantityLabel, wide, &ts3);
    tx3->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    tx3->setClearsOnBeginEditing(true);
    // Typing stops where the order's request fields end.
    tx2->setMaxLength(kOrderField - 1);
    tx3->setMaxLength(kOrderField - 1);
    // The quote and available rows share places 4 and 5. With availableAbove the quote takes 5 and
    // the quantity 9 - 5 = 4; otherwise it is 4 and 5.
    const int quoteRow = m_kind->availableAbove ? 5 : 4;
    tx4 = addRow(quoteRow, kCodeTitle, wide, &ts4);
    tx5 = addRow(9 - quoteRow, m_kind->availableLabel, wide, &m_availableLabel);
    if (m_kind->darkAvailable)
        tx5->setBackgroundColor(gfx::Color::black());
    tx6 = addRow(6, "涨停价格", wide);
    tx6->setTextColor(gfx::Color::red());
    tx7 = addRow(7, "跌停价格", wide);
    tx7->setTextColor(kLimitDown);
    for (ui::TextField* shown : { tx4, tx5, tx6, tx7 }) {
        shown->setKeyboardType(ui::KeyboardType::NamePhonePad);
        shown->setClearsOnBeginEditing(true);
        shown->setAlpha(0.6);
        shown->setEnabled(false);
    }
    // On touch-down, as the order forms always did.
    m_confirm = wt::addFormButton(*findView, this, 8 * kRowStep, "确定",
                                  [this](ui::Control& sender) { iconAction(static_cast<ui::Button*>(&sender)); },
                                  ui::ControlEventTouchDown);
}

void OrderForm::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    setTitle(m_kind->title);
    auto view = std::make_unique<ui::ScrollView>(ui::Screen::bounds());
    view->setBackgroundColor(gfx::Color::black());
    // findView stays a plain pointer to the scroll view; setView takes ownership below, so
    // buildRows can use it before and the form after.
    findView = view.get();
    base::NotificationCenter::defaultCenter().addObserver(this, ui::kTextFieldTextDidChangeNotification,
                                                          [this](const base::Notification& n) { stopEditing(n); });
    buildRows();
    setView(std::move(view));
    m_session = tradeSessionSerial();
    const std::vector<std::string>& accounts = TradeDataEngine::Instance().GDYD1019;
    if (!accounts.empty()) {
        tx0->setText(accounts.front());
        m_accounts.mArray = accounts;
    }
    // A code handed over in gc1036 is fixed from the start if the kind asks for it; otherwise
    // lookupAnswered locks it when the quote arrives.
    if (bcodesend && m_kind->lockAtOnce) {
        lockCode(true);
        tx1->setText(gc1036);
    }
}

void OrderForm::viewWillAppear(bool animated)
{
    WTTableViewBaseController::viewWillAppear(animated);
    // This order matters: the first call may empty the account field after a new login, and the
    // second fills it again from the present session's list.
    forgetOtherSession();
    resetOnAppearance();
}

void OrderForm::forgetOtherSession()
{
    // Nothing to do before the view is loaded, or while the serial still matches the one the
    // fields were filled under.
    if (!tx0 || m_session == tradeSessionSerial())
        return;
    m_session = tradeSessionSerial();
    clearFields();
    // The price, tx2, is not listed because clearFields has already emptied it.
    for (ui::TextField* typed : { tx0, tx1, tx3 })
        typed->setText({});
    m_accounts.clear();
    str1036.clear();
    m_lookupCode.clear();
}

void OrderForm::setKind(const Kind& kind)
{
    // Only the pointer is kept, so the Kind must outlive its use here.
    m_kind = &kind;
    setTitle(kind.title);
    // Before loading there are no labels to change, and buildRows will read the new kind.
    // Afterwards only the title and these three captions follow; row order and colours stay as
    // built.
    if (!ts2)
        return;
    ts2->setText(kind.priceLabel);
    ts3->setText(kind.quantityLabel);
    m_availableLabel->setText(kind.availableLabel);
}

void OrderForm::resetOnAppearance()
{
    m_accounts.clear();
    // A code locked on an earlier visit becomes editable again unless another code has been handed
    // over.
    if (!bcodesend) {
        tx1->setAlpha(1.0);
        tx1->setEnabled(true);
    }
    const std::vector<std::string>& accounts = TradeDataEngine::Instance().GDYD1019;
    if (accounts.empty())
        return;
    tx0->setText(accounts.front());
    m_accounts.mArray = accounts;
}

void OrderForm::viewWillDisappear(bool animated)
{
    WTTableViewBaseController::viewWillDisappear(animated);
    for (int n = 0; n < 8; ++n)
        field(n)->resignFirstResponder();
}

void OrderForm::viewDidDisappear(bool animated)
{
    WTTableViewBaseController::viewDidDisappear(animated);
    m_accounts.selectrow = 0;
    // The handed-over code serves one visit. With the flag cleared, resetOnAppearance unlocks the
    // field next time.
    bcodesend = false;
    gc1036.clear();
    clearFields();
    tx0->setText({});
    tx1->setText({});
    tx3->setText({});
}

// Everything the looked-up quote filled, and the quote itself.
void OrderForm::clearFields()
{
    tsname->setText({});
    ts4->setText(kCodeTitle);
    for (ui::TextField* shown : { tx2, tx4, tx5, tx6, tx7 })
        shown->setText({});
    forgetQuote();
}

void OrderForm::forgetQuote()
{
    gc1021.clear();
    m1003.clear();
    // An empty m_quotedCode equals no typed code, so iconAction refuses the order until another
    // lookup has been answered.
    m_quotedCode.clear();
    // The captions exist only after buildRows; ts4 stands for tsname too, as both are made there.
    if (ts4) {
        ts4->setText(kCodeTitle);
        tsname->setText({});
    }
}

void OrderForm::lockCode(bool dimmed)
{
    if (!tx1)
        return;
    if (dimmed)
        tx1->setAlpha(0.6);
    tx1->setEnabled(false);
}

bool OrderForm::sendLookup(const std::string& code)
{
    std::string wire;
    // Checked first, so a code that is too long leaves the present quote in place.
    if (!wt::fieldText(code, kCodeBytes + 1, true, wire)) {
        wt::showInfo(wt::kTooLong);
        return false;
    }
    forgetQuote();
    // The reply handler takes this over as m_quotedCode, so it is set before the request goes out.
    m_lookupCode = code;
    TradeDataEngine::Instance().request11102("0", wire.c_str(), m_kind->lookupTag);
    return true;
}

void OrderForm::stopEditing(const base::Notification&)
{
    if (!tx1 || tx1->text().empty())
        return;
    const size_t length = fnd::characterCount(tx1->text());
    // Any length but six drops the quote. Typing "12345" clears and stops there; "123456" goes on
    // to the lookup; a pasted "1234567" clears, is cut to "123456" and is then looked up.
    if (length != kOrderCodeLength)
        clearFields();
    // Changes in the other fields arrive here as well; the isEditing test keeps typing a price
    // from repeating the lookup.
    if (length < kOrderCodeLength || !tx1->isEditing())
        return;
    tx1->resignFirstResponder();
    str1036 = wt::firstCharacters(tx1->text(), kOrderCodeLength);
    tx1->setText(str1036);
    sendLookup(str1036);
}

void OrderForm::responseC(int function, void*)
{
    if (!tx1)
        return;
    TradeDataEngine& engine = TradeDataEngine::Instance();
    if (function == trade_fn::kSecurityLookupReply) {
        // The engine is shared, so a lookup reply counts only with this form's tag. Others end
        // here too and never reach responseOwn.
        if (engine.SearchHQType == m_kind->lookupTag)
            lookupAnswered();
        return;
    }
    if (orderReply(function))
        return;
    responseOwn(function);
}

bool OrderForm::orderReply(int function)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // Two function codes end an order: kOrderReply means it was accepted, kOrder that it was
    // refused. Anything else, or another form's tag, returns false and goes on to responseOwn.
    if (engine.TYPE11116 != m_kind->orderTag || (function != trade_fn::kOrderReply && function != trade_fn::kOrder))
        return false;
    if (function == trade_fn::kOrderReply)
        accepted(engine.GPWT1042);
    else
        refused();
    return true;
}

void OrderForm::accepted(const std::string& contract)
{
    wt::closeWaiting(message);
    // The form is this alert's delegate, so answering it leads to the main menu through
    // clickedButtonAtIndex.
    okmsg = wt::showAlert(wt::kInfoTitle, kAccepted + contract, this, wt::kBack);
}

void OrderForm::refused()
{
    wt::closeWaiting(message);
    wt::showFailure();
}

void OrderForm::lookupAnswered()
{
    if (bcodesend)
        lockCode(true);
    const std::string exchange = wt::lookupSlot(0), latest = wt::lookupSlot(2), close = wt::lookupSlot(3), name = wt::lookupSlot(4);
    gc1021 = exchange;
    m1003 = wt::lookupSlot(1);
    // Code and session are stamped together with the exchange; iconAction compares both before it
    // lets an order use gc1021.
    m_quotedCode = m_lookupCode;
    m_quotedSession = tradeSessionSerial();
    // Chinese market colours: red for a rise, green otherwise.
    tx4->setTextColor(wt::lookupRises(latest, close) ? gfx::Color::red() : gfx::Color::green());
    const std::string& price = wt::lookupPrice(latest, close);
    tx2->setText(price);
    tsname->setText("(" + name + ")");
    ts4->setText(name);
    tx4->setText(price);
    tx6->setText(wt::lookupSlot(5));
    tx7->setText(wt::lookupSlot(6));
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // The quote is already on show by now; only the account choice and the quantity request are
    // skipped.
    if (engine.GDYD1019.empty() || engine.GDYD1021.empty()) {
        base::log::system("order form: no shareholder accounts, no quantity asked for");
        return;
    }
    // The account is chosen and the code restored before the quantity is asked for, because
    // requestHolding reads both from the fields.
    chooseAccount(exchange);
    if (!gc1036.empty())
        tx1->setText(gc1036);
    requestAvailable(price);
}

void OrderForm::requestHolding(int tag)
{
    std::string account, code;
    const std::string shownAccount = tx0->text(), shownCode = tx1->text();
    // If either text is too long the user has been told, and no request goes out.
    if (!fitFields({ { &shownAccount, &account }, { &shownCode, &code } }))
        return;
    TradeDataEngine::Instance().request11146(account.c_str(), code.c_str(), "0", "1", tag);
}

void OrderForm::showSellable(std::optional<std::string>* account)
{
    // Without a quantity in the reply the field keeps what it shows.
    if (std::optional<std::string> quantity = wt::sellableQuantity(account))
        tx5->setText(*quantity);
}

size_t OrderForm::accountCount()
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // The two lists run side by side, account and exchange at the same index. The shorter length
    // keeps an index valid in both: 3 accounts with 2 exchanges count as 2.
    return std::min(engine.GDYD1019.size(), engine.GDYD1021.size());
}

void OrderForm::selectAccount(size_t i)
{
    // The chooser's row and the field move together. The index must lie within GDYD1019; callers
    // stay below accountCount.
    m_accounts.selectrow = int(i);
    tx0->setText(TradeDataEngine::Instance().GDYD1019[i]);
}

void OrderForm::selectHeldAccount(const std::string& account)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    for (size_t i = 0; i < accountCount(); ++i)
        if (engine.GDYD1019[i] == account)
            selectAccount(i);
}

void OrderForm::chooseAccount(const std::string& exchange)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // The loop runs to the end, so the last account on the exchange wins: with matches at 0 and 2,
    // row 2 is selected. Without a match the selection stays.
    for (size_t i = 0; i < accountCount(); ++i)
        if (engine.GDYD1021[i] == exchange)
            selectAccount(i);
}

bool OrderForm::fitFields(std::initializer_list<std::pair<const std::string*, std::string*>> fields)
{
    for (const auto& [text, wire] : fields) {
        // Stops at the first text that does not fit, with one alert; outputs of earlier pairs have
        // been written by then, so callers must not use them after false.
        if (!wt::fieldText(*text, kOrderField, true, *wire)) {
            wt::showInfo(wt::kTooLong);
            return false;
        }
    }
    return true;
}

void OrderForm::iconAction(ui::Button* sender)
{
    if (!sender || sender->tag() != 0)
        return;
    // The first condition that applies gives the message, so missing input is reported before
    // wrong input. If "123456" was looked up and the field now says "123457", the answer is
    // kNotLookedUp. An empty account is let through this chain.
    const char* refusal = tx1->text().empty()                       ? kNoCode
                          : tx2->text().empty()                     ? m_kind->noPrice
                          : tx3->text().empty()                     ? m_kind->noQuantity
                          : fnd::characterCount(tx1->text()) != kOrderCodeLength  ? kShortCode
                          // The order carries the exchange of the looked-up code: no other.
                          : m_quotedCode != tx1->text()             ? kNotLookedUp
                          : m_quotedSession != tradeSessionSerial() ? kNotLookedUp
                          : !tx0->text().empty() && !wt::isSessionAccount(tx0->text()) ? kForeignAccount
                                                                    : nullptr;
    std::string more;
    // Each check runs only if those before it found nothing, so more ends up with the first
    // complaint or stays empty. The exchange comes last, after the form's own submitRefusal.
    if (!refusal && (more = malformedInput()).empty() && (more = submitRefusal()).empty())
        more = exchangeRefusal();
    if (refusal || !more.empty()) {
        wt::showInfo(refusal ? refusal : more);
        return;
    }
    Order order { tx0->text(), ts4->text(), tx1->text(), tx2->text(), tx3->text(), gc1021, m1003, {}, {}, {} };
    // These copies only prove that the texts fit before the user is asked; sendOrder makes its
    // own.
    std::string wire[5];
    if (!fitFields({ { &order.account, &wire[0] }, { &order.code, &wire[1] }, { &order.price, &wire[2] },
                     { &order.quantity, &wire[3] }, { &order.category, &wire[4] } }))
        return;
    if (!captureMore(order))
        return;
    // Replaced only after all checks and captureMore have passed, so a refused attempt leaves the
    // earlier confirmed order untouched.
    m_confirmed = std::move(order);
    const Order& o = m_confirmed;
    const std::string text = "股东帐号：" + o.account + "\n股票名称：" + o.name + "\n股票代码：" + o.code + "\n委托数量：" +
                             o.quantity + "\n委托价格：" + o.price + "\n   是否交易？\n";
    AlertMsg = wt::showAlert(m_kind->confirmTitle, text, this, wt::kBack, { "确定" });
}

std::string OrderForm::exchangeRefusal() const
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    const std::string& account = tx0->text();
    // With no exchange, account or list there is nothing to compare, and the order is not refused
    // here.
    if (gc1021.empty() || account.empty() || accountCount() == 0)
        return {};
    bool onExchange = false, held = false;
    for (size_t i = 0; i < accountCount(); ++i) {
        // held says that some account is on the quoted exchange, onExchange that the chosen one
        // is. Only held true means another account should be picked; both false means the login
        // has none for this market.
        held = held || engine.GDYD1021[i] == gc1021;
        onExchange = onExchange || (engine.GDYD1019[i] == account && engine.GDYD1021[i] == gc1021);
    }
    if (onExchange)
        return {};
    const std::string exchange = TradeHelper::Instance().getTradeTypeCode(gc1021).value_or("该证券市场");
    return held ? "  所选股东账号不是" + exchange + "账号，请重新选择。"
                : "  当前登录的账户没有" + exchange + "股东账号，不能委托。";
}

// Only a plain price and a whole quantity go to the broker.
std::string OrderForm::malformedInput() const
{
    return wt::malformedOrder(m_kind->priceLabel, tx2->text(), m_kind->quantityLabel, tx3->text());
}

// Sends the order the confirmation showed, whatever the fields show by now.
void OrderForm::submit()
{
    // The waiting alert goes up before sending, so accepted or refused finds it to close. If
    // nothing was sent no reply will come, and it is closed right here.
    message = wt::showInfo(kSubmitting, this);
    if (!sendOrder(m_confirmed))
        wt::closeWaiting(message);
}

bool OrderForm::sendOrder(const Order& o)
{
    std::string account, code, price, quantity, category;
    // Works from the order passed in and not from the fields, which may have changed since the
    // confirmation.
    if (!fitFields({ { &o.account, &account }, { &o.code, &code }, { &o.price, &price }, { &o.quantity, &quantity },
                     { &o.category, &category } }))
        return false;
    // A refusal of the engine is announced as the order's failure.
    TradeDataEngine::Instance().request11116(m_kind->orderKind, o.exchange.c_str(), account.c_str(), category.c_str(),
                                             code.c_str(), price.c_str(), "1", quantity.c_str(), m_kind->orderTag);
    return true;
}

void OrderForm::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    if (&alert == AlertMsg.get()) {
        // Index 1 is "确定" and sends the order; the back button at 0 just closes the confirmation,
        // and the form stays.
        if (index == 1)
            submit();
        return;
    }
    // Reached for any alert other than the confirmation that reports to this form, such as the one
    // showing the contract number.
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMainMenu);
}

void OrderForm::done()
{
    m_accounts.show(view(), this);
}

void OrderForm::clickedButtonAtIndex(ui::ActionSheet&, int)
{
    // A row chosen by a lookup may lie beyond an older copy of the list: then the field stays.
    if (const std::string* account = m_accounts.chosen())
        tx0->setText(*account);
}
