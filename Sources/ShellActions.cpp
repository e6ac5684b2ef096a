/*
 * Turns toolbar taps and page links into screen changes. toolbarAction maps a tag to a market
 * screen, to enterTrade or to openNewsPage; enterTrade picks its screen from the trade session and
 * the saved account. Market screens go through QelViewControllerMgr and trade screens through
 * WTViewControllerMgr, while the choices rest on fields of the two engine singletons.
 */
#include "ShellActions.h"

#include "AccountText.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/BrowserSettings.h"
#include "QelViewControllerMgr.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <cstring>


namespace shell {

namespace {

// showHomeView spells out this same path for home page 4, so a change belongs in both places.
constexpr const char* kNewsPage = "/wap/html/1/market/index.html";
constexpr const char* kNewNewsPage = "/wap/news/news/gaoduan/index.html";

} // namespace

// False also when a session is already open, so false alone does not mean the account is
// incomplete. With entrustIndex 0 and an empty list, 0 >= 0 answers false before the list is
// indexed.
bool savedAccountStartsSession()
{
    if (hasTradeSession())
        return false;
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    char mobile[kAccountTextSize] {};
    char password[kAccountTextSize] {};
    const int index = engine.entrustIndex;
    // An index naming no saved account counts as an incomplete account.
    if (index < 0 || index >= static_cast<int>(engine.MobileAccountArray.size()))
        return false;
    const MobileAccountList& account = engine.MobileAccountArray[size_t(index)];
    const bool complete = accountText(account.mobile, mobile) && accountText(account.password, password);
    // Only the answer leaves: the copies go at once (the session start reads the account itself).
    explicit_bzero(mobile, sizeof mobile);
    // A plain memset on a buffer that is not read again may be optimized away; explicit_bzero is
    // kept.
    explicit_bzero(password, sizeof password);
    return complete;
}

// The session test comes first because savedAccountStartsSession also answers false during a
// session, which would lead to the login screen.
void enterTrade()
{
    auto openTrade = [](int screen) { WTViewControllerMgr::Instance().switchCurView(screen); };
    if (hasTradeSession())
        openTrade(wtscreens::kTradeMenu);
    else if (savedAccountStartsSession())
        HasMobileLogin::Instance().SendD();
    else
        openTrade(wtscreens::kMobileLogin);
}

void openNewsPage(const std::string& path, const std::string& title, bool popBack)
{
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    // With popBack false the pop is not even tried; with it true, the switch runs only if
    // popViewEx returns false.
    if (!popBack || !registry.popViewEx(true, screens::kBrowser))
        registry.switchCurView(screens::kBrowser);
    if (auto* page = dynamic_cast<BroPageController*>(registry.view_array[screens::kBrowser])) {
        page->titleC->setTitleText(title);
        page->loadUrl(BrowserSettings::Instance().newsAddress(path));
    }
}

void toolbarAction(int tag)
{
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    // Taps wait while a lookup is out, and only then.
    registry.endLookupGivenUp();
    // Read after the call above, so a change made there counts for this tap. A tap stopped here is
    // dropped, not queued.
    if (registry.isneedautoswitch)
        return;
    DataEngine& engine = DataEngine::Instance();
    switch (tag) {
    case 0:
        engine.nMainScreenPageNumber = 0;
        registry.popToRootView();
        break;
    case 1:
        registry.popToRootView();
        registry.switchCurView(screens::kWatchList);
        // Same arguments as showHomeView's home page 1; keep the two in step.
        engine.requestStockList(107, engine.nSelfSelField, 0, 0, 0, 100);
        break;
    case 2:
        enterTrade();
        break;
    case 3:
        registry.popToRootView();
        openNewsPage(engine.nF10InfoIndex == 1 ? kNewNewsPage : kNewsPage, "资讯", false);
        break;
    case 4:
        // Always the function settings: a link that opened the account segment must not keep
        // them out of reach.
        registry.popToRootView();
        registry.switchCurView(screens::kSettings, screens::kFunctionSettings);
        break;
    default:
        break;
    }
}

} // namespace shell
