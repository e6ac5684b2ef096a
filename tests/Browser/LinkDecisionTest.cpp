/*
 * Checks what following a link does to the page, the screen stack, the market requests and the
 * alerts. One table pairs links with expected outcomes, and a single parameterised test opens the
 * page a row names, finishes its first load, follows the link and compares. Separate tests cover
 * outcomes that need earlier state or a second user action, such as a saved account or an alert
 * button. The market and trade engines are shared instances, so tests set the fields they depend
 * on and several restore them.
 */
#include "BrowserFixture.h"
#include "Market/CustomClasses/MarketScreens.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Market/ViewController/BroPageExController.h"
#include "Market/ViewController/BroPageHomeController.h"
#include "Market/ViewController/QelMainScreenController.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Application.h"
#include "UI/Toolbar.h"

#include <optional>

namespace {

using Lines = std::vector<std::string>;

// Where the link is followed. Browser is screen 44 on the stack; Embedded and Home are controllers
// the test makes itself and never pushes, so a link they follow in place leaves the home screen on
// top.
enum class Page { Browser, Embedded, Home };

// One row of the table. Empty fields differ in meaning: an empty browserLoads or title skips that
// check, whereas an empty requests list demands that nothing was sent.
struct LinkCase {
    const char* name;
    Page page;
    std::string link;
    bool follows;                  // the page's own web view goes on to load the link
    Lines requests;
    int top;                       // screen id on top of the stack afterwards
    std::string browserLoads;      // what screen 44 loads instead ("" none)
    std::string title;             // screen 44's visible title afterwards
    // Also true when the tapped link is swapped for another address, since that load counts too.
    bool entryPending;             // a page load is still counted as outstanding
    // Bit mask for grantRights; 0 means no login answer is fed in. The bit equals the number in
    // the marker: l=1024 goes with 1u << 10 and l=8192 with 1u << 13.
    uint64_t rights { 0 };
};

const std::string kCode = "SH600000";

// Screen 44 is opened with the title 资讯, so a row expecting that title says the link left it
// alone. Rows with both follows and entryPending false are links that start no page load at all. A
// module number has to match as written: m/5 opens the ranking, while m/05 loads as an ordinary
// page.
std::vector<LinkCase> linkCases()
{
    const std::string m = kNews + "m/";
    const std::string gold = "http://news.test/wap/html/1/market/zbxw/1.html";
    // Already absolute, so it is expected to load as it stands. The gold address above is instead
    // the result of a join: the link has l=1024& between kNews and market/zbxw/1.html, and
    // dropping the marker leaves that address.
    const std::string theme = "http://news.test/wap/html/1/market/ztjk/index.html";
    return {
        { "OrdinaryPageFollowedInPlace", Page::Browser, kNews + "market/index.html", true, {}, screens::kBrowser, "", "资讯", true },
        { "GoldFeatureWithoutRightShowsItsIntroduction", Page::Browser, kNews + "l=1024&market/zbxw/1.html", false, {}, screens::kBrowser,
          "http://news.test/wap/html/1/f/hjnc.html", "收费功能", true },
        { "GoldFeatureWithRightJoinsTheRelativePath", Page::Browser, kNews + "l=1024&market/zbxw/1.html", false, {}, screens::kBrowser, gold,
          "信息浏览", true, 1u << 10 },
        { "GoldFeatureMarkerAtTheEndOpensTheFolder", Page::Browser, kNews + "l=1024&", false, {}, screens::kBrowser, kNews,
          "信息浏览", true, 1u << 10 },
        { "ThemeFeatureWithoutRightShowsItsIntroduction", Page::Browser, kNews + "l=8192&" + theme, false, {}, screens::kBrowser,
          "http://news.test/wap/news/ztjk/ztjk.html", "收费功能提示", true },
        { "ThemeFeatureWithRightOpensTheAbsoluteAddress", Page::Browser, kNews + "l=8192&" + theme, false, {}, screens::kBrowser, theme,
          "主题监控", true, 1u << 13 },
        { "FeatureMarkerWinsOverChartMarker", Page::Browser, kNews + "@min=SH600000/l=1024&x.html", false, {}, screens::kBrowser,
          "http://news.test/wap/html/1/f/hjnc.html", "收费功能", true },
        { "IntradayLinkAsksStaticData", Page::Browser, kNews + "@min=" + kCode, false, { "2939 " + kCode }, screens::kBrowser, "", "资讯",
          false },
        { "KlineLinkAsksStaticData", Page::Browser, kNews + "@kline=" + kCode, false, { "2939 " + kCode }, screens::kBrowser, "", "资讯",
          false },
        { "AttentionLinkOneGroupThenScreen49", Page::Browser, kNews + "@view=" + kCode, false,
          { "2962 " + kCode + " 6", "2960 " + kCode + " 6" }, screens::kAttention, "", "资讯", false },
        { "LowerCaseCodeDoesNothing", Page::Browser, kNews + "@min=sh600000", false, {}, screens::kBrowser, "", "资讯", false },
        { "EmptyCodeDoesNothing", Page::Browser, kNews + "@kline=", false, {}, screens::kBrowser, "", "资讯", false },
        { "OverLongCodeDoesNothing", Page::Browser, kNews + "@min=SH" + std::string(140, '1'), false, {}, screens::kBrowser, "", "资讯",
          false },
        { "Module1SectorMonitor", Page::Browser, m + "1", false, { "2955 105,17,1,0,0,20" }, screens::kRank, "", "资讯", false },
        { "Module2Quotes", Page::Browser, m + "2", false, { "2955 0,1025,5,0,0,20" }, screens::kListEx, "", "资讯", false },
        { "Module3IsAPage", Page::Browser, m + "3", true, {}, screens::kBrowser, "", "资讯", true },
        // The history screen asks for its list itself when it shows.
        { "Module4History", Page::Browser, m + "4", false, { "2955 106,509 codes" }, screens::kHistory, "", "资讯", false },
        { "Module5Ranking", Page::Browser, m + "5", false, { "2955 0,509,1,0,0,20" }, screens::kRank, "", "资讯", false },
        { "Module6GlobalIndices", Page::Browser, m + "6", false, { "2955 102,17,0,0,0,20" }, screens::kRank, "", "资讯", false },
        { "Module7OpenFunds", Page::Browser, m + "7", false, {}, screens::kOpenFund, "", "资讯", false },
        { "Module8WatchList", Page::Browser, m + "8", false, { "2955 107,509 codes" }, screens::kWatchList, "", "资讯", false },
        { "Module9MajorIndices", Page::Browser, m + "9", false, { "2955 101,233,0,0,0,20" }, screens::kRank, "", "资讯", false },
        { "Module10Keypad", Page::Browser, m + "10", false, {}, screens::kKeypad, "", "资讯", false },
        { "Module11ForeignExchange", Page::Browser, m + "11", false, { "2955 104,17,0,0,0,20" }, screens::kRank, "", "资讯", false },
        { "Module12HongKong", Page::Browser, m + "12", false, {}, screens::kHKMarket, "", "资讯", false },
        { "Module13SendsNothing", Page::Browser, m + "13", false, {}, screens::kBrowser, "", "资讯", false },
        { "Module15Settings", Page::Browser, m + "15", false, {}, screens::kSettings, "", "资讯", false },
        { "Module16Help", Page::Browser, m + "16", false, {}, screens::kSettings, "", "资讯", false },
        { "Module17IsAPage", Page::Browser, m + "17", true, {}, screens::kBrowser, "", "资讯", true },
        { "Module18Recommend", Page::Browser, m + "18", false, {}, screens::kRecommend, "", "资讯", false },
        { "Module19Register", Page::Browser, m + "19", false, {}, screens::kBind, "", "资讯", false },
        { "Module20IndexFutures", Page::Browser, m + "20", false, { "2955 103,509,1,0,0,20" }, screens::kRank, "", "资讯", false },
        { "Module21Futures", Page::Browser, m + "21", false, { "2955 25,509,1,0,0,20" }, screens::kRank, "", "资讯", false },
        { "Module22Help", Page::Browser, m + "22", false, {}, screens::kSettings, "", "资讯", false },
        { "Module23StopsTheLink", Page::Browser, m + "23", false, {}, screens::kBrowser, "", "资讯", false },
        { "Module24Commodities", Page::Browser, m + "24", false, { "2937" }, screens::kProductMarket, "", "资讯", false },
        { "Module25SubscriberLogin", Page::Browser, m + "25", false, {}, screens::kSubscriberLogin, "", "资讯", false },
        { "Module26SubscriberLogin", Page::Browser, m + "26", false, {}, screens::kSubscriberLogin, "", "资讯", false },
        // Through the root, whose home screen asks for the scrolling notice on appearing.
        { "Module28WithoutMobileRegisters", Page::Browser, m + "28", false, { "2945" }, screens::kBind, "", "资讯", false },
        { "Module29IsAPage", Page::Browser, m + "29", true, {}, screens::kBrowser, "", "资讯", true },
        { "LeadingZeroIsAPage", Page::Browser, m + "05", true, {}, screens::kBrowser, "", "资讯", true },
        { "EmbeddedFollowsOrdinaryLinks", Page::Embedded, kNews + "market/index.html", true, {}, screens::kHome, "", "", true },
        { "EmbeddedModuleOpensRanking", Page::Embedded, m + "5", false, { "2955 0,509,1,0,0,20" }, screens::kRank, "", "", false },
        { "EmbeddedIntradayLink", Page::Embedded, kNews + "@min=" + kCode, false, { "2939 " + kCode }, screens::kHome, "", "", false },
        { "HomeOpensOrdinaryLinksInBrowser", Page::Home, kNews + "market/index.html", false, {}, screens::kBrowser,
          kNews + "market/index.html", "信息浏览", true },
        { "HomeFollowsTheBrokerHomePage", Page::Home, kHome, true, {}, screens::kHome, "", "", true },
        { "HomeModuleOpensRanking", Page::Home, m + "5", false, { "2955 0,509,1,0,0,20" }, screens::kRank, "", "", false },
    };
}

} // namespace

