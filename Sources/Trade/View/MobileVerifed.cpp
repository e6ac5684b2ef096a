/*
 * Verifies a mobile number in two server round trips. verifyTradePhoneNum sends the number,
 * responseComPws stores it with the password the server returned and asks for the watch list, and
 * responseCrmSelfStock puts that list in place of the phone's. The answers arrive through fields
 * of the shared DataEngine, so count and count2 act as gates: a send sets one to 0, and the first
 * accepted answer raises it and shuts out repeats. The password is wiped from the engine as soon
 * as it has been used.
 */
#include "Trade/View/MobileVerifed.h"

#include "Core/Log.h"
#include "Foundation/Text.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/MobileVerifyTexts.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "Util/Util.h"

#include <cstring>

namespace {

constexpr size_t kVerifyMobileField = 20;
constexpr size_t kVerifyPasswordField = 100;
// The two lines of the hint keep off the glass's edges.
constexpr double kHintMargin = 8;

std::unique_ptr<ui::Label> instructionLine(double y, const std::string& text)
{
    auto label = std::make_unique<ui::Label>(gfx::Rect { kHintMargin, y, ui::Screen::kWidth - 2 * kHintMargin, 20 });
    label->setText(text);
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::black());
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setFont(Util::GetSysFont2(16));
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

// The engine's copy of the communication password goes once the screen has taken it.
void forgetAnswerText(DataEngine& market)
{
    // The bytes are overwritten before clear, because clear only resets the length and may leave
    // the characters in memory. explicit_bzero is used since the compiler may not drop it as a
    // dead store.
    explicit_bzero(market.tLoginStr.data(), market.tLoginStr.size());
    market.tLoginStr.clear();
    explicit_bzero(market.commpws, sizeof market.commpws);
}

} // namespace

MobileVerifed::MobileVerifed() = default;

MobileVerifed::~MobileVerifed() = default;

void MobileVerifed::loadView()
{
    setTitle(kTitle);
    auto findView = std::make_unique<ui::View>(ui::Screen::bounds());
    findView->setBackgroundColor(gfx::Color::black());
    m_entry.build(*findView, [this] { verifyTradePhoneNum(); });
    const std::string hotline = Util::customerServiceNumber();
    ts1 = findView->addSubview(instructionLine(90, "请先发送短信8到" + hotline + ",或拨打" + hotline + "选9再选1"));
    ts2 = findView->addSubview(instructionLine(110, "激活后方可使用。"));
    // One hint in one size: the second line takes the size the first shrank to.
    ts2->setFont(ts1->fittedFont());
    setView(std::move(findView));
}

void MobileVerifed::viewWillDisappear(bool animated)
{
    m_entry.endEditing();
    WTViewBaseController::viewWillDisappear(animated);
}

void MobileVerifed::viewDidDisappear(bool animated)
{
    WTViewBaseController::viewDidDisappear(animated);
    m_entry.clear();
}

void MobileVerifed::verifyTradePhoneNum()
{
    const std::optional<std::string> number = m_entry.checkedNumber();
    if (!number)
        return;
    DataEngine::Instance().requestComPws(number->c_str(), 0);
    // Opens the gate for one answer. The sent number is kept apart from the field, which can be
    // edited or emptied before the answer comes.
    count = 0;
    gcmobile = *number;
}

void MobileVerifed::responseComPws(void*)
{
    DataEngine& market = DataEngine::Instance();
    // An answer this screen does not take (a repeat) keeps no password in the engine either.
    if (market.commpwstype != 0 || count > 0) {
        // With result 1 tLoginStr carries the password; with result 0 it is the server's error
        // text, which needs no wiping.
        if (market.tradeLoginResult == 1)
            forgetAnswerText(market);
        return;
    }
    // Closed before anything else is done, so a second answer to the same send takes the early
    // return above.
    ++count;
    base::log::system("--通讯密码应答: %d %s--", market.tradeLoginResult, wt::maskedMobile(gcmobile).c_str());
    MobileAccountList* account = wt::selectedMobileAccountToWrite();
    if (market.tradeLoginResult == 0) {
        wt::showAlert(wt::kInfoTitle, kFailed + market.tLoginStr, nullptr, "确定");
        return;
    }
    if (market.tradeLoginResult != 1)
        return;
    // Without a selected saved account the password has nowhere to go, so it is wiped and no
    // download starts.
    if (!account) {
        forgetAnswerText(market);
        return;
    }
    std::string mobile, password;
    // Both texts must fit their request fields and the password must not be empty; otherwise
    // nothing is stored or requested, though the wiping below still takes place.
    const bool fits = wt::fieldText(gcmobile, kVerifyMobileField, true, mobile)
        && wt::fieldText(market.tLoginStr, kVerifyPasswordField, true, password) && !password.empty();
    if (fits) {
        // Only the number: the password stays with the saved account, sealed.
        std::memset(MOBILEACCOUNT, 0, sizeof MOBILEACCOUNT);
        fnd::safeCopy(MOBILEACCOUNT, kVerifyMobileField, mobile);
        // Reset before the request goes out, so that its answer finds the gate open however soon
        // it comes.
        count2 = 0;
        market.requestCrmSelfStock(mobile.c_str(), password.c_str(), 2, wt::watchListCodes(market.selfselstocklist), 0);
        account->mobile = gcmobile;
        // The account takes the password here, ahead of forgetAnswerText, which empties tLoginStr.
        account->setPassword(market.tLoginStr);
    }
    // The local copy is wiped on both paths, which is why the check of fits for leaving comes
    // after it.
    explicit_bzero(password.data(), password.size());
    forgetAnswerText(market);
    if (!fits)
        return;
    market.saveUserData();
    message = wt::showAlert(wt::kInfoTitle, kDownloading, this, "确定");
}

void MobileVerifed::responseCrmSelfStock(void*)
{
    DataEngine& market = DataEngine::Instance();
    // Answers for another step, and repeats for this one, are left alone.
    if (market.SEND1902COUNT != 0 || count2 > 0)
        return;
    ++count2;
    wt::closeWaiting(message);
    // A failed download leaves the phone's own list as it was; the verified number and password
    // stay stored.
    if (market.synchResult == 0) {
        wt::showAlert(wt::kInfoTitle, kDownloadFailed, nullptr, "确定");
        return;
    }
    if (market.synchResult != 1)
        return;
    // The new list is in memory from here on; saveUserData is called for it when the closing alert
    // is answered.
    market.selfselstocklist = wt::cappedWatchList(market.stkarray);
    sokAlert = wt::showAlert(wt::kInfoTitle, kDownloaded, this, "确定");
}

void MobileVerifed::clickedButtonAtIndex(ui::AlertView& alert, int)
{
    // The "downloading" alert has this screen as its delegate too; its button must not leave the
    // screen, so only the final alert passes.
    if (!(sokAlert == &alert))
        return;
    DataEngine::Instance().saveUserData();
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMarketHome);
}
