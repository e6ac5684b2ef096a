/*
 * Shows the bound accounts with two action rows below them and starts the flow behind each row. A
 * bound account has its fields packed into TRADE_ACCOUNT before the login screen opens. Adding one
 * either goes straight to a login or passes through a confirmation alert and a request for
 * regions, whose reply opens the picker. Replies arrive through responseC, for which the screen
 * stays attached to the engine from loadView until its destruction.
 */
#include "Trade/View/AccountList.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/DataProvider/TradeUserData.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kBoundAccountLogin = wtscreens::kDTradeLogin;
constexpr int kRemoveAccount = wtscreens::kRemoveAccount;
constexpr int kRegionPicker = wtscreens::kRegionTable;

// Copies a text into its slot of a session buffer; false (slot untouched) when it does not fit.
bool putSlot(char* slot, size_t width, const std::string& text)
{
    std::string bytes;
    if (!wt::fieldText(text, width, true, bytes))
        return false;
    // The whole slot is zeroed first, so a shorter text leaves no tail of the one before. The copy
    // relies on fieldText having checked the width.
    std::memset(slot, 0, width);
    std::memcpy(slot, bytes.data(), bytes.size());
    return true;
}

// A missing value becomes an empty text, which atoi reads as 0.
std::string accountText(const std::string* value)
{
    return value ? *value : std::string();
}

} // namespace

AccountList::AccountList() : WTTextListController("AccountCell") {}

AccountList::~AccountList()
{
    // Without this the engine would go on notifying a destroyed screen.
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

void AccountList::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    buildTable(kTitle);
}

std::string AccountList::confirmationText(const std::string& broker)
{
    return "      中国" + broker + "提示您,如果您选择[确定],将视同开通手机网上交易功能,请认真阅读中国" + broker +
           "网站相关风险提示,若不能任同其条款,您可选择[放弃].";
}

void AccountList::viewWillAppear(bool animated)
{
    WTTextListController::viewWillAppear(animated);
    buildTable(kTitle);
    if (const MobileAccountList* account = wt::selectedMobileAccount())
        DataEngine::Instance().setEntrustName(account->qsname);
    rebuildRows();
}

// Row i shows entry i of Array1016, so a tapped row serves directly as the account index. The two
// action rows must stay last and in this order, because taps on them are recognised by counting
// from the end.
void AccountList::rebuildRows()
{
    array.clear();
    for (const std::string& account : TradeDataEngine::Instance().Array1016)
        array.push_back(TradeHelper::Instance().maskAccount(account));
    array.push_back(kAddRow);
    array.push_back(kRemoveRow);
    reload();
}

void AccountList::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    const size_t n = array.size();
    const size_t row = size_t(path.row);
    // With five rows, 0 to 2 are accounts, 3 adds and 4 removes. Adding to row instead of
    // subtracting from n avoids a wrap below zero on a short list.
    if (row + 2 == n)
        addAccount();
    else if (row + 1 == n)
        WTViewControllerMgr::Instance().switchCurView(kRemoveAccount);
    else if (row < n)
        openBoundAccount(row);
}

void AccountList::addAccount()
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const MobileAccountList* account = wt::selectedMobileAccount();
    // Without the flags of a reply 13009 there is no way to tell which road a new account takes.
    if (engine.JUDGE13008.empty() || !account) {
        wt::showInfo(account ? kNoFlags : kNoMobile);
        return;
    }
    const JudgeNewAccountList& flags = engine.JUDGE13008.front();
    // A flag of 0, which a missing or non-numeric text also yields, asks for the confirmation
    // first; another number leads straight to the login.
    if (std::atoi(accountText(flags.get32003String()).c_str()) == 0) {
        m_confirmation = wt::showAlert("确认信息", confirmationText(account->qsname), this, "取消", { "确定" });
        return;
    }
    if (!putSlot(PARAM12057, sizeof PARAM12057, accountText(flags.get32002String()))) {
        wt::showInfo(kNoFlags);
        return;
    }
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kNewAccountLoginScreen);
}

// The three lists run in parallel by index. Where one is shorter, its field is sent as an empty
// text.
void AccountList::openBoundAccount(size_t index)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    auto at = [](const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); };
    // Packed in a local buffer first, so a field that does not fit leaves the previous
    // TRADE_ACCOUNT whole.
    char account[sizeof TRADE_ACCOUNT] {};
    // Type code 10 at 0, account 50 at 10, branch code 20 at 60.
    if (!putSlot(account, 10, at(engine.Array1021, index)) || !putSlot(account + 10, 50, at(engine.Array1016, index)) ||
        !putSlot(account + 60, 20, at(engine.Array1005, index))) {
        wt::showInfo("  账户信息过长，无法登录。");
        return;
    }
    std::memcpy(TRADE_ACCOUNT, account, sizeof TRADE_ACCOUNT);
    WTViewControllerMgr::Instance().switchCurView(kBoundAccountLogin);
}

void AccountList::viewDidDisappear(bool animated)
{
    WTTextListController::viewDidDisappear(animated);
    // Ends the wait when the screen goes, so a late reply does not open the region picker over
    // another screen.
    regionsWait.end();
}

void AccountList::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    // "返回" on the waiting alert gives the regions up.
    if (&alert == message.get())
        regionsWait.end();
    // Index 1 is "确定". Another button, or another alert, sends nothing.
    if (&alert != m_confirmation.get() || index != 1)
        return;
    // Looked up again, since the selection may have changed while the alert was open.
    const MobileAccountList* account = wt::selectedMobileAccount();
    std::string mobile;
    if (!account || !wt::fieldText(account->mobile, 100, false, mobile)) {
        wt::showInfo(kNoMobile);
        return;
    }
    message = wt::showInfo(kReading, this);
    // The result of the request goes to regionsWait, which responseC asks whether the awaited
    // answer has come.
    regionsWait.begin(TradeDataEngine::Instance().request12058("0", "50", mobile.c_str()));
}

void AccountList::responseC(int function, void*)
{
    // A regions reply that this screen is not waiting for matches neither branch and is ignored.
    if (function == trade_fn::kRegionsReply && regionsWait.endIfAnswered()) {
        wt::closeWaiting(message);
        WTViewControllerMgr::Instance().switchCurView(kRegionPicker);
    } else if (function == trade_fn::kBoundAccountsReply) {
        rebuildRows();
    }
}