class LinkDecisionTest : public BrowserTest, public testing::WithParamInterface<LinkCase> {};

// Each row takes the same path: rights, page, first load, link, comparisons. The first load has to
// finish before the link is followed, because its page entry would otherwise still be pending and
// the last check would prove nothing.
TEST_P(LinkDecisionTest, AnswerRequestsScreenTitleAndPageEntry)
{
    const LinkCase& c = GetParam();
    // Rights come before the page is opened, so anything sent in response to the login answer is
    // dropped by the StubNet reset in either branch below.
    if (c.rights)
        grantRights(c.rights);
    BroPageExController embedded;
    BroPageHomeController home;
    BroPageController* page = nullptr;
    if (c.page == Page::Browser) {
        page = &openBrowser();
    } else {
        // The cast gives both arms of the conditional one pointer type. With no screen around it,
        // the page gets its frame and view from the test before it loads anything.
        page = c.page == Page::Embedded ? static_cast<BroPageController*>(&embedded) : &home;
        page->setCurFrame({ 0, 0, 320, 300 });
        page->view();
        // Home starts on the address the fixture stored in engine.QSHome. Its rows depend on that:
        // following kHome again stays in place, while an ordinary news page opens in screen 44.
        page->loadUrl(c.page == Page::Home ? kHome : kNews + "links.html");
        ASSERT_TRUE(backend->finish());
        StubNet::reset();
    }
    ASSERT_FALSE(page->webView()->isHidden());

    page->webView()->followLink(c.link);
    settle();

    EXPECT_EQ(loading(*page, c.link), c.follows);
    EXPECT_EQ(sentRequests(), c.requests);
    EXPECT_EQ(topScreen(), c.top);
    // In a Browser row this is the same page that turned the link down; in the Home row it is
    // screen 44 opened by the link.
    if (!c.browserLoads.empty()) {
        EXPECT_TRUE(loading(browser(), c.browserLoads)) << browser().webView()->request().url;
    }
    if (!c.title.empty()) {
        EXPECT_EQ(title(), c.title);
    }
    EXPECT_EQ(pageEntryPending(), c.entryPending);
}

