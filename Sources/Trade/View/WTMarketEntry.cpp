/*
 * Connects the market side to the trade screens and engine through three small adapters that
 * implement TradeNavigator, TradeAccounts and TradeNotices. They hold no state of their own: each
 * call goes straight to the trade side's singletons or functions. WTViewControllerMgr hands them
 * out by reference.
 */
#include "Trade/View/WTViewControllerMgr.h"

#include "Market/CustomClasses/TradeAccounts.h"
#include "Market/CustomClasses/TradeNavigator.h"
#include "Market/CustomClasses/TradeNotices.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTScreenSetters.h"

namespace {

// The market side's way to the trade screens and engine.
class MarketEntry final : public TradeNavigator {
public:
    void switchCurView(int screen) override { WTViewControllerMgr::Instance().switchCurView(screen); }
    void switchCurView(int screen, const std::string& code) override { WTViewControllerMgr::Instance().switchCurView(screen, code); }
    void setCode(int screen, const std::string& code) override
    {
        // A screen that takes no presets, or a null one, fails the cast, and the code is dropped
        // without notice.
        if (auto* form = dynamic_cast<WTScreenSetters*>(WTViewControllerMgr::Instance().CatchUIViewControl(screen)))
            form->setCode(code);
    }
    // The leading :: is needed: without it the name would find this method and call itself without
    // end.
    bool hasTradeSession() override { return ::hasTradeSession(); }
    void openBrokerEntry(std::string_view brokerName) override { HasMobileLogin::JudgeMethod(brokerName); }
};

// The trade engine's saved accounts and servers.
class MarketAccounts final : public TradeAccounts {
public:
    // Hands out a reference, so what the caller changes in the list is changed for the engine too.
    std::vector<MobileAccountList>& MobileAccountArray() override { return TradeDataEngine::Instance().MobileAccountArray; }
    int entrustIndex() override { return TradeDataEngine::Instance().entrustIndex; }
    // Stored as given, with no check against the size of MobileAccountArray.
    void setEntrustIndex(int index) override { TradeDataEngine::Instance().entrustIndex = index; }
    void renewServerList() override
    {
        TradeDataEngine& trade = TradeDataEngine::Instance();
        trade.isCreatNewSockCtx = true;
        // The old server entries are cleared before InitSockServerList builds the list anew.
        WT_ClearServerInfo();
        trade.InitSockServerList();
        trade.bInitStatus = false;
    }
};

class MarketNotices final : public TradeNotices {
public:
    void showInfo(const std::string& message) override { wt::showInfo(message); }
};

} // namespace

TradeNavigator& WTViewControllerMgr::marketEntry()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // but must not delete it.
    static MarketEntry entry;
    return entry;
}

TradeAccounts& WTViewControllerMgr::marketAccounts()
{
    static MarketAccounts accounts;
    return accounts;
}

TradeNotices& WTViewControllerMgr::marketNotices()
{
    static MarketNotices notices;
    return notices;
}
