#include "ShellActions.h"

#include "AccountText.h"
#include "HasMobileLogin.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <cstdlib>

namespace shell {

namespace {

constexpr int kBrowserScreen = 44;
constexpr const char* kNewsPage = "/wap/html/1/market/index.html";
constexpr const char* kNewNewsPage = "/wap/news/news/gaoduan/index.html";

} // namespace

void enterTrade()
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    auto openTrade = [](int screen) { WTViewControllerMgr::Instance().switchCurView(screen); };
    if (hasTradeSession()) {
        openTrade(0);
        return;
    }
    char mobile[kAccountTextSize] {};
    char password[kAccountTextSize] {};
    const int index = engine.entrustIndex;
    // An index naming no saved account counts as an incomplete account.
    if (index >= 0 && index < static_cast<int>(engine.MobileAccountArray.size())) {
        const MobileAccountList& account = engine.MobileAccountArray[size_t(index)];
        if (accountText(account.mobile, mobile) && accountText(account.password, password)) {
            HasMobileLogin::SendD();
            return;
        }
    }
    openTrade(6);
}

std::string newsAddress(const std::string& path)
{
    const char* host = std::getenv("QEL_NEWS_HOST");
    return "http://" + std::string(host && *host ? host : "127.0.0.1") + path;
}

void openNewsPage(const std::string& path, const std::string& title, bool popBack)
{
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    if (!popBack || !registry.popViewEx(true, kBrowserScreen))
        registry.switchCurView(kBrowserScreen);
    // The page and its title go to the browser screen once it exists.
    (void)title;
    (void)newsAddress(path);
}

void toolbarAction(int tag)
{
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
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
        registry.switchCurView(7);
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
        registry.popToRootView();
        registry.switchCurView(6);
        break;
    default:
        break;
    }
}

} // namespace shell