// The row's name becomes the last part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Links, LinkDecisionTest, testing::ValuesIn(linkCases()),
                         [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// The page entries above are the test's alone: the home screen's own broker home page was asked
// of the test's backend and has come before the test began, so no load ends in the middle of one.
TEST_F(BrowserTest, HomeScreensOwnPageHasComeBeforeATestBegins)
{
    auto* home = dynamic_cast<QelMainScreenController*>(screen(screens::kHome));
    ASSERT_TRUE(home && home->homePage());
    const ui::WebView* web = home->homePage()->webView();
    ASSERT_FALSE(backend->loads().empty());
    // The first load the fake backend recorded has to be the home page's own. Had the backend been
    // installed after the shell was built, that load would have gone elsewhere.
    EXPECT_EQ(backend->loads().front().request.url, web->request().url);
    EXPECT_EQ(backend->openCount(), 0u);
    EXPECT_FALSE(web->isLoading());
    EXPECT_FALSE(web->isHidden());
    EXPECT_FALSE(pageEntryPending());
}

// Reads the state straight after the link, with no settle and no answer fed in: the page number
// and both flags are set while the link is handled, ahead of the data.
TEST_F(BrowserTest, ChartLinksSetThePageAndAwaitTheStaticData)
{
    DataEngine& engine = DataEngine::Instance();
    for (auto [marker, page] : { std::pair { "@min=", 0 }, std::pair { "@kline=", 1 } }) {
        // Starting values that match neither outcome, so 0 for @min= and 1 for @kline= must have
        // been written by the link.
        engine.nMinViewPageNumber = 7;
        engine.isGetTitleFromStaicData = false;
        registry().isneedautoswitch = false;
        openBrowser().webView()->followLink(kNews + marker + "SZ000001");
        EXPECT_EQ(engine.nMinViewPageNumber, page) << marker;
        EXPECT_TRUE(engine.isGetTitleFromStaicData);
        EXPECT_TRUE(registry().isneedautoswitch);
    }
}

// Counterpart of the Module28WithoutMobileRegisters row: with a mobile number set, the same link
// ends on kBindOK instead of kBind. Comparing the whole stack shows that screen 44 was removed on
// the way.
TEST_F(BrowserTest, Module28WithMobileOpensPhoneBindingFromTheRoot)
{
    fnd::safeCopy(DataEngine::Instance().reg_mobilephone, "13912345678", fnd::Charset::UTF8);
    openBrowser().webView()->followLink(kNews + "m/28");
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kBindOK }));
    fnd::safeCopy(DataEngine::Instance().reg_mobilephone, "", fnd::Charset::UTF8);
}

