/*
 * Tests the rules behind the web page screen. The first tests call plain functions for feature
 * markers, security codes and hashing. The others run the browser on the fake web backend: they
 * start a load, let it finish, fail or time out, and then read the page, the page entry and the
 * requests. They cover the signed address, the servers whose links act natively, reloading, going
 * back and what reaches the log.
 */
#include "BrowserFixture.h"
#include "Market/CustomClasses/MarketScreens.h"

#include "Core/Log.h"
#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "Util/SecurityCode.h"

namespace {

struct MarkCase {
    std::string link;
    std::string mark;
    std::string target;
};

struct CodeCase {
    std::string code;
    bool valid;
};

struct ForeignCase {
    const char* name;
    std::string page;  // where the link is tapped
    std::string link;
};

// Takes no zone, so it relies on fromComponents reading the parts as Shanghai time. The ASSERT on
// the day in the signed query test confirms it: 00:30 on the 5th has to read as the 4th at offset
// 0.
double shanghai(int year, int month, int day, int hour, int minute)
{
    return fnd::Dates::fromComponents({ year, month, day, hour, minute, 0, 1 });
}

} // namespace

// If the text after the marker holds an absolute address, that address is the target, even behind
// go?to=. Otherwise the text is joined to what precedes the marker, less a leading dot:
// ./ztjk/index.html becomes /ztjk/index.html, which after x/ gives x//ztjk/index.html.
TEST(BroPageRules, ConvertMarkURL)
{
    const MarkCase cases[] = {
        { "http://a.test/x/l=1024&http://b.test/p.html", "/l=1024&", "http://b.test/p.html" },
        { "http://a.test/x/l=1024&market/1.html", "/l=1024&", "http://a.test/x/market/1.html" },
        { "http://a.test/x/l=8192&./ztjk/index.html", "/l=8192&", "http://a.test/x//ztjk/index.html" },
        { "http://a.test/x/l=8192&.", "/l=8192&", "http://a.test/x/" },
        { "http://a.test/x/l=1024&", "/l=1024&", "http://a.test/x/" },
        { "http://a.test/x/l=1024&go?to=http://c.test/", "/l=1024&", "http://c.test/" },
    };
    for (const MarkCase& c : cases)
        EXPECT_EQ(BroPageController::convertMarkURL(c.link, c.mark), c.target) << c.link;
}

