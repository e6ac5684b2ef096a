// qel-sim's news pages over loopback: every page through the platform's URL loader in its
// charset, refusals (unknown pages, climbing paths, over-long or malformed requests, other
// methods), the signed page's echo, and the pages in the real web view with a native link tap.
#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Foundation/Text.h"
#include "Foundation/UrlLoader.h"
#include "Hosts/HeadlessHost.h"
#include "Simulator/EventLoop.h"
#include "Simulator/Level2Answers.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/SimLog.h"
#include "Simulator/WebPages.h"
#include "Simulator/WebService.h"
#include "UI/HtmlDocument.h"
#include "UI/WebPageView.h"
#include "UI/WebView.h"
#include "UI/Window.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The web service on a thread of the test, as qel-sim runs it.
class SimWeb : public ::testing::Test {
protected:
    // The port is bound before the thread starts, so a test can connect at once. If listening
    // fails, the assertion returns before the thread exists, which is why TearDown asks whether it
    // is joinable.
    void SetUp() override
    {
        sim::setSimLogQuiet(true);
        ASSERT_TRUE(listener.listen(0));
        server = std::thread([this] {
            while (!stopping)
                loop.runOnce(0.01);
        });
    }
    // The order matters: the flag ends the thread's loop, the join waits for its last round, and
    // the listener is closed once no other thread runs the event loop it works on.
    void TearDown() override
    {
        stopping = true;
        if (server.joinable())
            server.join();
        listener.close();
        base::RunLoop::main().reset();
        sim::setSimLogQuiet(false);
    }

    // Holds a usable port only after SetUp has listened, since the system picks the number at that
    // moment.
    std::string host() const { return "127.0.0.1:" + std::to_string(listener.port()); }
    std::string url(const std::string& path) const { return "http://" + host() + path; }

    // Makes the asynchronous loader look synchronous: the load is started, then the main run loop
    // is run until the callback has filled in the answer. When patience runs out the expectation
    // fails and a default response comes back, so the caller's own checks still run.
    fnd::UrlResponse fetch(const std::string& path, const std::string& method = "GET")
    {
        fnd::UrlRequest request;
        request.url = url(path);
        request.method = method;
        request.timeout = 10;
        std::optional<fnd::UrlResponse> answer;
        loader.load(request, [&](const fnd::UrlResponse& response) { answer = response; });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return answer.has_value(); },
                                                   testing_support::kPatienceSeconds)) << path;
        return answer.value_or(fnd::UrlResponse {});
    }

    // Sends bytes as they are and reads the answer until the server closes.
    std::string raw(const std::string& bytes)
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(listener.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Five seconds without a byte end a recv, so a server that neither answers nor closes
        // fails the test instead of hanging it.
        timeval limit { 5, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            // An empty answer has an empty status line, so a refused connection fails the caller's
            // comparison.
            return {};
        }
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        std::string answer;
        char buffer[4096];
        ssize_t n = 0;
        // Zero means the server closed, a negative value an error or the time limit; either way
        // what has arrived so far is returned. The Content-Length is not looked at, so the answer
        // ends promptly only because the server closes after it.
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, size_t(n));
        ::close(fd);
        return answer;
    }

    // Without a line end, find gives npos and the whole answer is returned, which then shows up in
    // the failure message.
    static std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

    // Members are built in this order and destroyed in reverse: the service needs the loop and the
    // market, and the listener needs the loop and the service, so moving one of them up would hand
    // out an object not yet constructed.
    sim::MarketData market { 1 };
    sim::EventLoop loop;
    sim::WebService service { loop, market };
    sim::Listener listener { loop, service };
    // Written by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> stopping { false };
    std::thread server;
    fnd::UrlLoader loader { base::RunLoop::main() };
};

// The code comes with its two-letter market in front, as in SH600103, and callers split it after
// the second character. A market without a stock gives an empty string.
std::string firstStockCode(const sim::MarketData& market)
{
    for (const auto& s : market.securities())
        if (s.kind == sim::SecurityKind::Stock)
            return s.code;
    return {};
}

} // namespace

