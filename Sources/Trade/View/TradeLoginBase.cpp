/*
 * Runs a login from the form to the screen that follows it. A press of the button checks and
 * copies the fields, keeps the chosen account in m_sent and sends 11100; the reply, matched by
 * m_tag, leads to loggedIn, which binds a new account to the mobile number and picks the next
 * screen. Derived classes supply the account and the branch for the binding. m_sent is what the
 * reply is handled with, because the fields may have changed by then.
 */
#include "Trade/View/TradeLoginBase.h"

#include "Foundation/Secret.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"
#include "UI/TextField.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr size_t kLoginField = 100;
constexpr size_t kCodeField = 20;

// A missing value counts as an empty text, so the comparisons in isBound need no null checks.
std::string loginText(const std::string* value)
{
    return value ? *value : std::string();
}

} // namespace

TradeLoginBase::TradeLoginBase(int loginTag, size_t passwordField, double typeFieldWidth)
    : m_tag(loginTag)
    , m_passwordField(passwordField)
    , m_typeFieldWidth(typeFieldWidth)
{
}

TradeLoginBase::~TradeLoginBase()
{
    // The engine is given this object in loadView and must let go of it before it dies, or a later
    // reply would reach a destroyed screen.
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

bool TradeLoginBase::brokerAsksCommPassword()
{
    const MobileAccountList* account = wt::selectedMobileAccount();
    return account && account->qsname + "登录" == kCommBrokerLogin;
}

ui::TextField* TradeLoginBase::addRow(ui::View& view, int row, const char* label, double width)
{
    const wt::FormRow shown = wt::addFormRow(view, row, label, width, &m_filter);
    // The label of the communication password is kept because layoutCommRow hides it together with
    // its field.
    if (row == 3)
        m_commLabel = shown.label;
    return shown.field;
}

void TradeLoginBase::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    auto findView = std::make_unique<ui::View>(ui::Screen::bounds());
    findView->setBackgroundColor(gfx::Color::black());
    ui::View& view = *findView;
    tx0 = addRow(view, 0, "账号类型", m_typeFieldWidth);
    tx0->setEnabled(false);
    addTypeRowExtras(view);
    tx1 = addRow(view, 1, "交易账号", ui::Screen::kWidth - wt::kFormLabelWidth);
    tx1->setKeyboardType(ui::KeyboardType::NumberPad);
    tx2 = addRow(view, 2, "交易密码", ui::Screen::kWidth - wt::kFormLabelWidth);
    tx2->setSecureTextEntry(true);
    tx2->setClearsOnBeginEditing(true);
    // Typing stops where the request fields end (the filter lets only one-byte characters in).
    tx1->setMaxLength(kCodeField - 1);
    // One less than the field, as a C text needs room for its closing zero: TradeLogin passes 100,
    // so 99 characters can be typed.
    tx2->setMaxLength(m_passwordField - 1);
    tx3 = addRow(view, 3, "通讯密码", ui::Screen::kWidth - wt::kFormLabelWidth);
    // Masked like the trade password: the communication password is a secret too.
    tx3->setSecureTextEntry(true);
    tx3->setClearsOnBeginEditing(true);
    tx3->setMaxLength(kLoginField - 1);
    auto login = ui::Button::create(ui::ButtonType::RoundedRect, { 0, 0, ui::Screen::kWidth, kRowStep });
    login->setTitle("登录");
    login->setTitleColor(gfx::Color::black());
    login->addTarget(this, [this](ui::Control&) { item0pressed(); }, ui::ControlEventTouchUpInside);
    m_login = view.addSubview(std::move(login));
    setView(std::move(findView));
    navigationItem().setTitleView(titleC->takeView());
    titleC->setTitleText(kTitle);
    setTitle(kTitle);
    // Must come after the rows and the button are made, since it uses tx3, m_commLabel and
    // m_login. It also gives the button its place; the frame above starts at y 0.
    layoutCommRow();
}

void TradeLoginBase::viewWillAppear(bool animated)
{
    WTViewBaseController::viewWillAppear(animated);
    setTitle(kTitle);
    titleC->setTitleText(kTitle);
    // Repeated at each appearance, because another mobile account with another broker may have
    // been selected while the view stayed alive.
    layoutCommRow();
}

void TradeLoginBase::viewDidDisappear(bool animated)
{
    WTViewBaseController::viewDidDisappear(animated);
    // Both passwords are emptied once the screen is gone, so that coming back does not show them
    // filled in.
    tx2->setText({});
    tx3->setText({});
}

void TradeLoginBase::layoutCommRow()
{
    bcomm = brokerAsksCommPassword();
    tx3->setHidden(!bcomm);
    m_commLabel->setHidden(!bcomm);
    gfx::Rect frame = m_login->frame();
    // With the communication password shown, rows 0 to 3 are taken and the button goes to 4 *
    // kRowStep. Without it the button moves up to 3 * kRowStep, into the place of the hidden row.
    frame.origin.y = (bcomm ? 4 : 3) * kRowStep;
    m_login->setFrame(frame);
}

