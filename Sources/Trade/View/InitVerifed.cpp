/*
 * Sends a mobile number to the trade server and stores it once the server has answered. The
 * button's handler checks the number, sends it and keeps a copy while a waiting alert stands; the
 * answer arrives later through responseC, which puts the copy into the selected account and shows
 * the server's text. Confirming that text is what saves the user's data and leaves the screen.
 */
#include "Trade/View/InitVerifed.h"

#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Screen.h"

InitVerifed::InitVerifed() = default;

InitVerifed::~InitVerifed()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

void InitVerifed::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    setTitle(kTitle);
    auto findView = std::make_unique<ui::View>(ui::Screen::bounds());
    findView->setBackgroundColor(gfx::Color::black());
    m_entry.build(*findView, [this] { verifyTradePhoneNum(); });
    setView(std::move(findView));
}

void InitVerifed::viewWillAppear(bool animated)
{
    setTitle(kTitle);
    WTTableViewBaseController::viewWillAppear(animated);
}

void InitVerifed::viewWillDisappear(bool animated)
{
    m_entry.endEditing();
    WTTableViewBaseController::viewWillDisappear(animated);
}

void InitVerifed::viewDidDisappear(bool animated)
{
    WTTableViewBaseController::viewDidDisappear(animated);
    m_entry.clear();
}

void InitVerifed::verifyTradePhoneNum()
{
    const std::optional<std::string> number = m_entry.checkedNumber();
    if (!number)
        return;
    TradeDataEngine::Instance().request13028(number->c_str(), "0");
    // The answer handler stores this copy, since the form may have been edited or cleared by the
    // time the answer comes.
    wtgcmobile = *number;
    message = wt::showAlert(wt::kInfoTitle, kApplying, this, "确定");
}

void InitVerifed::responseC(int function, void*)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // The login screen sends 13028 with type 1 and gets the same reply, so the type tells whose
    // answer this is.
    if (function == trade_fn::kMobileCheckReply && engine.TYPE13028 == 0) {
        wt::closeWaiting(message);
        // With no account selected nothing is stored, yet the answer's text is still shown.
        if (MobileAccountList* account = wt::selectedMobileAccountToWrite()) {
            account->mobile = wtgcmobile;
            wt::mobileAccountWritten();
            DataEngine::Instance().setEntrustName(account->qsname);
        }
        sokAlert = wt::showAlert(wt::kInfoTitle, engine.NSS13029, this, "确定");
        return;
    }
    if (function == trade_fn::kMobileCheck) {
        wt::closeWaiting(message);
        wt::showInfo(engine.Str21009);
    }
}

void InitVerifed::clickedButtonAtIndex(ui::AlertView& alert, int)
{
    // The waiting alert has this delegate too; confirming that one must not leave the screen.
    if (!(sokAlert == &alert))
        return;
    DataEngine::Instance().saveUserData();
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMarketHome);
}
