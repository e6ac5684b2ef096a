/*
 * Decides, for a navigation of the in-app browser, whether the web view loads the link or the
 * program acts on it. callIntraModule checks both the showing page and the link against
 * BrowserSettings, then nativeLink matches the link's text and passes it to featureLink, codeLink,
 * outsideLink or moduleLink. Those act through the screen registry and DataEngine, often dropping
 * queued requests before asking for new data and opening a screen. An empty optional from
 * nativeLink means an ordinary link, which is followed in place or handed to screen 44.
 */
#include "Market/ViewController/BroPageController.h"

#include "Core/Log.h"
#include "Foundation/Url.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/ViewController/BrowserSettings.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "UI/AlertView.h"
#include "UI/Application.h"
#include "Util/SecurityCode.h"

#include <memory>

namespace {

constexpr std::string_view kGoldMark = "/l=1024&";
constexpr std::string_view kThemeMark = "/l=8192&";
constexpr int kGoldRight = 10;
constexpr int kThemeRight = 13;

ScreenNavigator& registry()
{
    return ScreenNavigator::current();
}

void clearPageEntry()
{
    DataEngine::Instance().clearRequestObserver(marketcmd::kPageLoad);
}

void clearQueue()
{
    DataEngine::Instance().clearRequestQueue();
}

void open(int screen, ScreenNavigator::UserInfo value = std::nullopt)
{
    registry().switchCurView(screen, value);
}

void popBackOrOpen(int screen, ScreenNavigator::UserInfo value = std::nullopt)
{
    if (!registry().popViewEx(true, screen))
        open(screen, value);
}

// A list page from its first row, sorted descending; reset empties the list screen until it answers.
void listRequest(int row, int field, int sort, int rows, bool reset = true)
{
    DataEngine& engine = DataEngine::Instance();
    if (reset)
        engine.stocklistcount = 0;
    engine.requestStockList(uint16_t(row), uint16_t(field), uint16_t(sort), 0, 0, uint16_t(rows));
}

// The module number a link's last path segment names ("…/5"), or 0.
int moduleNumber(const std::string& link)
{
    const fnd::Url url = fnd::Url::parse(link);
    if (url.hasQuery || url.hasFragment)
        return 0;
    const size_t slash = url.path.rfind('/');
    if (slash == std::string::npos)
        return 0;
    const std::string_view segment = std::string_view(url.path).substr(slash + 1);
    // One or two digits without a leading zero: "/5" gives 5, while "/05", "/123" and "/5?a=1"
    // give 0, as does "/29" at the range check below.
    if (segment.empty() || segment.size() > 2 || segment.front() == '0')
        return 0;
    int n = 0;
    for (char c : segment) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n <= 28 ? n : 0;
}

bool rightValid(int right)
{
    const DataEngine& engine = DataEngine::Instance();
    return engine.userpower && engine.userpower->isPowerValid(right);
}

void confirm(const std::string& message, const std::string& action, std::function<void()> onConfirm)
{
    auto alert = std::make_unique<ui::AlertView>("提示", message, nullptr, "取消", std::vector<std::string> { action });
    alert->onClick = [onConfirm = std::move(onConfirm)](ui::AlertView&, int index) {
        // Index 0 is the cancel button and 1 the single action passed in, so cancelling runs
        // nothing.
        if (index == 1)
            onConfirm();
    };
    ui::AlertView::show(std::move(alert));
}

} // namespace

std::string BroPageController::convertMarkURL(const std::string& link, std::string_view mark)
{
    const size_t at = link.find(mark);
    if (at == std::string::npos)
        return link;
    std::string rest = link.substr(at + mark.size());
    if (const size_t absolute = rest.find("http://"); absolute != std::string::npos)
        return rest.substr(absolute);
    if (!rest.empty() && rest.front() == '.')
        rest.erase(0, 1);
    return link.substr(0, at) + "/" + rest;
}