void TradeLoginBase::item0pressed()
{
    tx2->resignFirstResponder();
    if (tx1->text().empty() || tx2->text().empty()) {
        wt::showInfo(kEmptyFields);
        return;
    }
    // An empty result means no account could be chosen. Telling the user is the derived class's
    // part, as TradeLogin does with kNoType.
    std::optional<Account> chosen = chosenAccount();
    if (!chosen)
        return;
    const MobileAccountList* saved = wt::selectedMobileAccount();
    // bindAccount is filled but not sent. It tests beforehand whether an account not yet bound
    // fits the shorter field that loggedIn uses for 13006: a 30-character account would pass the
    // login's limit of 100 but not the binding's 20.
    std::string branch, account, mobile, kind, bindAccount;
    // Wiped on every road out, the refusal's too.
    fnd::SecretText password, comm("-1");
    // A value is refused rather than cut: a cut password or account logs in as someone else.
    const bool fits = saved && wt::fieldText(tx2->text(), m_passwordField, true, password) &&
                      wt::fieldText(chosen->branch, kCodeField, true, branch) &&
                      wt::fieldText(chosen->account, kLoginField, true, account) &&
                      wt::fieldText(saved->mobile, kLoginField, false, mobile) &&
                      wt::fieldText(chosen->kind, kCodeField, true, kind) &&
                      (!bcomm || wt::fieldText(tx3->text(), kLoginField, true, comm)) &&
                      (isBound(*chosen) || wt::fieldText(chosen->account, kCodeField, false, bindAccount));
    if (!fits) {
        wt::showInfo(kTooLong);
        return;
    }
    message = wt::showInfo(kLoggingIn, this);
    // The whole buffer is cleared first, so a password shorter than the last one leaves no tail of
    // it behind. The copy relies on m_passwordField not exceeding the size of TRADEPASS.
    std::memset(TRADEPASS, 0, sizeof TRADEPASS);
    std::memcpy(TRADEPASS, password.text().data(), password.text().size());
    // Set before the request goes out, since responseC ignores replies while m_sent is empty.
    // chosen must not be read after the move.
    m_sent = std::move(chosen);
    // comm still holds its initial "-1" when the broker asks for no communication password. The
    // account goes out twice, and m_tag is the last argument, which responseC looks for in
    // LoginWTType.
    TradeDataEngine::Instance().request11100(password.text().c_str(), branch.c_str(), account.c_str(), "10",
                                             mobile.c_str(), kind.c_str(), account.c_str(), comm.text().c_str(), "",
                                             "1", m_tag);
}

bool TradeLoginBase::isBound(const Account& account) const
{
    // Kind, account and branch must all agree; the same account number at another branch counts as
    // not bound.
    for (const TradeAccountList& bound : TradeDataEngine::Instance().ACCO13008)
        if (loginText(bound.get1021String()) == account.kind && loginText(bound.get1016String()) == account.account &&
            loginText(bound.get1005String()) == account.branch)
            return true;
    return false;
}

void TradeLoginBase::responseC(int function, void*)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Login screens share the engine and its replies, so a reply with another screen's tag, or one
    // that comes before anything was sent from here, is left alone.
    if ((function != trade_fn::kLoginReply && function != trade_fn::kLogin) || engine.LoginWTType != m_tag || !m_sent)
        return;
    // This number ends the attempt: the waiting notice closes and the engine's text is shown, with
    // the form left open for another try.
    if (function == trade_fn::kLogin) {
        wt::closeWaiting(message);
        wt::showInfo(engine.Str21009);
        return;
    }
    // A reply that made no session (one to a login given up at its time-out, whose password is
    // gone) leads nowhere: the user was told of the failure then.
    if (!hasTradeSession()) {
        wt::closeWaiting(message);
        return;
    }
    loggedIn();
}

void TradeLoginBase::loggedIn()
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const Account& sent = *m_sent;
    const MobileAccountList* saved = wt::selectedMobileAccount();
    std::string mobile, kind, account, branch;
    fnd::SecretText comm;
    // The binding is an extra that does not hold up the login: if the account is already bound, no
    // mobile account is saved or a value does not fit, 13006 is skipped without a word and the
    // user goes on.
    if (!isBound(sent) && saved && wt::fieldText(saved->mobile, kLoginField, false, mobile) &&
        wt::fieldText(saved->password, kLoginField, false, comm) && wt::fieldText(sent.kind, kCodeField, true, kind) &&
        wt::fieldText(sent.account, kCodeField, false, account) &&
        wt::fieldText(bindingBranch(sent), kCodeField, true, branch))
        engine.request13006(mobile.c_str(), comm.text().c_str(), kind.c_str(), account.c_str(), account.c_str(),
                            branch.c_str());
    wt::closeWaiting(message);
    // Three ways on: "1" in str1416 asks with two buttons, any other value shows str1292 with one,
    // and an empty str1292 then goes straight to the main menu. The two-button alert is the one
    // that can deliver index 1, which clickedButtonAtIndex turns into kJumpCPass.
    if (engine.str1416 == "1") {
        msg = wt::showAlert(wt::kInfoTitle, engine.str1292, this, "取消", { "确定" });
    } else if (engine.str1292.empty()) {
        WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMainMenu);
    } else {
        msg = wt::showAlert(wt::kInfoTitle, engine.str1292, this, "确定");
    }
}

void TradeLoginBase::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    // The waiting notice has this object as its delegate too, so its button also arrives here and
    // must not change the screen.
    if (&alert != msg.get())
        return;
    WTViewControllerMgr::Instance().switchCurView(index == 1 ? WTViewControllerMgr::kJumpCPass : WTViewControllerMgr::kMainMenu);
}
