// The web view driven through the fake backend: what its delegate is asked and told, history,
// link taps as a user makes them, outside addresses, time-outs on the manual clock, drawing.
#include "WebTestSupport.h"

#include "Foundation/Text.h"
#include "Hosts/HeadlessHost.h"
#include "UI/FakeWebBackend.h"
#include "UI/NavigationController.h"
#include "UI/ViewController.h"
#include "UI/WebPageView.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ui;
using webtest::pageRequest;
using Calls = std::vector<std::string>;

namespace {

// Nothing here touches the network: a test starts a load and then plays the server itself, through
// redirect, finish or fail on the backend.
class WebViewFake : public ::testing::Test {
protected:
    WebViewFake()
    {
        // Installed before the view is made, so that its loads go to this backend; the destructor
        // takes it out again for the tests that follow.
        WebBackend::setShared(backend);
        web = host.window().addSubview(std::make_unique<WebView>(Rect { 0, 64, 320, 300 }));
        web->setDelegate(&recorder);
    }
    ~WebViewFake() override { WebBackend::setShared(nullptr); }

    // Loads url and answers it with html; the calls it made are dropped.
    void show(const std::string& url, const std::string& html)
    {
        web->loadRequest(pageRequest(url));
        backend->finish(html);
        recorder.take();
    }

    // Finds a fragment by its whole text, so a paragraph that wraps is not found by its full
    // sentence. The pointer leads into the layout's own list and must not be kept past a new
    // layout; null means no match.
    const HtmlLayout::Fragment* fragment(const std::string& text)
    {
        for (const auto& f : web->pageView().layout().fragments())
            if (f.text == text)
                return &f;
        return nullptr;
    }

    // Where a fragment of the page shows in the window.
    Point onScreen(const HtmlLayout::Fragment& f)
    {
        // The null target stands for the window, whose coordinates host.tap expects.
        return web->pageView().convertPointTo(f.rect.center(), nullptr);
    }

    // The backend and the recorder come before the host and so outlive the web view that the
    // host's window owns.
    std::shared_ptr<FakeWebBackend> backend = std::make_shared<FakeWebBackend>();
    webtest::Recorder recorder;
    HeadlessHost host;
    WebView* web { nullptr };
};

} // namespace

TEST_F(WebViewFake, RedirectIsAskedOfTheDelegateThenTheLoadFinishes)
{
    web->loadRequest(pageRequest("http://news.test/a"));
    EXPECT_TRUE(web->isLoading());
    ASSERT_EQ(backend->pendingURL(), "http://news.test/a");
    // The request's time-out and cache policy must reach the backend as pageRequest set them.
    EXPECT_EQ(backend->loads()[0].request.timeout, 60);
    EXPECT_EQ(backend->loads()[0].request.cachePolicy, 0);
    EXPECT_TRUE(backend->redirect("/b?x=1"));
    EXPECT_TRUE(backend->finish("<title>乙</title><p>bee</p>"));
    EXPECT_EQ(recorder.take(), (Calls { "should other http://news.test/a", "start", "should other http://news.test/b?x=1", "finish" }));
    // Each hop counts as a load of its own in the backend, with the relative target already
    // resolved against the address that sent it.
    EXPECT_EQ(backend->loadedURLs(), (std::vector<std::string> { "http://news.test/a", "http://news.test/b?x=1" }));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->absoluteURL(), "http://news.test/b?x=1");
    EXPECT_EQ(web->pageTitle(), "乙");
    EXPECT_EQ(web->pageText(), "bee");
    // The redirect leaves no history step behind, so there is nothing to return to after this
    // first page.
    EXPECT_FALSE(web->canGoBack());
}

