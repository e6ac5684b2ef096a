// The browser against qel-sim's web service over loopback with the real URL loader: a module
// link of the links page opens the ranking list, the signed page is accepted by the server.
#include "BrowserFixture.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "UI/AlertView.h"
#include "UI/Application.h"
#include "Simulator/EventLoop.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/SimLog.h"
#include "Simulator/WebService.h"
#include "tests/Support/Patience.h"

#include <atomic>
#include <thread>

// Runs the web service on a second thread while the test thread drives the browser, so pages load
// over a real socket. Members are built in the order market, loop, service, listener because the
// later ones take earlier ones as arguments, and the constructor body starts the thread only when
// all of them exist.
class SimPagesTest : public BrowserTest {
protected:
    SimPagesTest()
    {
        sim::setSimLogQuiet(true);
        service.pages().setSigningValue(kSecret);
        // Port 0 lets the system pick a free one; webHost() reads it back, so listening has to
        // come before the two addresses set below.
        EXPECT_TRUE(listener.listen(0));
        server = std::thread([this] {
            // The short wait per pass brings the thread back to check stopping even when no
            // request arrives.
            while (!stopping)
                loop.runOnce(0.01);
        });
        ui::WebBackend::setShared(nullptr);
        BrowserSettings::Instance().newsHost = webHost();
        DataEngine::Instance().QSHome = "http://" + webHost() + "/wap/html/1/qs/8/index.html";
    }
    ~SimPagesTest() override
    {
        stopping = true;
        // The join comes before close() because the thread may still be serving the listener; a
        // thread left joinable would also end the program when the member is destroyed.
        server.join();
        listener.close();
        sim::setSimLogQuiet(false);
    }

    std::string webHost() const { return "127.0.0.1:" + std::to_string(listener.port()); }
    bool settled(BroPageController& page)
    {
        return base::RunLoop::main().runUntil([&] { return !page.webView()->isLoading(); },
                                              testing_support::kPatienceSeconds);
    }

    sim::MarketData market { 1 };
    sim::EventLoop loop;
    sim::WebService service { loop, market };
    sim::Listener listener { loop, service };
    std::atomic<bool> stopping { false };
    std::thread server;
};

TEST_F(SimPagesTest, RankingModuleFromTheLinksPageAndTheSignedPage)
{
    BroPageController* page = showBroPage("资讯");
    settle();
    page->loadUrl("http://" + webHost() + "/wap/html/1/links.html");
    ASSERT_TRUE(settled(*page));
    ASSERT_FALSE(page->webView()->isHidden());
    ASSERT_EQ(page->webView()->pageTitle(), "链接一览");
    // Clears the packets sent so far, so the request checked below can only come from following
    // the link.
    StubNet::reset();

    // Far down the page: followed as a tap on it would be.
    ASSERT_NE(page->webView()->pageText().find("/5 涨跌排行"), std::string::npos);
    page->webView()->followLink("m/5");
    settle();
    EXPECT_EQ(sentRequests(), (std::vector<std::string> { "2955 0,509,1,0,0,20" }));
    EXPECT_EQ(topScreen(), 2);

    registry().popViewEx(false, screens::kBrowser);
    settle();
    page->webView()->followLink("m/27");
    ASSERT_TRUE(settled(*page));
    EXPECT_EQ(title(), "信息浏览");
    EXPECT_NE(page->webView()->pageText().find("签名有效"), std::string::npos) << page->webView()->pageText();
}

// The links page's SMS link on a desktop that cannot send one: the alert says where to send what.
TEST_F(SimPagesTest, TheSmsLinkTheDesktopCannotOpenIsSpelledOut)
{
    BroPageController* page = showBroPage("资讯");
    settle();
    page->loadUrl("http://" + webHost() + "/wap/html/1/links.html");
    ASSERT_TRUE(settled(*page));
    ASSERT_NE(page->webView()->pageText().find("发送短信"), std::string::npos);
    ui::Application::Instance().setURLOpener([](const std::string&) { return false; });
    page->webView()->followLink("sms:10658888?body=CX");
    settle();
    // The opener belongs to the shared Application, so it is put back before the ASSERT below,
    // which could leave the test early.
    ui::Application::Instance().setURLOpener(nullptr);
    const std::vector<ui::AlertView*> alerts = ui::AlertView::shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "无法发送短信");
    EXPECT_EQ(alerts[0]->message(), "请用手机发送短信到：\n10658888\n短信内容：CX");
    EXPECT_EQ(page->webView()->pageTitle(), "链接一览") << "the page stays";
}