// A rank list already lies under screen 44. The link has to go back to it rather than push a
// second one, so home, rank and browser shrink to home and rank, with the same request as in the
// Module20 row.
TEST_F(BrowserTest, Module20ReturnsToTheStackedListKeepingItsType)
{
    registry().switchCurView(screens::kRank, 6);
    settle();
    openBrowser().webView()->followLink(kNews + "m/20");
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kRank }));
    EXPECT_EQ(sentRequests(), (Lines { "2955 103,509,1,0,0,20" }));
}

// The link is on the news server, yet with itunes/ in its path it is offered to the system instead
// of the web view. Nothing opens until button 1 of the alert is tapped.
TEST_F(BrowserTest, OutsideLinkOpensOnlyAfterTheUserAgrees)
{
    ui::Application& application = ui::Application::Instance();
    // The record of opened addresses belongs to a shared instance, so growth is measured rather
    // than the total.
    const size_t before = application.openedURLs().size();
    const std::string link = kNews + "itunes/download.html";
    BroPageController& page = openBrowser();
    page.webView()->followLink(link);
    settle();
    EXPECT_FALSE(loading(page, link));
    EXPECT_FALSE(pageEntryPending());
    ASSERT_EQ(ui::AlertView::shownAlerts().size(), 1u);
    ui::AlertView* alert = ui::AlertView::shownAlerts().front();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_NE(alert->message().find(link), std::string::npos);
    EXPECT_EQ(application.openedURLs().size(), before);
    host.tap(alert->buttonAtIndex(1));
    settle();
    ASSERT_EQ(application.openedURLs().size(), before + 1);
    EXPECT_EQ(application.openedURLs().back(), link);
}