TEST_F(WebViewFake, RefusedNavigationFailsWithFrameLoadInterrupted)
{
    recorder.decide = [](const std::string& url, WebViewNavigationType) { return url.find("@min=") == std::string::npos; };
    web->loadRequest(pageRequest("http://news.test/@min=600000"));
    // There is no "start": a first address that is refused fails before the backend hears of it.
    EXPECT_EQ(recorder.take(), (Calls { "should other http://news.test/@min=600000", "fail WebKitErrorDomain 102" }));
    EXPECT_TRUE(backend->loads().empty());
    EXPECT_FALSE(web->isLoading());

    // A refused redirect ends the load: nothing is shown.
    web->loadRequest(pageRequest("http://news.test/a"));
    backend->redirect("http://news.test/@min=000001");
    EXPECT_EQ(recorder.take(), (Calls { "should other http://news.test/a", "start", "should other http://news.test/@min=000001",
                                        "fail WebKitErrorDomain 102" }));
    // In this case a fetch was already open, so the refusal has to close it as well as report the
    // failure.
    EXPECT_EQ(backend->openCount(), 0u);
    EXPECT_EQ(web->pageText(), "");
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewFake, NewerLoadCancelsTheRunningOne)
{
    web->loadRequest(pageRequest("http://news.test/a"));
    web->loadRequest(pageRequest("http://news.test/b"));
    // The second address is approved before the first load is cancelled, so "-999" stands between
    // the second question and the second "start".
    EXPECT_EQ(recorder.take(), (Calls { "should other http://news.test/a", "start", "should other http://news.test/b",
                                        "fail NSURLErrorDomain -999", "start" }));
    // The backend keeps closed loads in its list, which is why both are counted and the first is
    // checked for being closed.
    ASSERT_EQ(backend->loads().size(), 2u);
    EXPECT_FALSE(backend->loads()[0].open);
    EXPECT_EQ(backend->pendingURL(), "http://news.test/b");
    backend->finish("<p>b</p>");
    EXPECT_EQ(recorder.take(), Calls { "finish" });
    EXPECT_EQ(web->pageText(), "b");

    // Stopping is a cancellation too; the page shown stays, and so does its address.
    web->loadRequest(pageRequest("http://news.test/c"));
    // While a load runs the address is the one being loaded. After the stop it goes back to that
    // of the page still shown.
    EXPECT_EQ(web->absoluteURL(), "http://news.test/c");
    web->stopLoading();
    EXPECT_EQ(recorder.take(), (Calls { "should other http://news.test/c", "start", "fail NSURLErrorDomain -999" }));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(backend->openCount(), 0u);
    EXPECT_EQ(web->absoluteURL(), "http://news.test/b");
    EXPECT_EQ(web->pageText(), "b");
    // With no load running, stopping reports nothing, so a delegate hears of a cancellation once.
    web->stopLoading();
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(WebViewFake, NetworkErrorsKeepTheirCodes)
{
    // The loop uses one view throughout, so it also shows that a failed load does not keep the
    // next from starting.
    for (int code : { -1001, -1003, -1004, -1005 }) {
        web->loadRequest(pageRequest("http://news.test/x"));
        backend->fail(kURLErrorDomain, code);
        EXPECT_EQ(recorder.take().back(), "fail NSURLErrorDomain " + std::to_string(code));
        EXPECT_FALSE(web->isLoading());
    }
}

TEST_F(WebViewFake, TimesOutOnTheRunLoopClock)
{
    web->loadRequest(pageRequest("http://news.test/slow"));
    // The clock is moved by hand: 59.5 seconds is short of the 60-second time-out, and the next
    // step passes it without any real waiting.
    host.step(59.5);
    EXPECT_EQ(recorder.take(), (Calls { "should other http://news.test/slow", "start" }));
    host.step(1);
    EXPECT_EQ(recorder.take(), Calls { "fail NSURLErrorDomain -1001" });
    EXPECT_EQ(backend->openCount(), 0u);
    // The time-out has closed the fetch, so a late answer finds no load to finish.
    EXPECT_FALSE(backend->finish());

    // Each hop of a redirect has the request's time-out; an answer in time stops the clock.
    web->loadRequest(pageRequest("http://news.test/r", 5));
    // The first hop uses 3 of its 5 seconds. The second is still running after 4, at 7 seconds in
    // all, and fails at 5.5 of its own. One time-out for the whole chain would have fired during
    // the second step.
    host.step(3);
    backend->redirect("/r2");
    host.step(4);
    EXPECT_EQ(recorder.calls.back(), "should other http://news.test/r2");
    host.step(1.5);
    EXPECT_EQ(recorder.take().back(), "fail NSURLErrorDomain -1001");
    // Without a time-out of its own a request has the default one.
    web->loadRequest(pageRequest("http://news.test/none", 0));
    // A time-out of 0 is replaced by 60 before the request reaches the backend.
    EXPECT_EQ(backend->loads().back().request.timeout, 60);
    host.step(60.5);
    EXPECT_EQ(recorder.take().back(), "fail NSURLErrorDomain -1001");
    web->loadRequest(pageRequest("http://news.test/s", 5));
    // The answer comes a tenth of a second before the limit. The 10 seconds that follow would
    // bring a failure if the timer were still running.
    host.step(4.9);
    backend->finish("<p>in time</p>");
    host.step(10);
    EXPECT_EQ(recorder.take().back(), "finish");
}

TEST_F(WebViewFake, BackForwardHistoryAndReload)
{
    show("http://news.test/a", "<p>a</p>");
    // The pages are reached as link taps, each adding a step, so the history becomes a, b, c with
    // c shown.
    for (const char* next : { "b", "c" }) {
        ASSERT_TRUE(backend->navigate(next));
        backend->finish(std::string("<p>") + next + "</p>");
    }
    recorder.take();
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    web->goBack();
    // Going back fetches the page anew and asks the delegate with the type of its own,
    // "backforward".
    EXPECT_EQ(recorder.take(), (Calls { "should backforward http://news.test/b", "start" }));
    backend->finish("<p>b</p>");
    EXPECT_EQ(web->absoluteURL(), "http://news.test/b");
    EXPECT_TRUE(web->canGoForward());
    web->goBack();
    backend->finish("<p>a</p>");
    EXPECT_FALSE(web->canGoBack());
    // At the first page this is ignored, and no fetch is opened.
    web->goBack();  // nothing further back
    EXPECT_EQ(backend->openCount(), 0u);
    web->goForward();
    backend->finish("<p>b</p>");
    EXPECT_EQ(web->absoluteURL(), "http://news.test/b");
    recorder.take();

    // A new page from the middle drops what lay ahead.
    backend->navigate("d");
    backend->finish("<p>d</p>");
    EXPECT_FALSE(web->canGoForward());
    web->reload();
    // The first three lines belong to the load of d, which had not been taken yet; the last two
    // come from the reload.
    EXPECT_EQ(recorder.take(), (Calls { "should link http://news.test/d", "start", "finish", "should reload http://news.test/d", "start" }));
    backend->finish("<p>d again</p>");
    // Loading the page shown again (the refresh button) adds no step either.
    web->loadRequest(pageRequest("http://news.test/d"));
    backend->finish("<p>d</p>");
    // One step back reaches b. Had the reload or the repeated load added a step, this would stop
    // at d again.
    web->goBack();
    backend->finish("<p>b</p>");
    EXPECT_EQ(web->absoluteURL(), "http://news.test/b");
    web->goBack();
    backend->finish("<p>a</p>");
    EXPECT_FALSE(web->canGoBack());

    // A refused step back leaves the history where it was.
    recorder.decide = [](const std::string&, WebViewNavigationType type) { return type != WebViewNavigationType::BackForward; };
    // From here on history moves alone are refused. The page shown is a, and the step forward to b
    // must remain available.
    web->goForward();
    EXPECT_EQ(recorder.take().back(), "fail WebKitErrorDomain 102");
    EXPECT_TRUE(web->canGoForward());
    EXPECT_EQ(web->absoluteURL(), "http://news.test/a");
}

TEST_F(WebViewFake, TappedLinksAreAskedWithTheLinkTypeAndTheResolvedAddress)
{
    // The delegate opens module 7 as a screen of its own and lets other links load.
    std::vector<std::string> screens;
    // Refusing the address and opening a screen belong together: the web view is told not to load
    // because the program has handled the link.
    recorder.decide = [&](const std::string& url, WebViewNavigationType) {
        if (url.ends_with("/7")) {
            screens.push_back("screen 20");
            return false;
        }
        return true;
    };
    show("http://news.test/wap/html/1/list.html",
         R"(<h2>资讯</h2><p><a href="item.html?id=3">新闻一</a></p><p><a href="/7">设置</a></p><p>plain</p>)");
    host.step();

    const auto* item = fragment("新闻一");
    ASSERT_NE(item, nullptr);
    host.tap(onScreen(*item));
    EXPECT_EQ(recorder.take(), (Calls { "should link http://news.test/wap/html/1/item.html?id=3", "start" }));
    EXPECT_EQ(backend->pendingURL(), "http://news.test/wap/html/1/item.html?id=3");
    // A failed load leaves the list page in place, so its second link can still be tapped below.
    backend->fail(kURLErrorDomain, -1004);
    recorder.take();

    const auto* native = fragment("设置");
    ASSERT_NE(native, nullptr);
    host.tap(onScreen(*native));
    // The refusal is reported as error 102 with no "start" before it, and the list page stays as
    // it was.
    EXPECT_EQ(recorder.take(), (Calls { "should link http://news.test/7", "fail WebKitErrorDomain 102" }));
    EXPECT_EQ(screens, std::vector<std::string> { "screen 20" });
    EXPECT_EQ(backend->openCount(), 0u);

    // Text that is no link does nothing.
    host.tap(onScreen(*fragment("plain")));
    EXPECT_TRUE(recorder.calls.empty());

    // The test's own "navigate to" is a tap too, resolved against the page shown.
    backend->navigate("../2/x.html");
    // The shown page lies in "/wap/html/1/", so going up one directory and into "2" gives this
    // address. The type is "link", as for a real tap.
    EXPECT_EQ(recorder.take(), (Calls { "should link http://news.test/wap/html/2/x.html", "start" }));
}

TEST_F(WebViewFake, DraggingOverALinkScrollsAndFollowsNothing)
{
    std::string html = "<p><a href='/n/1'>第一条</a></p>";
    // Sixty paragraphs make the page far taller than the 300-point view, so there is something to
    // scroll.
    for (int i = 0; i < 60; ++i)
        html += "<p>第" + std::to_string(i) + "段</p>";
    show("http://news.test/", html);
    host.step();
    const Point link = onScreen(*fragment("第一条"));
    // The finger goes down on the link itself and moves 150 points up, so the touch must turn into
    // a scroll and not end as a tap.
    host.drag(link, { link.x, link.y - 150 }, 0.3);
    // The extra seconds let remaining movement and any delayed link action happen before the
    // checks.
    host.step(3);
    EXPECT_TRUE(recorder.calls.empty());
    // The bound is lower than the 150 points dragged because the exact distance is not what
    // matters here.
    EXPECT_GT(web->pageView().contentOffset().y, 100);
    EXPECT_GT(web->pageView().contentSize().height, 1000);
}

TEST_F(WebViewFake, ChineseTextDrawsInThePagesColours)
{
    const std::string page = R"(<html><head><title>要闻</title></head><body bgcolor="#000000" text="#ffffff">)"
                             R"(<h1>今日要闻</h1><p>上证指数上涨，成交放大。</p><p><a href="/n/2">详细</a></p></body></html>)";
    web->loadRequest(pageRequest("http://news.test/gb"));
    // Answered directly instead of through show, because these are GB bytes and need a content
    // type that names their charset.
    backend->finish(fnd::utf8ToGB18030(page), 200, "text/html; charset=GB2312");
    host.step();
    EXPECT_EQ(web->pageTitle(), "要闻");
    const gfx::Recording rec = host.record();
    // The check reads the recorded drawing operations, so it covers what reaches the screen and
    // not just what was parsed.
    const gfx::DrawOp* heading = rec.findText("今日要闻");
    ASSERT_NE(heading, nullptr) << rec.dump();
    EXPECT_EQ(heading->color, gfx::Color::rgb(0xffffff));
    EXPECT_EQ(heading->fontName, "Helvetica-Bold");
    EXPECT_GT(heading->fontSize, HtmlLayout::kBodySize);
    // The text searched for is only the beginning of the paragraph, unlike the heading, which is
    // looked up whole.
    EXPECT_NE(rec.findText("上证指数", true), nullptr);
    const gfx::DrawOp* link = rec.findText("详细");
    ASSERT_NE(link, nullptr);
    // Links are underlined in their own colour.
    const auto strokes = rec.ofKind(gfx::DrawOp::Kind::StrokePath);
    // An underline counts if it lies below the top of the link's text, less than 3 points under
    // its bottom, and has the same colour.
    EXPECT_TRUE(std::any_of(strokes.begin(), strokes.end(), [&](const gfx::DrawOp* s) {
        return s->rect.y() > link->rect.y() && s->rect.y() < link->rect.maxY() + 3 && s->color == link->color;
    }));
    const auto fills = rec.ofKind(gfx::DrawOp::Kind::FillRect);
    // The page background must span the full 320 points and begin no lower than 64, the top edge
    // of the web view.
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [](const gfx::DrawOp* f) {
        return f->color == gfx::Color::rgb(0x000000) && f->rect.width() >= 320 && f->rect.y() <= 64;
    }));
}