// The accepted codes hold only capitals and digits. The longest has 32 characters, SH plus 30
// digits, and one digit more is refused. Characters with a meaning in an address, such as a slash,
// question mark or percent sign, are refused too.
TEST(BroPageRules, SecurityCodeGrammar)
{
    const CodeCase cases[] = {
        { "SH600000", true },  { "SZ399001", true },        { "HKHSI", true },
        { "ZZIF1203", true },  { "sh600000", false },       { "Sh600000", false },
        { "", false },         { "SH", false },             { "SH600000/..", false },
        { "SH60/0000", false }, { "SH..", false },          { "SH600000?x=1", false },
        { "SH" + std::string(31, '1'), false },            { "SH" + std::string(30, '1'), true },
        { "SH60 0000", false }, { "SH600000%2F", false },
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(SecurityCode::isLinkCode(c.code), c.valid) << c.code;
}

TEST(BroPageRules, Md5IsLowerCaseHex)
{
    EXPECT_EQ(BroPageController::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(BroPageController::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// An empty user name is sent as -1, and the mobile number is then left out too: the first two
// cases share one query although only the second has a number. The time is passed in, so the
// digests can be fixed values.
TEST_F(BrowserTest, SignedQueryCarriesUserMobileAndTheShanghaiDay)
{
    struct Case {
        const char* user;
        const char* mobile;
        double now;
        std::string query;
    };
    // 00:30 in Shanghai on the 5th of March is still the 4th in UTC.
    const double justAfterMidnight = shanghai(2026, 3, 5, 0, 30);
    ASSERT_EQ(fnd::Dates::components(justAfterMidnight, 0).day, 4);
    const Case cases[] = {
        { "", "", justAfterMidnight, "?u=-1&m=-1&p=207834e9486e58dc6795047991350da7" },
        { "", "13912345678", justAfterMidnight, "?u=-1&m=-1&p=207834e9486e58dc6795047991350da7" },
        { "vip", "", justAfterMidnight, "?u=vip&m=-1&p=78f70b62ea340e6b22b751b9daae73f8" },
        { "vip", "13912345678", shanghai(2026, 3, 5, 23, 59), "?u=vip&m=13912345678&p=23058e245c342b6e3052bf759d21a8ed" },
    };
    DataEngine& engine = DataEngine::Instance();
    for (const Case& c : cases) {
        fnd::safeCopy(engine.reg_username, c.user, fnd::Charset::UTF8);
        fnd::safeCopy(engine.reg_mobilephone, c.mobile, fnd::Charset::UTF8);
        EXPECT_EQ(browser().convertGuessURL(c.now), c.query) << c.user << "/" << c.mobile;
    }
    // The & and = in this user name must be escaped to %26 and %3D, or the name would add a p
    // field of its own.
    fnd::safeCopy(engine.reg_username, "a&p=0", fnd::Charset::UTF8);
    fnd::safeCopy(engine.reg_mobilephone, "", fnd::Charset::UTF8);
    const std::string query = browser().convertGuessURL(justAfterMidnight).value_or("");
    EXPECT_TRUE(query.starts_with("?u=a%26p%3D0&m=-1&p=")) << query;
    fnd::safeCopy(engine.reg_username, "", fnd::Charset::UTF8);
    fnd::safeCopy(engine.reg_mobilephone, "", fnd::Charset::UTF8);
}

// With a signing value, a slash and the signed query are appended to the link and that address is
// loaded. Without one the link is stopped: the old address stays and no page entry is left.
TEST_F(BrowserTest, SignedModuleLoadsTheSignedAddressOnlyWithASigningValue)
{
    const std::string link = kNews + "m/27";
    openBrowser().webView()->followLink(link);
    settle();
    const std::string& loaded = browser().webView()->request().url;
    EXPECT_TRUE(loaded.starts_with(link + "/?u=-1&m=-1&p=")) << loaded;
    // 32 is the length of an MD5 digest in hex.
    EXPECT_EQ(loaded.size(), link.size() + std::string("/?u=-1&m=-1&p=").size() + 32);
    EXPECT_EQ(title(), "信息浏览");

    BrowserSettings::Instance().signingValue.reset();
    openBrowser().webView()->followLink(link);
    settle();
    EXPECT_FALSE(browser().webView()->isLoading());
    EXPECT_EQ(browser().webView()->request().url, kNews + "links.html");
    EXPECT_FALSE(pageEntryPending());
}

class ForeignLinkTest : public BrowserTest, public testing::WithParamInterface<ForeignCase> {};

// Native handling needs both the page and the link to be on a configured server. If either is
// foreign, the tapped address must load unchanged, with no signature, market request or new
// screen.
TEST_P(ForeignLinkTest, IsAnOrdinaryPageWithoutQueryOrRequest)
{
    const ForeignCase& c = GetParam();
    BroPageController& page = openBrowser(c.page);
    page.webView()->followLink(c.link);
    settle();
    EXPECT_TRUE(loading(page, c.link)) << page.webView()->request().url;
    EXPECT_TRUE(sentRequests().empty());
    EXPECT_EQ(topScreen(), 44);
    EXPECT_EQ(title(), "资讯");
}

// The port is part of the comparison, so port 81 of the news host is foreign. In the user info row
// the host is what follows the @, not what precedes it.
INSTANTIATE_TEST_SUITE_P(
    AllowList, ForeignLinkTest,
    testing::Values(ForeignCase { "ModuleOnForeignHost", kNews + "links.html", "http://evil.test/wap/m/5" },
                    ForeignCase { "SignedModuleOnForeignHost", kNews + "links.html", "http://evil.test/m/27" },
                    ForeignCase { "ChartOnForeignHost", kNews + "links.html", "http://evil.test/@min=SH600000" },
                    ForeignCase { "FeatureOnForeignHost", kNews + "links.html", "http://evil.test/l=1024&x.html" },
                    ForeignCase { "ModuleOnAnotherPortOfTheNewsHost", kNews + "links.html", "http://news.test:81/m/5" },
                    ForeignCase { "HostOnlyInThePath", kNews + "links.html", "http://evil.test/news.test/m/8" },
                    ForeignCase { "UserInfoLookingLikeTheHost", kNews + "links.html", "http://news.test@evil.test/m/8" },
                    ForeignCase { "OurModuleTappedOnAForeignPage", "http://evil.test/page.html", kNews + "m/5" },
                    ForeignCase { "OurSignedModuleTappedOnAForeignPage", "http://evil.test/page.html", kNews + "m/27" }),
    [](const testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

// Covers the four servers the fixture configures, one with a port. The keypad is popped each time,
// so the next round cannot pass on a screen 8 left over from the last.
TEST_F(BrowserTest, EveryAllowedServerActsNatively)
{
    for (const std::string host : { "news.test", "help.test:8080", "account.test", "broker.test" }) {
        BroPageController& page = openBrowser("http://" + host + "/index.html");
        page.webView()->followLink("http://" + host + "/m/10");
        settle();
        EXPECT_EQ(topScreen(), 8) << host;
        registry().popView(false);
        settle();
    }
}

// The page stays hidden through loading and through each listed failure; a finished load shows it.
// The page entry differs: -999 and 102 leave it pending, while -1001 and -1004 clear it.
TEST_F(BrowserTest, PageStaysHiddenUntilALoadFinishesAndCountsAsPending)
{
    BroPageController* page = showBroPage("资讯");
    settle();
    page->loadUrl(kNews + "a.html");
    EXPECT_TRUE(page->webView()->isHidden());
    EXPECT_TRUE(pageEntryPending());
    ASSERT_EQ(backend->loads().back().request.timeout, 60.0);
    EXPECT_EQ(backend->loads().back().request.cachePolicy, 0);

    struct Failure {
        const char* domain;
        int code;
        bool stillPending;
    };
    const Failure failures[] = { { ui::kURLErrorDomain, -999, true },
                                 { ui::kWebKitErrorDomain, 102, true },
                                 { ui::kURLErrorDomain, -1001, false },
                                 { ui::kURLErrorDomain, -1004, false } };
    for (const Failure& f : failures) {
        page->loadUrl(kNews + "a.html");
        ASSERT_TRUE(backend->fail(f.domain, f.code));
        host.step();
        EXPECT_EQ(pageEntryPending(), f.stillPending) << f.code;
        EXPECT_TRUE(page->webView()->isHidden()) << f.code;
        // Removes the entry the first two failures leave, so it cannot be mistaken for one from
        // the next round.
        DataEngine::Instance().clearRequestObserver(0);
    }
    page->loadUrl(kNews + "a.html");
    ASSERT_TRUE(backend->finish());
    EXPECT_FALSE(page->webView()->isHidden());
    EXPECT_FALSE(pageEntryPending());
}

// The backend is never told to answer. Stepping 59 and then 2 seconds puts the checks on either
// side of the 60 second limit.
TEST_F(BrowserTest, TimeOutOfSixtySecondsFailsTheLoad)
{
    BroPageController* page = showBroPage("资讯");
    settle();
    page->loadUrl(kNews + "slow.html");
    host.step(59);
    EXPECT_TRUE(page->webView()->isLoading());
    host.step(2);
    EXPECT_FALSE(page->webView()->isLoading());
    EXPECT_FALSE(pageEntryPending());
    EXPECT_TRUE(page->webView()->isHidden());
}

// With no address set, refreshing starts nothing either. Later the Chinese file name is sent as
// percent-escaped UTF-8 with its space as %20, and a refresh must repeat that text without
// escaping the % signs again.
TEST_F(BrowserTest, EmptyAddressLoadsNothingAndRefreshReloadsTheAddress)
{
    BroPageController* page = showBroPage("资讯");
    settle();
    const size_t before = backend->loads().size();
    page->loadUrl("");
    page->btnAction(*page->refreshBtn);
    EXPECT_EQ(backend->loads().size(), before);
    page->loadUrl(kNews + "新闻 1.html");
    EXPECT_EQ(backend->loads().back().request.url, kNews + "%E6%96%B0%E9%97%BB%201.html");
    backend->finish();
    host.tap(page->refreshBtn);
    EXPECT_EQ(backend->pendingURL(), kNews + "%E6%96%B0%E9%97%BB%201.html");
}

// The controller outlives its place on the stack, so page is still used after the pop, but with a
// new, hidden web view. Showing the screen again loads the last address by itself.
TEST_F(BrowserTest, LeavingTheStackResetsToAHiddenPageReloadedOnReturn)
{
    BroPageController& page = openBrowser(kNews + "a.html");
    ui::WebView* first = page.webView();
    registry().popView(false);
    settle();
    EXPECT_NE(page.webView(), first);
    EXPECT_TRUE(page.webView()->isHidden());
    registry().switchCurView(screens::kBrowser);
    settle();
    EXPECT_EQ(backend->pendingURL(), kNews + "a.html");
}

// Going back from b.html loads a.html again, while from the signed page it starts no load. The
// /27/ check first makes sure the signed page is the current one.
TEST_F(BrowserTest, BackStepsExceptFromTheSignedPage)
{
    BroPageController& page = openBrowser(kNews + "a.html");
    page.webView()->followLink(kNews + "b.html");
    backend->finish();
    page.goBackPage();
    EXPECT_EQ(backend->pendingURL(), kNews + "a.html");
    backend->finish();

    page.webView()->followLink(kNews + "m/27");
    settle();
    backend->finish();
    ASSERT_NE(page.webView()->absoluteURL().find("/27/"), std::string::npos);
    const size_t before = backend->loads().size();
    page.goBackPage();
    EXPECT_EQ(backend->loads().size(), before);
}

TEST_F(BrowserTest, WatchListShortcutRequestsTheListAndOpensIt)
{
    BroPageController& page = openBrowser();
    host.tap(page.IndexView->subviews()[1]);
    settle();
    // The home screen asks for the scrolling notice as the stack passes the root.
    EXPECT_EQ(sentRequests(), (std::vector<std::string> { "2955 107,509 codes", "2945" }));
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kWatchList }));
}

// Follows the signed link twice, once into a failed load and once into a finished one, so that
// logging on either outcome is covered.
TEST_F(BrowserTest, SignedAddressAndSigningValueNeverReachTheLog)
{
    BroPageController& page = openBrowser();
    base::log::setSystemEnabled(true);
    testing::internal::CaptureStderr();
    page.webView()->followLink(kNews + "m/27");
    settle();
    const std::string signedURL = page.webView()->request().url;
    backend->fail(ui::kURLErrorDomain, -1004);
    page.webView()->followLink(kNews + "m/27");
    backend->finish();
    host.step();
    const std::string log = testing::internal::GetCapturedStderr();
    base::log::setSystemEnabled(false);
    ASSERT_NE(signedURL.find("&p="), std::string::npos);
    // Shows that logging was on and captured; on an empty log the two checks below would pass
    // without proving anything.
    EXPECT_NE(log.find("callIntraModule"), std::string::npos);
    EXPECT_EQ(log.find(signedURL.substr(signedURL.find("&p="))), std::string::npos) << log;
    EXPECT_EQ(log.find(kSecret), std::string::npos) << log;
}
