/*
 * Registers a phone number without any typing. Each appearance sends 13064 and puts up a waiting
 * alert, which responseC closes on either outcome. On success the password is descrambled,
 * storeRegisteredNumber writes it to the saved account, the user data is saved and a confirmation
 * leads on to the market home. Replies arrive through the trade engine's observer list, which the
 * screen joins in loadView and leaves in its destructor.
 */
#include "Trade/View/CCVerifed.h"

#include "Core/Log.h"
#include "Foundation/Secret.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/MobileVerifyTexts.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/TableView.h"

namespace {
constexpr size_t kCCField = 100;
}

bool storeRegisteredNumber(const std::string& mobile, const std::string& password, size_t passwordWidth)
{
    MobileAccountList* account = wt::selectedMobileAccountToWrite();
    std::string number;
    fnd::SecretText converted;
    // The account test comes first so that a missing account stops the chain. The converted texts
    // serve only as a width check; what is stored below are the strings as passed in.
    const bool fits = account && wt::fieldText(mobile, kCCField, false, number) &&
                      wt::fieldText(password, passwordWidth, false, converted);
    if (!fits)
        return false;
    account->mobile = mobile;
    account->setPassword(password);
    DataEngine::Instance().setEntrustName(account->qsname);
    return true;
}

CCVerifed::CCVerifed() : WTTableViewBaseController(ui::TableViewStyle::Grouped) {}

CCVerifed::~CCVerifed()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

void CCVerifed::loadView()
{
    WTTableViewBaseController::loadView();
    TradeDataEngine::Instance().observer.attachObserver(this);
    const MobileAccountList* account = wt::selectedMobileAccount();
    setTitle(account ? account->qsname : std::string());
}

void CCVerifed::viewWillAppear(bool animated)
{
    const MobileAccountList* account = wt::selectedMobileAccount();
    setTitle(account ? account->qsname : std::string());
    WTTableViewBaseController::viewWillAppear(animated);
}

void CCVerifed::viewDidAppear(bool animated)
{
    WTTableViewBaseController::viewDidAppear(animated);
    base::log::system("did appear");
    TradeDataEngine::Instance().request13064("15");
    message = wt::showAlert(wt::kInfoTitle, kApplying, this, "确定");
}

void CCVerifed::responseC(int function, void*)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    if (function == trade_fn::kRegisterMobileReply) {
        // The password has to be rebuilt before the engine's verification secrets are cleared, and
        // the local copy is overwritten as soon as the account has taken it.
        std::string password = wt::descramble(engine.STR13065, engine.STRSJHM);
        engine.clearVerificationSecrets();
        const bool stored = storeRegisteredNumber(engine.STRSJHM, password, kCCField);
        explicit_bzero(password.data(), password.size());
        wt::closeWaiting(message);
        if (!stored) {
            // Storing fails for two reasons, so an account that exists means the number or
            // password was too long.
            wt::showInfo(wt::selectedMobileAccount() ? wt::kTooLong : HasMobileLogin::kNoAccount);
            return;
        }
        DataEngine::Instance().saveUserData();
        sokAlert = wt::showAlert(wt::kInfoTitle, kRegistered, this, "确定");
        return;
    }
    if (function == trade_fn::kRegisterMobile) {
        wt::closeWaiting(message);
        wt::showInfo(engine.Str21009);
    }
}

void CCVerifed::clickedButtonAtIndex(ui::AlertView& alert, int)
{
    // The waiting alert has this delegate too, and closing it must not leave the screen.
    if (!(sokAlert == &alert))
        return;
    DataEngine::Instance().saveUserData();
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMarketHome);
}