TEST_F(SimWeb, EveryPageAnswersInItsOwnCharset)
{
    const std::string stock = firstStockCode(market);
    const std::string stockName = market.security(size_t(market.indexOf(stock))).name;
    // SH600103 becomes /wap/html/1/stock/SH/600103: the market and the digits are separate
    // folders.
    const std::string stockFolder = "/wap/html/1/stock/" + stock.substr(0, 2) + "/" + stock.substr(2);
    // The flag says which charset the page must be sent in; the text is looked for after decoding,
    // so one spelling in this source serves both kinds.
    struct Case {
        std::string path;
        bool gb;
        std::string text;  // UTF-8, once decoded
    };
    // Each path stands for a route or a variant of one, such as m/5 without a closing slash and
    // m/27/ with one and a query. The row with %3Cb%3E checks that a parameter is percent-decoded
    // first and then escaped for HTML.
    const std::vector<Case> cases {
        { "/wap/html/1/qs/8/index.html", false, "<title>云岫证券</title>" },
        { "/wap/html/1/qs/8/iphon/index.html", true, "<title>使用帮助</title>" },
        { "/wap/html/1/market/index.html", true, "两市收盘：上证指数收于" },
        { "/wap/news/news/gaoduan/index.html", false, "两市收盘：上证指数收于" },
        { "/wap/html/1/market/news/1.html", true, "上证指数（000001）今日开盘" },
        { "/wap/html/1/market/news/2.html", false, "今日开盘" },
        { "/wap/html/1/market/news/12.html", false, "@kline=" },
        { stockFolder + "/news/index.html", false, stockName + " 新闻" },
        { "/wap/news/stock/" + stock.substr(0, 2) + "/" + stock.substr(2) + "/index_gaoduan.html", false, stockName + " 新闻" },
        { stockFolder + "/news/5.html", false, stockName + "（" + stock.substr(2) + "）" },
        { "/wap/html/1/links.html", false, "链接一览" },
        { "/wap/html/1/market/zbxw/1.html", true, "收盘点评" },
        { "/wap/html/1/market/ztjk/index.html", false, "今日涨幅居前" },
        { "/wap/html/1/f/hjnc.html", true, "黄金内参为收费功能" },
        { "/wap/news/ztjk/ztjk.html", true, "主题监控为收费功能" },
        { "/wap/html/1/m/5", false, "/5 涨跌排行" },
        { "/wap/html/1/m/17", false, "/17" },
        { "/wap/html/1/m/27/?u=-1&m=-1&p=0123", false, "用户：未注册" },
        { "/market/index/qs/1/", false, "今日关注度排行" },
        { "/qjzq/wml/qjindex.html", false, "云岫证券网上营业厅" },
        { "/wap/html/1/partner/notice.html", false, "合作伙伴公告" },
        // The settings screen's pages.
        { "/wap/news/ztjk/gnjj.html", true, "<title>功能简介</title>" },
        { "/market/register/from/213", false, "注册手机行情帐号" },
        { "/market/changepwd", false, "修改密码需验证" },
        { "/mpayx.jsp?a=zhang", false, "用户：zhang" },
        { "/mpayx.jsp", false, "用户：未登录" },
        { "/mpayx.jsp?a=%3Cb%3Ezhang", false, "用户：&lt;b&gt;zhang" },
        { "/download/index.html", false, "<title>软件下载</title>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const fnd::UrlResponse response = fetch(c.path);
        ASSERT_TRUE(response.ok()) << response.error;
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.header("Content-Type"), c.gb ? "text/html; charset=gb2312" : "text/html; charset=utf-8");
        // The length counts the bytes as sent, after the charset conversion; a length taken from
        // the UTF-8 text would be too large for a GB2312 page with Chinese in it.
        EXPECT_EQ(response.header("Content-Length"), std::to_string(response.body.size()));
        // GB18030 contains all of GB2312, so its decoder reads these pages.
        const std::string text = c.gb ? fnd::gb18030ToUtf8(response.body) : response.body;
        EXPECT_TRUE(contains(text, c.text)) << text;
        // A GB2312 page carries no UTF-8 Chinese.
        EXPECT_EQ(contains(response.body, "云岫证券"), !c.gb);
    }
}