// Follows the trade link twice: without a saved account the mobile login screen appears at once,
// with one the user is asked first. After the user agrees, screen 44 stays on top behind a waiting
// alert.
TEST_F(BrowserTest, TradeModuleAsksBeforeStartingASessionWithTheSavedAccount)
{
    TradeDataEngine& trade = TradeDataEngine::Instance();
    const std::vector<MobileAccountList> saved = trade.MobileAccountArray;
    const int savedIndex = trade.entrustIndex;

    trade.MobileAccountArray.clear();
    openBrowser().webView()->followLink(kNews + "m/14");
    settle();
    EXPECT_TRUE(ui::AlertView::shownAlerts().empty());
    EXPECT_EQ(navigation().topViewController(), WTViewControllerMgr::Instance().view_array()[wtscreens::kMobileLogin]);
    EXPECT_FALSE(pageEntryPending());

    MobileAccountList account;
    account.setMobile("13800138000");
    account.setPassword("123456");
    account.setQsname("云岫证券");
    trade.MobileAccountArray = { account };
    trade.entrustIndex = 0;
    openBrowser().webView()->followLink(kNews + "m/14");
    settle();
    EXPECT_EQ(topScreen(), 44);
    ASSERT_EQ(ui::AlertView::shownAlerts().size(), 1u);
    ui::AlertView* alert = ui::AlertView::shownAlerts().front();
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "登录");
    host.tap(alert->buttonAtIndex(1));
    settle();
    // The session start waits for the key exchange where the user is.
    EXPECT_EQ(topScreen(), 44);
    // Still one alert: the question is gone and the waiting message has taken its place.
    ASSERT_EQ(ui::AlertView::shownAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::shownAlerts().front()->message(), HasMobileLogin::kWaiting);
    ui::AlertView::shownAlerts().front()->dismissWithClickedButtonIndex(0, false);

    trade.MobileAccountArray = saved;
    trade.entrustIndex = savedIndex;
}

// Taps the toolbar's news button once for each choice in nF10InfoIndex. Each choice has its own
// index page, which loads in the same screen 44 rather than in a new one.
TEST_F(BrowserTest, ToolbarNewsOpensTheNewsIndexChosenInSettings)
{
    DataEngine& engine = DataEngine::Instance();
    const int saved = engine.nF10InfoIndex;
    for (auto [choice, path] : { std::pair { 1, "/wap/news/news/gaoduan/index.html" },
                                 std::pair { 0, "/wap/html/1/market/index.html" } }) {
        engine.nF10InfoIndex = choice;
        BroPageController& page = openBrowser(kNews + "a.html");
        // A different title first, so that finding 资讯 afterwards shows the tap set it.
        page.titleC->setTitleText("别的");
        ASSERT_NE(page.toolbar2, nullptr);
        host.tap(page.toolbar2->buttonForItem(page.toolbar2->items()[3]));
        settle();
        EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kBrowser }));
        EXPECT_EQ(title(), "资讯");
        EXPECT_TRUE(loading(page, std::string("http://news.test") + path)) << page.webView()->request().url;
    }
    engine.nF10InfoIndex = saved;
}