TEST_F(WebViewFake, OutsideAddressesGoToTheApplicationWhenAllowed)
{
    show("http://news.test/", R"(<a href="tel:95555">热线</a> <a href="sms:10658">短信</a>)");
    host.step();
    host.tap(onScreen(*fragment("热线")));
    // An allowed outside address gives neither "start" nor "fail": it goes to the host, and the
    // page stays.
    EXPECT_EQ(recorder.take(), Calls { "should link tel:95555" });
    EXPECT_EQ(host.openedURLs(), std::vector<std::string> { "tel:95555" });

    recorder.decide = [](const std::string& url, WebViewNavigationType) { return !url.starts_with("sms:"); };
    host.tap(onScreen(*fragment("短信")));
    EXPECT_EQ(recorder.take(), (Calls { "should link sms:10658", "fail WebKitErrorDomain 102" }));
    // Still only the telephone address: a refused one must not be opened.
    EXPECT_EQ(host.openedURLs().size(), 1u);

    // A redirect out of the web ends the page load there.
    recorder.decide = nullptr;
    web->loadRequest(pageRequest("http://news.test/call"));
    backend->redirect("tel:4008888");
    // The delegate is asked about the target like any other hop. Having allowed it, it still hears
    // error 102, because the page load ends without a page, while the host is given the address.
    EXPECT_EQ(recorder.take(), (Calls { "should other http://news.test/call", "start", "should other tel:4008888",
                                        "fail WebKitErrorDomain 102" }));
    EXPECT_EQ(host.openedURLs().back(), "tel:4008888");

    // Nothing else is fetched or run.
    backend->navigate("ftp://files.test/a");
    // An allowed address of a kind the view cannot load fails with -1002, whereas the script
    // address below is asked about and then dropped without an error.
    EXPECT_EQ(recorder.take(), (Calls { "should link ftp://files.test/a", "fail NSURLErrorDomain -1002" }));
    backend->navigate("javascript:alert(1)");
    EXPECT_EQ(recorder.take(), Calls { "should link javascript:alert(1)" });
    // The two loads are the page and "/call", and the two opened addresses are the telephone
    // numbers, so the last two links reached neither side.
    EXPECT_EQ(backend->loads().size(), 2u);
    EXPECT_EQ(host.openedURLs().size(), 2u);
}

