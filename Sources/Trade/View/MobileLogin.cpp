/*
 * Logs in to a broker with a mobile number and a communication password. One button asks the
 * server for such a password; the other starts a chain in which responseD judges the exchange,
 * saves the account and asks for the bound accounts, and responseC takes their arrival as the cue
 * to open the account list. The chain's steps share the waiting alert, the flag that the screen is
 * showing and the wait for the accounts, so an answer that comes after the screen has gone does
 * not carry the login on.
 */
#include "Trade/View/MobileLogin.h"

#include "Core/NotificationCenter.h"
#include "Foundation/Secret.h"
#include "Foundation/Text.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/MobileNumberEntry.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Button.h"
#include "UI/Screen.h"
#include "UI/TextField.h"

namespace {

constexpr size_t kLoginMobileField = 20;
constexpr size_t kBrokerField = 200;
constexpr size_t kAccountField = 100;

// The tag matters to the login handler, which goes on only for a sender tagged 0.
std::unique_ptr<ui::Button> button(const gfx::Rect& frame, const char* title, int tag)
{
    auto b = ui::Button::create(ui::ButtonType::RoundedRect, frame);
    b->setTitle(title);
    b->setTitleColor(gfx::Color::black());
    b->setTag(tag);
    return b;
}

// Only one of the checks of the number: its length.
bool hasNumberLength(const std::string& number)
{
    return fnd::characterCount(number) == MobileNumberEntry::kLength;
}

} // namespace

MobileLogin::MobileLogin() = default;

MobileLogin::~MobileLogin()
{
    // Both registrations lead back to this object, so they must end before it does.
    TradeDataEngine::Instance().observer.deatchObserver(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void MobileLogin::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    setTitle(kTitle);
    auto findView = std::make_unique<ui::View>(ui::Screen::bounds());
    findView->setBackgroundColor(gfx::Color::black());
    tx0 = wt::addFormRow(*findView, 0, "手机号码", ui::Screen::kWidth - wt::kFormLabelWidth, &m_filter).field;
    tx1 = wt::addFormRow(*findView, 1, "通信密码", 140, &m_filter).field;
    for (ui::TextField* field : { tx0, tx1 }) {
        field->setKeyboardType(ui::KeyboardType::NumberPad);
        field->setClearsOnBeginEditing(true);
    }
    tx1->setSecureTextEntry(true);
    auto ask = button({ 220, wt::kFormRowStep, 100, 40 }, "获取通信密码", 1);
    ask->addTarget(this, [this](ui::Control& sender) { btnAction(static_cast<ui::Button*>(&sender)); },
                   ui::ControlEventTouchDown);
    findView->addSubview(std::move(ask));
    auto verify = button({ 0, 2 * wt::kFormRowStep, ui::Screen::kWidth, 45 }, "验证", 0);
    verify->addTarget(this, [this](ui::Control& sender) { iconAction(static_cast<ui::Button*>(&sender)); },
                      ui::ControlEventTouchDown);
    findView->addSubview(std::move(verify));
    base::NotificationCenter::defaultCenter().addObserver(this, ui::kTextFieldTextDidChangeNotification,
                                                          [this](const base::Notification& n) {
                                                              // The notification comes for other text fields too;
                                                              // only the number field closes its keyboard on
                                                              // reaching full length.
                                                              if (n.object == tx0)
                                                                  dismissAtFullNumber(tx0);
                                                          });
    setView(std::move(findView));
}

void MobileLogin::viewWillAppear(bool animated)
{
    const MobileAccountList* account = wt::selectedMobileAccount();
    tx0->setText(account ? account->mobile : std::string());
    tx1->setText({});
    setTitle(kTitle);
    if (account)
        DataEngine::Instance().setEntrustName(account->qsname);
    // From here until the screen has disappeared, responseD accepts login answers.
    isMobileLogin = true;
    WTTableViewBaseController::viewWillAppear(animated);
}

void MobileLogin::viewWillDisappear(bool animated)
{
    tx0->resignFirstResponder();
    tx1->resignFirstResponder();
    WTTableViewBaseController::viewWillDisappear(animated);
}

void MobileLogin::viewDidDisappear(bool animated)
{
    WTTableViewBaseController::viewDidDisappear(animated);
    isMobileLogin = false;
    // Ending the wait keeps a late list of accounts from switching screens after the user has
    // left.
    boundAccountsWait.end();
    // The communication password typed is the saved account's now, or was given up.
    tx1->setText({});
}

void MobileLogin::btnAction(ui::Button*)
{
    tx0->resignFirstResponder();
    const std::string number = tx0->text();
    if (number.empty()) {
        wt::showInfo(MobileNumberEntry::kMissing);
        return;
    }
    if (!hasNumberLength(number)) {
        wt::showInfo(MobileNumberEntry::kWrongLength);
        return;
    }
    // The answer stores this copy, as the field may hold another number by then.
    m_askedNumber = number;
    TradeDataEngine::Instance().request13028(number.c_str(), "1");
}

void MobileLogin::iconAction(ui::Button* sender)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Queued requests are dropped before the input is checked, so even a press with an empty field
    // clears them.
    engine.clearRequestQueue(true);
    if (!sender || sender->tag() != 0)
        return;
    const std::string number = tx0->text();
    const fnd::SecretText password(tx1->text());
    if (number.empty() || password.empty()) {
        wt::showInfo(kBothNeeded);
        return;
    }
    if (!hasNumberLength(number)) {
        wt::showInfo(MobileNumberEntry::kWrongLength);
        return;
    }
    const MobileAccountList* account = wt::selectedMobileAccount();
    std::string broker, mobile;
    fnd::SecretText unused;
    // The order matters: the null test must come before the account's broker name is read.
    if (!account || !wt::fieldText(account->qsname, kBrokerField, false, broker)
        || !wt::fieldText(number, kLoginMobileField, false, mobile)) {
        wt::showInfo(HasMobileLogin::kNoAccount);
        return;
    }
    // Only the fit is of interest here, and the converted text is dropped. responseD puts the
    // password through the same limit for the account request, so one that is too long is turned
    // away before the exchange starts.
    const bool fits = wt::fieldText(password.text(), kAccountField, true, unused);
    if (!fits) {
        wt::showInfo(wt::kTooLong);
        return;
    }
    // A new login: the accounts an earlier one asked for are not its answer.
    boundAccountsWait.end();
    // Kept so that whichever answer ends the login, in responseD or responseC, can close the
    // alert.
    baseAlert = wt::showInfo(HasMobileLogin::kWaiting, this);
    // The exchange runs under the password typed; the saved account takes it only once the
    // exchange agrees, so no save (nor a kill after one) keeps a password the broker refused.
    engine.requestD(broker.c_str(), 0, mobile.c_str(), 0, password.text());
}

