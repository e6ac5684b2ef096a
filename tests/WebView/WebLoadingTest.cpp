// The web view on the real URL layer (libcurl on its worker thread) against a local HTTP server.
#include "HttpServer.h"
#include "WebTestSupport.h"

#include "Core/RunLoop.h"
#include "Foundation/Text.h"
#include "Hosts/HeadlessHost.h"
#include "UI/Window.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace ui;
using webtest::pageRequest;
using Calls = std::vector<std::string>;

namespace {

// Each test gets its own server, recorder and window, and reads the outcome from both ends: what
// the delegate heard and what the server was asked.
class WebViewLoading : public ::testing::Test {
protected:
    WebViewLoading()
    {
        // The shared backend is process-wide, so it is cleared before the view is made; a fake
        // left in place would keep these loads off the network.
        WebBackend::setShared(nullptr);
        web = host.window().addSubview(std::make_unique<WebView>(Rect { 0, 64, 320, 300 }));
        web->setDelegate(&recorder);
    }

    // Runs the main loop until the load under way ends (answers arrive as posted work).
    bool settle(double seconds = testing_support::kPatienceSeconds)
    {
        return base::RunLoop::main().runUntil([this] { return !web->isLoading(); }, seconds);
    }

    // The host is declared after the server and the recorder and so is destroyed before them. The
    // web view in its window can therefore use both until it goes.
    webtest::HttpServer server;
    webtest::Recorder recorder;
    HeadlessHost host;
    // Not owned: the window holds the view.
    WebView* web { nullptr };
};

} // namespace

TEST_F(WebViewLoading, RedirectFollowedHopByHopWithTheDelegateAsked)
{
    // The page is sent as GB bytes under a gb2312 header, so the title and text checked below also
    // prove the decoding.
    const std::string gb = fnd::utf8ToGB18030("<title>帮助</title><h1>使用帮助</h1><p><a href='item?id=1'>第一条</a></p>");
    server.redirect("/news", "/wap/news/list.html");
    server.page("/wap/news/list.html", gb, "text/html; charset=gb2312");
    web->loadRequest(pageRequest(server.url("/news")));
    ASSERT_TRUE(settle());
    // The redirect target is put to the delegate as well, but there is one "start" for the whole
    // chain.
    EXPECT_EQ(recorder.take(), (Calls { "should other " + server.url("/news"), "start",
                                        "should other " + server.url("/wap/news/list.html"), "finish" }));
    EXPECT_EQ(server.requests(), (std::vector<std::string> { "GET /news", "GET /wap/news/list.html" }));
    EXPECT_EQ(web->absoluteURL(), server.url("/wap/news/list.html"));
    EXPECT_EQ(web->pageTitle(), "帮助");
    EXPECT_EQ(web->pageText(), "使用帮助\n第一条");

    // A tapped link loads through the same path.
    server.page("/wap/news/item?id=1", "<p>正文</p>");
    // The reference is resolved against the address the redirect led to, "/wap/news/list.html",
    // and not against "/news".
    web->followLink("item?id=1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.take(), (Calls { "should link " + server.url("/wap/news/item?id=1"), "start", "finish" }));
    EXPECT_EQ(web->pageText(), "正文");
    EXPECT_TRUE(web->canGoBack());
}

TEST_F(WebViewLoading, RefusedRedirectIsNeverFetched)
{
    server.redirect("/go", "/@kline=600000", 301);
    // The first address passes and the target holding "@kline=" does not, so the refusal strikes
    // at the hop.
    recorder.decide = [](const std::string& url, WebViewNavigationType) { return url.find("@kline=") == std::string::npos; };
    web->loadRequest(pageRequest(server.url("/go")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.take().back(), "fail WebKitErrorDomain 102");
    // The log ends with the first request, which shows that the delegate is asked before the hop
    // is fetched.
    EXPECT_EQ(server.requests(), std::vector<std::string> { "GET /go" });
}

TEST_F(WebViewLoading, NetworkFailuresWithTheirCodes)
{
    // A server that never answers: the request's own time-out (here half a second) ends it.
    server.silent("/hang");
    web->loadRequest(pageRequest(server.url("/hang"), 0.5));
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.take().back(), "fail NSURLErrorDomain -1001");

    // Nothing listens on this port, so the connection is refused, which is reported as -1004,
    // apart from the time-out's -1001.
    web->loadRequest(pageRequest("http://127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()) + "/"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.take().back(), "fail NSURLErrorDomain -1004");

    // Names under ".invalid" never resolve.
    web->loadRequest(pageRequest("http://nohost.invalid/", 10));
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.take().back(), "fail NSURLErrorDomain -1003");

    // A page that is not there is still a page (the server's own "not found").
    web->loadRequest(pageRequest(server.url("/missing")));
    // A 404 is an answer like others to the view: it ends in "finish" and its body is shown.
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.take().back(), "finish");
    EXPECT_EQ(web->pageText(), "not found");
}

TEST_F(WebViewLoading, NewerLoadCancelsAHangingOne)
{
    server.silent("/hang");
    server.page("/b", "<p>b</p>");
    web->loadRequest(pageRequest(server.url("/hang")));
    // Waits until the server has logged the request, so that the load replaced below is truly
    // under way. The main loop has to turn meanwhile.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return server.requests().size() == 1; },
                                               testing_support::kPatienceSeconds));
    web->loadRequest(pageRequest(server.url("/b")));
    ASSERT_TRUE(settle());
    // The new address is asked about first. Once it is allowed, the old load fails with -999, and
    // then the new one starts.
    EXPECT_EQ(recorder.take(), (Calls { "should other " + server.url("/hang"), "start", "should other " + server.url("/b"),
                                        "fail NSURLErrorDomain -999", "start", "finish" }));
    EXPECT_EQ(web->pageText(), "b");
}