TEST_F(WebViewFake, EmptyAddressLoadsNothing)
{
    web->loadRequest(pageRequest(""));
    // With no page loaded yet, reloading has no address to use and does nothing either.
    web->reload();
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(backend->loads().empty());
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewFake, FramesAreAskedAndTakeTheirPlace)
{
    // The frame at "/ads" is refused, while the page and its other frame are allowed.
    recorder.decide = [](const std::string& url, WebViewNavigationType) { return url.find("ads") == std::string::npos; };
    web->loadRequest(pageRequest("http://news.test/p/"));
    backend->finish(R"(<p>top</p><iframe src="f.html"></iframe><iframe src="/ads"></iframe><p>end</p>)");
    // Both frames are put to the delegate before "finish". The refused one reports 102, but that
    // does not end the page's load.
    EXPECT_EQ(recorder.take(), (Calls { "should other http://news.test/p/", "start", "should other http://news.test/p/f.html",
                                        "should other http://news.test/ads", "fail WebKitErrorDomain 102" }));
    // The page counts as loading until the allowed frame has been answered too.
    EXPECT_TRUE(web->isLoading());
    backend->finish(R"(<p>框架 <a href="in.html">in</a></p>)");
    EXPECT_EQ(recorder.take(), Calls { "finish" });
    // The frame's text stands where its tag stood, between "top" and "end", and the refused frame
    // leaves no line.
    EXPECT_EQ(web->pageText(), "top\n框架 in\nend");
    backend->navigate("in.html");
    EXPECT_EQ(recorder.take().front(), "should link http://news.test/p/in.html");
}