TEST_F(SimWeb, UnknownAndClimbingPathsAreNotFound)
{
    // Near misses of pages that exist: news ends at 12 and features at 28, so 13 and 29 are out,
    // and 01 is not another spelling of 1. SH600000 without a slash between market and digits is
    // no folder, and percent-encoded dots are no way round a folder either.
    for (const char* path : { "/", "/index.html", "/wap/html/1/qs/8/missing.html", "/wap/html/1/qs/x/index.html",
                              "/wap/html/1/market/news/13.html", "/wap/html/1/market/news/01.html",
                              "/wap/html/1/market/news/0.html", "/wap/html/1/stock/SH/999999/news/index.html",
                              "/wap/html/1/stock/SH600000/news/index.html", "/wap/html/1/m/29", "/wap/html/1/m/0",
                              "/wap/html/1/qs/8/%2e%2e/8/index.html", "/wap/html/1/qs/8/%2E/index.html" }) {
        SCOPED_TRACE(path);
        const fnd::UrlResponse response = fetch(path);
        // ok() tells that an HTTP answer arrived, whatever its status, so a 404 passes here and is
        // checked below.
        ASSERT_TRUE(response.ok()) << response.error;
        EXPECT_EQ(response.status, 404);
    }
    // The URL layer folds dot segments itself; on the wire they still find nothing, even where
    // the folded path would be a page.
    for (const char* target : { "/wap/html/1/qs/8/../8/index.html", "/wap/html/1/qs/8/./index.html",
                                "/wap/html/1/qs/8/..\\8/index.html", "/../../etc/passwd" }) {
        // The first target would fold to /wap/html/1/qs/8/index.html, which is served with 200
        // when asked for plainly; raw() sends it unfolded, so the refusal is the server's own.
        SCOPED_TRACE(target);
        EXPECT_EQ(statusLine(raw(std::string("GET ") + target + " HTTP/1.1\r\nHost: x\r\n\r\n")), "HTTP/1.1 404 Not Found");
    }
}

TEST_F(SimWeb, OverLongAndMalformedRequestsAreRefused)
{
    // Over the loader, the way a page link would ask.
    const fnd::UrlResponse longLine = fetch("/wap/html/1/" + std::string(sim::WebService::kMaxRequestLine, 'a') + ".html");
    // The run of letters alone fills the bound, so the method, the rest of the path and the
    // version push the request line past it.
    ASSERT_TRUE(longLine.ok()) << longLine.error;
    EXPECT_EQ(longLine.status, 414);
    const fnd::UrlResponse posted = fetch("/wap/html/1/qs/8/index.html", "POST");
    ASSERT_TRUE(posted.ok()) << posted.error;
    EXPECT_EQ(posted.status, 405);
    // A 405 answer has to name the methods that are allowed.
    EXPECT_EQ(posted.header("Allow"), "GET");

    // The bytes go out through raw(), since the loader would not write requests as broken as
    // these.
    struct Case {
        std::string bytes;
        std::string status;
    };
    const std::string page = "/wap/html/1/qs/8/index.html";
    // HEAD is well formed but not offered, hence 405, while lower-case get is no method at all,
    // hence 400. An unsupported version gives 505, but a word that is not an HTTP version gives
    // 400, as do a doubled space, an absolute address as target, a bad percent escape and an
    // encoded zero byte.
    const std::vector<Case> cases {
        // Refused as soon as the line outgrows the bound, without waiting for its end.
        { "GET /" + std::string(sim::WebService::kMaxRequestLine + 10, 'a'), "HTTP/1.1 414 URI Too Long" },
        { "GET " + page + " HTTP/1.1\r\n" + std::string(sim::WebService::kMaxHead, 'x'),
          "HTTP/1.1 431 Request Header Fields Too Large" },
        { "GET " + page + " HTTP/1.1\r\nX: " + std::string(sim::WebService::kMaxHead, 'x') + "\r\n\r\n",
          "HTTP/1.1 431 Request Header Fields Too Large" },
        { "HEAD " + page + " HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed" },
        { "get " + page + " HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request" },
        { "GET " + page + " HTTP/2.0\r\n\r\n", "HTTP/1.1 505 HTTP Version Not Supported" },
        { "GET " + page + " SPDY\r\n\r\n", "HTTP/1.1 400 Bad Request" },
        { "GET " + page + "\r\n\r\n", "HTTP/1.1 400 Bad Request" },
        { "GET  " + page + " HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request" },
        { "GET http://x" + page + " HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request" },
        { "GET /wap/%zz HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request" },
        { "GET /wap/%00 HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request" },
        { std::string("\x01\x02garbage\r\n\r\n"), "HTTP/1.1 400 Bad Request" },
        // HTTP/1.0 and bare newlines are still served.
        { "GET " + page + " HTTP/1.0\n\n", "HTTP/1.1 200 OK" },
    };
    for (const Case& c : cases) {
        // The over-long requests would swamp the trace, so their first 60 bytes stand for them.
        SCOPED_TRACE(c.bytes.substr(0, 60));
        const std::string answer = raw(c.bytes);
        EXPECT_EQ(statusLine(answer), c.status);
        // Refusals and pages alike announce the close that raw() waits for to know the answer is
        // complete.
        EXPECT_TRUE(contains(answer, "\r\nConnection: close\r\n"));
    }
}