// Judgekey decides the course: 2 shows the server's refusal, 0 reports a wrong password, 1 saves
// the account and goes on to its bound accounts, and other values are ignored.
void MobileLogin::responseD(int, void*)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    if (!isMobileLogin || engine.DType != 0)
        return;
    if (engine.Judgekey == 2) {
        wt::closeWaiting(baseAlert);
        wt::showInfo(engine.Str21009 + HasMobileLogin::kRefusedTail);
        return;
    }
    if (engine.Judgekey == 0) {
        // The account's password is no good either way: it is emptied, and written so.
        MobileAccountList* account = wt::selectedMobileAccountToWrite();
        // An account whose password is already empty needs no second write.
        if (account && !account->password.empty()) {
            account->setPassword({});
            wt::mobileAccountWritten();
        }
        wt::closeWaiting(baseAlert);
        wt::showInfo(kWrongPassword);
        return;
    }
    if (engine.Judgekey != 1 || !wt::selectedMobileAccount())
        return;
    std::string mobile;
    fnd::SecretText password;
    // Both texts are converted before the account is touched, so a failure here leaves the saved
    // account as it was.
    if (!wt::fieldText(tx0->text(), kAccountField, true, mobile) || !wt::fieldText(tx1->text(), kAccountField, true, password))
        return;
    MobileAccountList* account = wt::selectedMobileAccountToWrite();
    account->mobile = tx0->text();
    account->setPassword(tx1->text());
    // Saved before the bound accounts are asked for, so the login data is kept even if that
    // request brings no answer.
    DataEngine::Instance().saveUserData();
    boundAccountsWait.begin(engine.request13008("10", mobile.c_str(), password.text().c_str(), "-1", 0));
}

void MobileLogin::responseC(int function, void*)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Type 1 is the request made by btnAction; the reply to type 0 belongs to the first-start
    // screen.
    if (function == trade_fn::kMobileCheckReply && engine.TYPE13028 == 1) {
        if (MobileAccountList* account = wt::selectedMobileAccountToWrite()) {
            account->mobile = m_askedNumber;
            wt::mobileAccountWritten();
            DataEngine::Instance().setEntrustName(account->qsname);
        }
        // No delegate: confirming this text only closes it, and the user stays here to type the
        // password.
        wt::showAlert(wt::kInfoTitle, engine.NSS13029, nullptr, "确定");
        return;
    }
    if (function == trade_fn::kMobileCheck) {
        wt::showInfo(engine.Str21009);
        return;
    }
    // endIfAnswered stands last because it can end the wait; a reply of another function or
    // message type must not reach it. Account lists that come while no login is waiting therefore
    // do not switch the screen.
    if (function == trade_fn::kBoundAccountsReply && engine.AccoMsgType == 0 && boundAccountsWait.endIfAnswered()) {
        engine.request12010("0", "10", 2);
        wt::closeWaiting(baseAlert);
        WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kAccountList);
    }
}