TEST_F(WebViewFake, DelegateMayDropTheWebViewFromItsCallbacks)
{
    // The view leaves its window in the middle of its own callback, so it must not rely on still
    // existing afterwards. The test does not use web again either.
    recorder.onFinish = [](WebView& view) { view.removeFromSuperview(); };
    web->loadRequest(pageRequest("http://news.test/a"));
    backend->finish("<p>a</p>");
    EXPECT_EQ(recorder.take(), (Calls { "should other http://news.test/a", "start", "finish" }));
    // The only view is gone, so there is no page left to follow the link from.
    EXPECT_FALSE(backend->navigate("b"));

    // A view that goes while loading leaves no fetch behind.
    auto* second = host.window().addSubview(std::make_unique<WebView>(Rect { 0, 0, 320, 200 }));
    second->loadRequest(pageRequest("http://news.test/c"));
    ASSERT_EQ(backend->openCount(), 1u);
    second->removeFromSuperview();
    EXPECT_EQ(backend->openCount(), 0u);
    // Two minutes run past the 60-second time-out, so a timer that had outlived its view would
    // fire here.
    host.step(120);
}

namespace {

// A browser screen as the program builds one: its web view fills the screen, and it answers
// the module link "/7" by opening a screen of the program instead of loading a page.
class BrowserScreen : public ViewController, public WebViewDelegate {
public:
    // Pushed by address, so it has to live as long as the navigation stack may hold it.
    ViewController settings;
    WebView* web { nullptr };
    std::vector<std::string> asked;