bool BroPageController::callIntraModule(const std::string& link)
{
    bool answer = true;
    const BrowserSettings& settings = BrowserSettings::Instance();
    // Native actions need an allowed page as well as an allowed link; otherwise a page from
    // elsewhere could start one merely by linking to the broker's server. A load the program asked
    // for itself needs no page check.
    const bool pageAllowed = m_nativeLoad || (subWebView && settings.isAllowed(subWebView->absoluteURL()));
    std::optional<bool> native;
    if (link.size() > 3 && pageAllowed && settings.isAllowed(link))
        native = nativeLink(link);
    if (native) {
        answer = *native;
    } else if (link == DataEngine::Instance().QSHome || followsOrdinaryLinks()) {
        answer = true;
    } else {
        answer = false;
        if (link.size() > 3)
            if (BroPageController* page = showBroPage("信息浏览"))
                page->loadUrl(link);
    }
    base::log::system("callIntraModule");
    return answer;
}

// The first match wins, so a link with a feature mark is not read as a code or module link. Empty
// means that nothing matched and the link is an ordinary one; false means it was dealt with here.
std::optional<bool> BroPageController::nativeLink(const std::string& link)
{
    if (link.find(kGoldMark) != std::string::npos)
        return featureLink(link, kGoldRight, kGoldMark);
    if (link.find(kThemeMark) != std::string::npos)
        return featureLink(link, kThemeRight, kThemeMark);
    for (std::string_view mark : { "@min=", "@kline=", "@view=" })
        if (link.find(mark) != std::string::npos)
            return codeLink(link, mark);
    if (link.find("itunes") != std::string::npos) {
        outsideLink(link);
        return false;
    }
    // moduleLink has no case for 3 and 17 and would answer false, so they are left out here and
    // treated as ordinary links.
    if (const int module = moduleNumber(link); module != 0 && module != 3 && module != 17)
        return moduleLink(module, link);
    return std::nullopt;
}

// The right decides what is loaded, not whether the browser shows: without it an address on the
// news server takes the place of the converted link.
bool BroPageController::featureLink(const std::string& link, int right, std::string_view mark)
{
    const BrowserSettings& settings = BrowserSettings::Instance();
    const bool valid = rightValid(right);
    if (right == kGoldRight) {
        BroPageController* page = showBroPage(valid ? "信息浏览" : "收费功能");
        if (page)
            page->loadUrl(valid ? convertMarkURL(link, mark) : settings.newsAddress("/wap/html/1/f/hjnc.html"));
        return false;
    }
    auto* page = dynamic_cast<BroPageController*>(registry().screenAt(screens::kBrowser));
    if (!valid) {
        if (page)
            page->loadUrl(settings.newsAddress("/wap/news/ztjk/ztjk.html"));
        showBroPage("收费功能提示");
        return false;
    }
    if ((page = showBroPage("主题监控")))
        page->loadUrl(convertMarkURL(link, mark));
    return false;
}

bool BroPageController::codeLink(const std::string& link, std::string_view mark)
{
    clearPageEntry();
    // Everything from the mark to the end of the link is the code, and isLinkCode must accept it
    // whole before a request goes out.
    const std::string code = link.substr(link.find(mark) + mark.size());
    if (!SecurityCode::isLinkCode(code)) {
        base::log::system("callIntraModule: no security code in the link");
        return false;
    }
    DataEngine& engine = DataEngine::Instance();
    if (mark == "@view=") {
        clearQueue();
        engine.beginGroupPack();
        engine.requestAttentionTrendPlate(code.c_str(), 6);
        engine.requestAttentionTrendStock(code.c_str(), 6);
        engine.endGroupPack();
        if (auto* attention = dynamic_cast<StockAttentionViewController*>(registry().screenAt(StockAttentionViewController::kScreenId)))
            attention->setStockCode(code);
        open(StockAttentionViewController::kScreenId);
        return false;
    }
    // No screen is opened here, unlike for "@view=". The page number, 0 for "@min=" and 1 for
    // "@kline=", and the auto-switch flag are set before the security's data is requested.
    engine.nMinViewPageNumber = mark == "@min=" ? 0 : 1;
    engine.isGetTitleFromStaicData = true;
    clearQueue();
    registry().setNeedAutoSwitch(true);
    engine.requestSecuritySData(code.c_str());
    return false;
}

