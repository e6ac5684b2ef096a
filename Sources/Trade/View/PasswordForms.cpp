/*
 * Builds the menu of password changes and a shared form that its two concrete screens specialise.
 * The base form lays out the fields, runs the checks and hands the typed passwords to the subclass
 * through send, which converts them and calls the trade engine. The answer comes back through the
 * observer interface to responseC, so the form has to be attached to the engine before anything is
 * sent. A success raises an alert, and closing that alert lets the subclass choose where to go
 * next.
 */
#include "Trade/View/PasswordForms.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Foundation/Secret.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Button.h"
#include "UI/Screen.h"
#include "UI/ScrollView.h"
#include "UI/TextField.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr size_t kFormPasswordField = 20;

} // namespace

ChangePassword::ChangePassword()
    : WTSubMenu("修改密码", { { "修改交易密码", wtscreens::kAccountPass }, { "修改资金密码", wtscreens::kFundsPass } },
                Appearance::KeepPlace)
{
}

PasswordForm::PasswordForm(const char* title, int function) : m_title(title), m_function(function) {}

// Undoes the attach of loadView; without it the engine would go on notifying a destroyed form.
PasswordForm::~PasswordForm()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

// Null for an index outside 0 to 3, and also for a valid one before loadView has created the
// fields.
ui::TextField* PasswordForm::field(int n) const
{
    ui::TextField* const fields[] = { tx0, tx1, tx2, tx3 };
    return n >= 0 && n < 4 ? fields[n] : nullptr;
}

void PasswordForm::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    setTitle(m_title);
    auto findView = std::make_unique<ui::ScrollView>(ui::Screen::bounds());
    findView->setBackgroundColor(gfx::Color::black());
    const char* titles[] = { "交易账号", "旧的密码", "新的密码", "确认密码" };
    ui::TextField** fields[] = { &tx0, &tx1, &tx2, &tx3 };
    for (int row = 0; row < 4; ++row) {
        ui::TextField* shown = wt::addFormRow(*findView, row, titles[row], ui::Screen::kWidth - wt::kFormLabelWidth,
                                              &m_filter).field;
        // The keys with a return, as the other trade forms' password fields have: the number pad
        // has none, could not be put away and covered "修改".
        shown->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
        shown->setClearsOnBeginEditing(true);
        // Row 0 shows the account in readable form; rows 1 to 3 hold passwords and are hidden.
        shown->setSecureTextEntry(row > 0);
        *fields[row] = shown;
    }
    // The account is display only: its text is masked and plays no part in the request.
    tx0->setEnabled(false);
    wt::addFormButton(*findView, this, 4 * wt::kFormRowStep, "修改",
                      [this](ui::Control& sender) { iconAction(static_cast<ui::Button*>(&sender)); },
                      ui::ControlEventTouchDown);
    setView(std::move(findView));
}

void PasswordForm::viewWillAppear(bool animated)
{
    WTTableViewBaseController::viewWillAppear(animated);
    // Filled on each appearance, because viewDidDisappear empties this field together with the
    // passwords.
    tx0->setText(TradeHelper::Instance().maskAccount(std::string(headSlot(head::account))));
}

void PasswordForm::viewDidDisappear(bool animated)
{
    WTTableViewBaseController::viewDidDisappear(animated);
    for (int n = 0; n < 4; ++n) {
        field(n)->setText({});
        field(n)->resignFirstResponder();
    }
}

// Ends editing first, then reports the first check that fails and sends nothing. The result of
// send is not needed here, since send has already shown its own alert when it refuses.
void PasswordForm::iconAction(ui::Button* sender)
{
    for (int n = 0; n < 4; ++n)
        field(n)->resignFirstResponder();
    if (!sender || sender->tag() != 0)
        return;
    const std::string& old = tx1->text();
    const std::string& next = tx2->text();
    // The order decides which text shows: with all fields empty it is kNoOld. The login password
    // is compared only where checksOldPassword() is true, and before the confirmation, so a wrong
    // old password is reported ahead of a mismatch.
    const char* refusal = old.empty()                                       ? kNoOld
                          : next.empty()                                    ? kNoNew
                          : tx3->text().empty()                             ? kNoConfirmation
                          : checksOldPassword() && old != headSlot(head::password) ? kWrongOld
                          : next != tx3->text()                             ? kMismatch
                                                                            : nullptr;
    if (refusal) {
        wt::showInfo(refusal);
        return;
    }
    send(old, next);
}

// Success and refusal differ by one in the function number: for a form built with 11106, 11107 is
// the success and 11106 itself carries the server's refusal text. Other numbers are ignored, as
// the engine's replies to other requests may arrive here too.
void PasswordForm::responseC(int function, void*)
{
    if (function == m_function + 1)
        okmsg = wt::showAlert(wt::kInfoTitle, successText(), this, wt::kBack);
    else if (function == m_function)
        wt::showInfo(TradeDataEngine::Instance().Str21009);
}

void PasswordForm::clickedButtonAtIndex(ui::AlertView& alert, int)
{
    // Information alerts are shown without being kept, so closing one of them must not count as a
    // success.
    if (&alert == okmsg.get())
        succeeded();
}

AccountPass::AccountPass() : PasswordForm("修改交易密码", trade_fn::kChangeTradePassword) {}

// The old password is left out because iconAction has already compared it with the one of the
// login.
bool AccountPass::send(const std::string&, const std::string& newPassword)
{
    fnd::SecretText next;
    // Refused rather than cut: the server would keep another password than the one typed.
    if (!wt::fieldText(newPassword, kFormPasswordField, true, next)) {
        wt::showInfo(wt::kTooLong);
        return false;
    }
    return TradeDataEngine::Instance().request11106(next.text().c_str());
}

std::string AccountPass::successText() const
{
    return TradeDataEngine::Instance().XGMM1208;
}

// The session is cleared in both cases; the new login starts only if a mobile account is selected,
// otherwise the user is told that there is none.
void AccountPass::succeeded()
{
    clearTradeSession();
    if (wt::selectedMobileAccount())
        HasMobileLogin::Instance().SendChangeD();
    else
        wt::showInfo(HasMobileLogin::kNoAccount);
}

FundsPass::FundsPass() : PasswordForm("修改资金密码", trade_fn::kChangeFundsPassword) {}

// Both passwords must fit before anything goes out; one that does not stops the whole change. The
// old one is sent along, since this form does not compare it locally.
bool FundsPass::send(const std::string& oldPassword, const std::string& newPassword)
{
    fnd::SecretText old, next;
    if (!wt::fieldText(oldPassword, kFormPasswordField, false, old) ||
        !wt::fieldText(newPassword, kFormPasswordField, false, next)) {
        wt::showInfo(wt::kTooLong);
        return false;
    }
    return TradeDataEngine::Instance().request11108("0", old.text().c_str(), next.text().c_str());
}

std::string FundsPass::successText() const
{
    return TradeDataEngine::Instance().STR11109;
}

void FundsPass::succeeded()
{
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kChangePass);
}