    bool shouldStartLoadWithRequest(WebView&, const fnd::UrlRequest& request, WebViewNavigationType type) override
    {
        // Every address is noted before the decision, including the one that opens a screen.
        asked.push_back(request.url);
        // The type is tested too, so an address ending in "/7" that the program loads itself is
        // not turned into a screen.
        if (type == WebViewNavigationType::LinkClicked && request.url.ends_with("/7")) {
            navigationController()->pushViewController(&settings, false);
            return false;
        }
        return true;
    }

protected:
    void loadView() override
    {
        auto root = std::make_unique<View>(Rect { 0, 0, 320, 416 });
        // The root view owns the web view, and web only points to it. The pointer stays good when
        // the root is handed to setView, since moving the unique_ptr does not move the view.
        web = root->addSubview(std::make_unique<WebView>(root->bounds()));
        web->setDelegate(this);
        setView(std::move(root));
    }
};

} // namespace

TEST_F(WebViewFake, NativeLinkOpensTheProgramsOwnScreen)
{
    BrowserScreen browser;
    // Declared after the browser screen and so destroyed before it, because it holds the screen by
    // address.
    NavigationController navigation { &browser };
    host.window().setRootViewController(&navigation);
    host.step();
    // The web view exists once loadView has run, which the step above brings about; before that
    // the pointer is null.
    ASSERT_NE(browser.web, nullptr);
    browser.web->loadRequest(pageRequest("http://news.test/wap/index.html"));
    backend->finish(R"(<p><a href="7">系统设置</a></p>)");
    host.step();
    const HtmlLayout::Fragment* link = nullptr;
    for (const auto& f : browser.web->pageView().layout().fragments())
        if (f.text == "系统设置")
            link = &f;
    ASSERT_NE(link, nullptr);
    host.tap(browser.web->pageView().convertPointTo(link->rect.center(), nullptr));
    host.step(1);
    EXPECT_EQ(host.topViewController(), &browser.settings);
    // The relative link "7" resolves against "/wap/index.html" and still ends in "/7", which the
    // screen's test looks for.
    EXPECT_EQ(browser.asked.back(), "http://news.test/wap/7");
    // Only the index page was fetched; the tap opened the settings screen without a load.
    EXPECT_EQ(backend->loads().size(), 1u);

    // Back on the page it is as it was.
    navigation.popViewControllerAnimated(false);
    host.step(1);
    EXPECT_EQ(host.topViewController(), static_cast<ViewController*>(&browser));
    // The web view was kept under the pushed screen, so its text and address are there without
    // another fetch.
    EXPECT_EQ(browser.web->pageText(), "系统设置");
    EXPECT_EQ(browser.web->absoluteURL(), "http://news.test/wap/index.html");
    // Both controllers are locals and die before the fixture's host, so the window has to let go
    // of them first.
    host.window().setRootViewController(nullptr);
}