void BroPageController::outsideLink(const std::string& link)
{
    clearPageEntry();
    if (!fnd::Url::parse(link).isHttp()) {
        base::log::system("callIntraModule: outside link refused");
        return;
    }
    // The lambda owns a copy of the link, because the user may answer after this call has returned
    // and its reference is gone.
    confirm("即将离开本程序，打开外部链接：\n" + link, "打开", [link] { ui::Application::Instance().openURL(link); });
}

void BroPageController::tradeEntry()
{
    // A page may ask for trading, but only the user starts a session with the saved account.
    if (ScreenNavigator::current().savedAccountStartsSession())
        confirm("是否使用已保存的账户登录交易？", "登录", [] { ScreenNavigator::current().enterTrade(); });
    else
        ScreenNavigator::current().enterTrade();
}

// Works in two stages. The modules of the first switch return from inside it and so skip the
// shared clearPageEntry, which 27 calls itself when there is no signed query. The others break
// out, share that call and are handled by the second switch. The answer is false throughout, so
// the web view does not load a module link itself.
bool BroPageController::moduleLink(int module, const std::string& link)
{
    DataEngine& engine = DataEngine::Instance();
    switch (module) {
    // The queue is cleared before the request, or the new request would be dropped with the old
    // ones.
    case 1: clearQueue(); listRequest(105, 17, 1, 20); open(screens::kSectorMenu, 105); return false;
    case 2: clearQueue(); listRequest(0, 1025, 5, 20); open(screens::kListEx, 0); return false;
    case 4: clearQueue(); open(screens::kHistory); return false;
    case 5: clearQueue(); listRequest(0, engine.nRankField, 1, 20); open(screens::kRankMenu, 0); return false;
    case 6: clearQueue(); listRequest(102, 17, 0, 20); open(screens::kRank, 102); return false;
    // The last argument leaves stocklistcount alone, so the list is not emptied while the answer
    // is awaited.
    case 8: clearQueue(); listRequest(107, engine.nSelfSelField, 0, 100, false); open(screens::kWatchList); return false;
    case 9: clearQueue(); listRequest(101, 233, 0, 20); open(screens::kIndexMenu, 101); return false;
    case 11: clearQueue(); listRequest(104, 17, 0, 20); open(screens::kRank, 104); return false;
    case 20: clearQueue(); listRequest(103, kDefaultFieldMask, 1, 20); popBackOrOpen(screens::kRank, 103); return false;
    case 21: clearQueue(); listRequest(25, kDefaultFieldMask, 1, 20); open(screens::kRank, 25); return false;
    case 24: clearQueue(); engine.requestProductCategory(); open(screens::kProductMarket); return false;
    case 27: {
        const std::optional<std::string> query = convertGuessURL();
        if (!query) {
            clearPageEntry();
            base::log::system("callIntraModule: no page signing value configured, signed page not opened");
            return false;
        }
        auto* page = dynamic_cast<BroPageController*>(registry().screenAt(screens::kBrowser));
        if (page)
            page->loadUrl(link + "/" + *query);
        showBroPage("信息浏览");
        return false;
    }
    default: break;
    }
    clearPageEntry();
    switch (module) {
    case 7: open(screens::kOpenFund); break;
    case 10: open(screens::kKeypad); break;
    case 12: open(screens::kHKMarket); break;
    case 13: break;  // no screen shows the rates yet: nothing is asked for
    case 14: tradeEntry(); break;
    case 15: open(screens::kSettings, 1); break;
    case 16: open(screens::kSettings, 2); break;
    case 18: popBackOrOpen(screens::kRecommend); break;
    case 19: popBackOrOpen(screens::kBind); break;
    case 22: open(screens::kSettings, 2); break;
    case 23: break;
    case 25: open(screens::kSubscriberLogin); break;
    case 26: popBackOrOpen(screens::kSubscriberLogin); break;
    case 28:
        // Back to the root first, so that the next screen opens directly above it; an empty phone
        // number selects kBind, a filled one kBindOK.
        registry().popToRootView();
        open(engine.reg_mobilephone[0] != '\0' ? screens::kBindOK : screens::kBind);
        break;
    default: break;
    }
    return false;
}