TEST_F(SimWeb, SignedPageShowsTheUserOnlyAsText)
{
    // %3C and %3E decode to angle brackets, so the page receives a real script tag as the user's
    // name and has to escape it.
    const fnd::UrlResponse response = fetch("/wap/html/1/m/27/?u=%3Cscript%3Ealert(1)%3C/script%3E&m=13800000000&p=ab");
    ASSERT_EQ(response.status, 200);
    EXPECT_FALSE(contains(response.body, "<script>"));
    EXPECT_TRUE(contains(response.body, "用户：&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_TRUE(contains(response.body, "手机：13800000000"));

    // Long values are cut to a few dozen characters.
    const fnd::UrlResponse longName = fetch("/wap/html/1/m/27/?u=" + std::string(500, 'z'));
    // The closing tag right after 32 letters makes the cut exact: a 33rd letter would break the
    // match.
    EXPECT_TRUE(contains(longName.body, "用户：" + std::string(32, 'z') + "</p>"));
}

TEST_F(SimWeb, LinkPageHoldsEveryNativeForm)
{
    const fnd::UrlResponse response = fetch("/wap/html/1/links.html");
    ASSERT_EQ(response.status, 200);
    // The page's own address is the base that relative links are resolved against, so links() can
    // be compared with full addresses.
    const ui::HtmlDocument page = ui::HtmlDocument::fromBody(response.body, response.header("Content-Type"),
                                                             url("/wap/html/1/links.html"));
    const std::vector<std::string>& links = page.links();
    // Matches a part of a link, because native forms such as @min= end up behind the page's folder
    // once resolved.
    auto has = [&](const std::string& part) {
        return std::any_of(links.begin(), links.end(), [&](const std::string& l) { return contains(l, part); });
    };
    const std::string stock = firstStockCode(market);
    for (const std::string& form : { std::string("/l=1024&market/zbxw/1.html"),
                                     "/l=8192&http://" + host() + "/wap/html/1/market/ztjk/index.html",
                                     std::string("@min=SH000001"), "@min=" + stock, "@kline=" + stock,
                                     "@view=" + stock, std::string("itunes"), std::string("tel:"),
                                     std::string("sms:"), url("/wap/html/1/qs/8/index.html") })
        EXPECT_TRUE(has(form)) << form;
    // Whole addresses are compared here, not parts, as m/1 is also the start of m/10 to m/19. A
    // count of one also catches a feature listed twice.
    for (int n = 1; n <= 28; ++n)
        EXPECT_TRUE(std::count(links.begin(), links.end(), url("/wap/html/1/m/" + std::to_string(n))) == 1) << n;

    // What the feature links lead to is there.
    EXPECT_EQ(fetch("/wap/html/1/market/zbxw/1.html").status, 200);
    EXPECT_EQ(fetch("/wap/html/1/market/ztjk/index.html").status, 200);
}

// The settings screen shows no segment selector: the paid-feature introductions and the help page
// carry the native links to its account segment (subscriber login) and its help segment.
TEST_F(SimWeb, FeatureAndHelpPagesLinkToTheSettingsSegments)
{
    for (const std::string path : { "/wap/html/1/f/qygc.html", "/wap/html/1/f/dde.html", "/wap/html/1/f/hjnc.html",
                                     "/wap/news/ztjk/ztjk.html", "/wap/html/1/qs/8/iphon/index.html" }) {
        const fnd::UrlResponse response = fetch(path);
        ASSERT_EQ(response.status, 200) << path;
        const ui::HtmlDocument page = ui::HtmlDocument::fromBody(response.body, response.header("Content-Type"), url(path));
        // Cuts /wap/html/1/f/dde.html to /wap/html/1/f/, the folder that a relative link on the
        // page resolves against. The expected link is then /wap/html/1/f/m/15, which the page has
        // to carry exactly once.
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        for (const char* module : { "m/15", "m/16" })
            EXPECT_EQ(std::count(page.links().begin(), page.links().end(), url(folder + module)), 1) << path << " " << module;
    }
}

TEST(SimWebPages, SameSeedSameBytesAnotherSeedOtherNews)
{
    // Two separate markets with seed 1 show that the bytes come from the seed and not from the
    // object, the time or a shared random source.
    sim::MarketData one(1), again(1), other(2);
    const sim::WebPages a(one), b(again), c(other);
    for (const char* path : { "/wap/html/1/market/index.html", "/wap/html/1/market/news/7.html", "/wap/html/1/links.html" })
        EXPECT_EQ(a.page(path, "", "h")->body, b.page(path, "", "h")->body) << path;
    // Without this check, pages that ignored the market altogether would pass the loop above.
    EXPECT_NE(a.page("/wap/html/1/market/index.html", "", "h")->body,
              c.page("/wap/html/1/market/index.html", "", "h")->body);
}

// The home page in the real web view: it loads over loopback, a native link of it reaches the
// delegate (which, like the browser, keeps it from loading), an ordinary link loads a GB2312
// page, and an allowed phone link goes to the application.
TEST_F(SimWeb, HomePageInTheWebViewWithANativeLinkTapped)
{
    // Cleared before the view is made, so that a backend shared by an earlier test is not the one
    // in use.
    ui::WebBackend::setShared(nullptr);
    ui::HeadlessHost screen;
    // The window takes ownership of the view; the pointer is borrowed and good for as long as the
    // screen lives.
    auto* web = screen.window().addSubview(std::make_unique<ui::WebView>(ui::Rect { 0, 64, 320, 400 }));
    // Records each request before deciding on it, so a refused address can be checked too.
    // Failures are kept as domain and code in one string, which lets a whole list be compared at
    // once.
    struct Delegate : ui::WebViewDelegate {
        std::vector<std::string> asked;
        std::vector<std::string> failures;
        bool shouldStartLoadWithRequest(ui::WebView&, const fnd::UrlRequest& request, ui::WebViewNavigationType) override
        {
            asked.push_back(request.url);
            // Chart links are refused here because they are commands for the application, not
            // pages; tel: links pass.
            return !contains(request.url, "@min=") && !contains(request.url, "@kline=");
        }
        void didFailLoadWithError(ui::WebView&, const ui::WebError& error) override
        {
            failures.push_back(error.domain + " " + std::to_string(error.code));
        }
    } delegate;
    web->setDelegate(&delegate);
    // Runs the main loop until the view has stopped loading and gives false when patience runs
    // out. The view's callbacks arrive during this wait, so the delegate's lists are read after
    // it.
    auto settle = [&] {
        return base::RunLoop::main().runUntil([&] { return !web->isLoading(); }, testing_support::kPatienceSeconds);
    };
    // Steps the screen first, so that the layout searched is the current page's. The text must
    // equal a fragment exactly and belong to a link; the tap goes to the middle of that fragment,
    // converted out of the page view's coordinates. False means no such link was found.
    auto tap = [&](const std::string& text) {
        screen.step();
        for (const auto& f : web->pageView().layout().fragments())
            if (f.text == text && f.link >= 0) {
                screen.tap(web->pageView().convertPointTo(f.rect.center(), nullptr));
                return true;
            }
        return false;
    };

    fnd::UrlRequest home;
    home.url = url("/wap/html/1/qs/8/index.html");
    web->loadRequest(home);
    ASSERT_TRUE(settle());
    EXPECT_EQ(web->pageTitle(), "云岫证券");
    EXPECT_TRUE(delegate.failures.empty());

    ASSERT_TRUE(tap("分时")) << web->pageText();
    // The link is written relative to the page, so the command arrives behind the home page's
    // folder, and the delegate has to search the address, not compare its start.
    EXPECT_EQ(delegate.asked.back(), url("/wap/html/1/qs/8/@min=SH000001"));
    // A refusal by the delegate is reported as WebKit's interrupted load, code 102. Comparing the
    // whole list also shows that nothing else failed until now.
    EXPECT_EQ(delegate.failures, std::vector<std::string> { "WebKitErrorDomain 102" });
    // The refused link leaves the page in place, which the next tap relies on.
    EXPECT_EQ(web->absoluteURL(), home.url);

    ASSERT_TRUE(tap("财经资讯"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(web->absoluteURL(), url("/wap/html/1/market/index.html"));
    EXPECT_TRUE(contains(web->pageText(), "两市收盘：上证指数收于")) << web->pageText();

    // The phone link is on the home page, so that page must be back and laid out before the tap.
    web->goBack();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(tap("400-820-8820"));
    // The address drops the hyphens of the number shown.
    EXPECT_EQ(delegate.asked.back(), "tel:4008208820");
    // The list holds the phone link alone: the refused chart command was not passed on to the
    // application.
    EXPECT_EQ(screen.openedURLs(), std::vector<std::string> { "tel:4008208820" });
}

// A peer that opens a connection and never finishes its request is let go after a while.
TEST(SimWebTimeouts, UnfinishedRequestIsDroppedOnTheClock)
{
    sim::setSimLogQuiet(true);
    // Moved by hand, so the request limit passes without waiting. No server thread runs here; the
    // test drives the loop itself, and the clock is not changed while another thread reads it.
    base::ManualClock clock;
    sim::MarketData market(1);
    sim::EventLoop loop(clock);
    sim::WebService service(loop, market);
    sim::Listener listener(loop, service);
    ASSERT_TRUE(listener.listen(0));

    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(listener.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Eight bytes without a line end: neither the request line nor the head is complete, so there
    // is nothing to answer yet.
    ASSERT_EQ(::send(fd, "GET /wap", 8, MSG_NOSIGNAL), 8);
    // The loop's waits on its sockets are in real time; the clock moves only when set.
    auto loopUntil = [&](const std::function<bool()>& done) {
        // The deadline uses the real clock, as the manual one stands still and would never end the
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(testing_support::kPatienceSeconds);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            loop.runOnce(0.01);
        return done();
    };
    ASSERT_TRUE(loopUntil([&] { return listener.connectionCount() > 0; }));
    // Extra rounds give the service time to read the bytes that were sent and, wrongly, to drop
    // the connection.
    for (int i = 0; i < 10; ++i)
        loop.runOnce(0.01);
    EXPECT_EQ(listener.connectionCount(), 1u) << "an incomplete head is waited for";

    // A tenth of a second past the limit, so the check does not hang on an exact comparison of
    // floating-point times.
    clock.set(clock.now() + sim::WebService::kRequestSeconds + 0.1);
    loop.runOnce(0);
    EXPECT_TRUE(loopUntil([&] { return listener.connectionCount() == 0; }));
    char byte = 0;
    // Zero is an orderly close with nothing sent before it; an error page would have delivered a
    // byte and given 1.
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "closed without an answer";
    ::close(fd);
    sim::setSimLogQuiet(false);
}

// A stock's information-mine page names its note once the session passed the note's minute,
// at the time the information-time answer gives; other securities have no note.
TEST(SimWebPages, InformationMinePageFollowsTheSessionClock)
{
    const sim::MarketData market(1);
    sim::WebPages pages(market);
    int open = 0;
    // Captured by reference, so assigning to open moves the session without a new pages object.
    pages.setMinutesOpen([&open] { return open; });
    int stocks = 0, others = 0;
    for (size_t i = 0; i < market.size(); ++i) {
        const sim::Security& s = market.security(i);
        const std::string path = "/wap/html/1/stock/" + s.code.substr(0, 2) + "/" + s.code.substr(2) + "/news/tide.html";
        SCOPED_TRACE(s.code);
        // Index of the note's minute in the day's series, or a negative number for a security
        // without a note; it is tested before each use as an index.
        const int note = sim::infoNoteMinute(s);
        const int32_t time = note >= 0 ? market.minutes(i)[size_t(note)].time : 0;
        char clock[16];
        // The time is packed as hour times 100 plus minute: 945 gives 09 and 45, printed as 09:45.
        std::snprintf(clock, sizeof clock, "%02d:%02d", int(time / 100), int(time % 100));
        // Both sides of the boundary: with a note at index 5, five open minutes are indexes 0 to 4
        // and hide it, while six include it and show it.
        for (int minutes : { note, note + 1 }) {
            open = minutes;
            const auto page = pages.page(path, "", "h");
            ASSERT_TRUE(page);
            EXPECT_NE(page->body.find(sim::WebPages::escape(s.name) + " 信息地雷"), std::string::npos);
            const bool shown = page->body.find(std::string("<p>") + clock + " ") != std::string::npos;
            EXPECT_EQ(shown, note >= 0 && minutes > note) << minutes;
        }
        (note >= 0 ? stocks : others) += 1;
    }
    // Both kinds must have occurred, or the loop would have proved one half of the rule on
    // nothing.
    EXPECT_GT(stocks, 0);
    EXPECT_GT(others, 0);
}

// Both kinds of company-data page for every security of the market, made from its own figures;
// a code the market does not hold has neither.
TEST(SimWebPages, CompanyDataOfEverySecurityInBothKinds)
{
    const sim::MarketData market(1);
    const sim::WebPages pages(market);
    for (size_t i = 0; i < market.size(); ++i) {
        const sim::Security& s = market.security(i);
        const std::string mk = s.code.substr(0, 2), code = s.code.substr(2);
        SCOPED_TRACE(s.code);
        // The two kinds differ in folder and file name and write the code differently, as a list
        // item here and as a table cell in the other.
        const auto classic = pages.page("/wap/html/1/stock/" + mk + "/" + code + "/index.html", "", "h");
        const auto other = pages.page("/wap/news/stock/" + mk + "/" + code + "/trader-index.html", "", "h");
        ASSERT_TRUE(classic && other);
        EXPECT_NE(classic->body.find(sim::WebPages::escape(s.name)), std::string::npos);
        EXPECT_NE(other->body.find(sim::WebPages::escape(s.name)), std::string::npos);
        EXPECT_NE(classic->body.find("<li>证券代码：" + code + "</li>"), std::string::npos);
        EXPECT_NE(other->body.find("<td>" + code + "</td>"), std::string::npos);
    }
    // Two codes the market does not hold, then the two file names swapped between the folders: a
    // kind of page exists under its own folder and not under the other's.
    for (const char* path : { "/wap/html/1/stock/SH/999999/index.html", "/wap/news/stock/SZ/999999/trader-index.html",
                              "/wap/news/stock/SH/600000/index.html", "/wap/html/1/stock/SH/600000/trader-index.html" }) {
        EXPECT_FALSE(pages.page(path, "", "h")) << path;
    }
}

// The futures screen's two pages: the news page links every contract's chart, and each contract
// (and only a contract) has its page under its whole code.
TEST(SimWebPages, FuturesNewsAndEveryContractsPage)
{
    const sim::MarketData market(1);
    const sim::WebPages pages(market);
    const auto news = pages.page("/wap/html/1/market/indexqhtouch.html", "", "h");
    ASSERT_TRUE(news);
    int contracts = 0;
    for (size_t i = 0; i < market.size(); ++i) {
        const sim::Security& s = market.security(i);
        if (s.kind != sim::SecurityKind::Future)
            continue;
        ++contracts;
        SCOPED_TRACE(s.code);
        EXPECT_NE(news->body.find("@min=" + s.code), std::string::npos);
        // Unlike a stock's, a contract's code is not split: IF2612 gives
        // /wap/html/1/spsc/IF2612/1.html.
        const auto page = pages.page("/wap/html/1/spsc/" + s.code + "/1.html", "", "h");
        ASSERT_TRUE(page);
        EXPECT_NE(page->body.find("<li>合约代码：" + s.code + "</li>"), std::string::npos);
        EXPECT_NE(page->body.find(sim::WebPages::escape(s.name)), std::string::npos);
    }
    // Guards against a market without futures, where the loop would check nothing.
    EXPECT_GE(contracts, 2);
    // A stock, an unknown contract, another page number, a path that stops at the code and one
    // with a letter too many: the route has to match from end to end.
    for (const char* path : { "/wap/html/1/spsc/SH600000/1.html", "/wap/html/1/spsc/IF9999/1.html",
                              "/wap/html/1/spsc/IF2612/2.html", "/wap/html/1/spsc/IF2612", "/wap/html/1/spsc/IF2612/1.htmlx" })
        EXPECT_FALSE(pages.page(path, "", "h")) << path;
}