TEST_F(WebViewFake, OnlyTextIsShown)
{
    web->loadRequest(pageRequest("http://news.test/logo.png"));
    backend->finish(std::string("\x89PNG\r\n\x1a\n<p>not text</p>", 22), 200, "image/png");
    // An image is no failure: the load finishes, but its bytes are not read as a page, even though
    // they contain markup.
    EXPECT_EQ(recorder.take().back(), "finish");
    EXPECT_EQ(web->pageText(), "");
    web->loadRequest(pageRequest("http://news.test/notice.txt"));
    backend->finish("公告 <b>一</b>", 200, "text/plain; charset=utf-8");
    // Plain text is shown as it came, so the tags stay visible as characters.
    EXPECT_EQ(web->pageText(), "公告 <b>一</b>");
}

TEST_F(WebViewFake, PageFlowsAgainInANewWidth)
{
    std::string html = "<p>";
    // Forty characters without a space can break anywhere, so the number of lines depends on the
    // width alone.
    for (int i = 0; i < 40; ++i)
        html += "涨";
    show("http://news.test/", html + "</p>");
    host.step();
    const size_t portraitLines = web->pageView().layout().fragments().size();
    const double portraitHeight = web->pageView().contentSize().height;
    // Nothing is loaded again: the change of frame by itself must lay the page out for 480 points,
    // giving fewer lines and a lower page.
    web->setFrame({ 0, 0, 480, 244 });
    host.step();
    EXPECT_EQ(web->pageView().bounds().width(), 480);
    EXPECT_LT(web->pageView().layout().fragments().size(), portraitLines);
    EXPECT_LT(web->pageView().contentSize().height, portraitHeight);
    EXPECT_EQ(web->pageView().contentSize().width, 480);
}

TEST_F(WebViewFake, TwoPagesAnsweredByAddress)
{
    // Both views share one backend and have a delegate each, so an answer must reach the view that
    // asked for it.
    auto* f10 = host.window().addSubview(std::make_unique<WebView>(Rect { 0, 300, 320, 100 }));
    webtest::Recorder other;
    f10->setDelegate(&other);
    web->loadRequest(pageRequest("http://news.test/info/600000"));
    f10->loadRequest(pageRequest("http://news.test/f10/600000"));
    // The load is picked by a piece of its address, and a piece that matches no open load answers
    // nothing and returns false.
    EXPECT_FALSE(backend->finishFor("/nothing/", "<p>x</p>"));
    EXPECT_TRUE(backend->finishFor("/f10/", "<p>公司资料</p>"));
    EXPECT_EQ(f10->pageText(), "公司资料");
    // Answering the later load leaves the earlier one open, and it is then the one still pending.
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(backend->pendingURL(), "http://news.test/info/600000");
    EXPECT_EQ(other.take().back(), "finish");
}
