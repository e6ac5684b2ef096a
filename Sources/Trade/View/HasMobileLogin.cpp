/*
 * Runs the session start as a chain of requests and replies that ends at the saved account list.
 * JudgeMethod() opens a verification or login screen when details are missing, and otherwise calls
 * SendD(). start() sends the key exchange, responseD() judges its answer and sends 13008, and
 * responseC() follows with 12010 and changes the screen. The progress is read from the engine's
 * DType, Judgekey and AccoMsgType; this object itself keeps just the waiting alert.
 */
#include "Trade/View/HasMobileLogin.h"

#include "Foundation/Secret.h"
#include "Foundation/Text.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <memory>

namespace {

constexpr size_t kHasMobileField = 100;

// Holds the slot apart from Instance(), so exists() can look and releaseInstance() can empty it
// without creating the object.
std::unique_ptr<HasMobileLogin>& mobileLoginSlot()
{
    static std::unique_ptr<HasMobileLogin> instance;
    return instance;
}

} // namespace

HasMobileLogin& HasMobileLogin::Instance()
{
    std::unique_ptr<HasMobileLogin>& slot = mobileLoginSlot();
    if (!slot)
        slot = std::make_unique<HasMobileLogin>();
    return *slot;
}

bool HasMobileLogin::exists()
{
    return mobileLoginSlot() != nullptr;
}

void HasMobileLogin::releaseInstance()
{
    mobileLoginSlot().reset();
}

// Attaching here means an object has to exist before a request is sent, or its replies would not
// reach responseD() and responseC().
HasMobileLogin::HasMobileLogin()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
}

HasMobileLogin::~HasMobileLogin()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

void HasMobileLogin::SendD()
{
    start(2);
}

void HasMobileLogin::SendChangeD()
{
    start(1);
}

void HasMobileLogin::start(int dType)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Earlier requests are dropped first, even when the account then proves unusable and nothing
    // new is sent.
    engine.clearRequestQueue(true);
    const MobileAccountList* account = wt::selectedMobileAccount();
    std::string mobile, broker;
    if (!account || !wt::fieldText(account->mobile, kHasMobileField, false, mobile) ||
        !wt::fieldText(account->qsname, kHasMobileField, false, broker)) {
        wt::showInfo(kNoAccount);
        return;
    }
    baseAlert = wt::showInfo(kWaiting, this);
    engine.requestD(broker.c_str(), 0, mobile.c_str(), dType);
}

void HasMobileLogin::responseD(int, void*)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // The mobile login's own exchange (D type 0) is told by that screen.
    if (engine.DType == 0)
        return;
    // Judgekey 2 is a refusal, told with the engine's own text in front. It is tested before the
    // account is read, so it is reported whatever is selected now.
    if (engine.Judgekey == 2) {
        wt::closeWaiting(baseAlert);
        wt::showInfo(engine.Str21009 + kRefusedTail);
        return;
    }
    // Nothing of the account was kept by start(), so number and password are read again from the
    // current selection.
    const MobileAccountList* account = wt::selectedMobileAccount();
    std::string mobile;
    fnd::SecretText password;
    if (!account || !wt::fieldText(account->mobile, kHasMobileField, true, mobile) ||
        !wt::fieldText(account->password, kHasMobileField, true, password))
        return;
    if (engine.Judgekey == 0) {
        wt::closeWaiting(baseAlert);
        wt::showInfo(kWrongPassword);
        return;
    }
    // The last argument tells the two starts apart: 2 for SendD(), 4 for SendChangeD().
    // responseC() goes on for these two values.
    if (engine.DType == 2 || engine.DType == 1)
        engine.request13008("10", mobile.c_str(), password.text().c_str(), "-1", engine.DType == 2 ? 2 : 4);
}

void HasMobileLogin::responseC(int function, void*)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    if (function != trade_fn::kBoundAccountsReply || (engine.AccoMsgType != 2 && engine.AccoMsgType != 4))
        return;
    engine.request12010("0", "10", 2);
    wt::closeWaiting(baseAlert);
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kAccountList);
}

void HasMobileLogin::JudgeMethod(std::string_view brokerName)
{
    const MobileAccountList* account = wt::selectedMobileAccount();
    std::string mobile;
    fnd::SecretText password;
    // With no account selected both texts stay empty, and the missing number leads to
    // verification. The number is tested before the password: a saved number without a password
    // goes to the mobile login instead.
    if (account) {
        wt::fieldText(account->mobile, kHasMobileField, true, mobile);
        wt::fieldText(account->password, kHasMobileField, true, password);
    }
    if (mobile.empty()) {
        WTViewControllerMgr::Instance().switchCurView(brokerName == kVerifyingBroker ? WTViewControllerMgr::kAllMobileVerifed
                                                                                      : WTViewControllerMgr::kAllInitVerifed);
        return;
    }
    if (password.empty()) {
        WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kAllMobileLogin);
        return;
    }
    Instance().SendD();
}
