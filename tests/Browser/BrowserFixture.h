#pragma once

#include "ScreenFixture.h"

#include "Foundation/Text.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/BrowserSettings.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"
#include "UI/AlertView.h"
#include "UI/FakeWebBackend.h"

#include <memory>
#include <string>
#include <vector>

inline const std::string kNews = "http://news.test/wap/html/1/";
inline const std::string kHome = "http://news.test/wap/html/1/qs/8/index.html";
inline const std::string kSecret = "dummy-signing!";

// The fake web backend, installed before the shell is built: the home screen loads the broker
// home page into a web view of its own as it is made, and through the URL loader that load would
// end whenever the loader's thread got to it, clearing the page entry of whatever a test was
// loading then.
struct FakeWebFirst {
    FakeWebFirst() { ui::WebBackend::setShared(backend); }
    std::shared_ptr<ui::FakeWebBackend> backend { std::make_shared<ui::FakeWebBackend>() };
};

// Screen 44 and its variants headless, pages answered by the fake web backend, the market
// engine's sends kept by the socket stand-in, the broker's web servers at *.test hosts.
class BrowserTest : protected FakeWebFirst, public ScreenTest {
protected:
    BrowserTest()
    {
        // The home screen's broker home page has come; every page load after it is a test's own.
        while (backend->finish())
            host.step();
        BrowserSettings& settings = BrowserSettings::Instance();
        settings.newsHost = "news.test";
        settings.helpHost = "help.test:8080";
        settings.accountHost = "account.test";
        settings.brokerHost = "broker.test";
        settings.signingValue = kSecret;
        DataEngine& engine = DataEngine::Instance();
        engine.QSHome = kHome;
        engine.setNetSocketCalls(StubNet::calls());
        engine.cur_sessionid = 0;
        engine.userpower.reset();
        fnd::safeCopy(engine.reg_username, "", fnd::Charset::UTF8);
        fnd::safeCopy(engine.reg_mobilephone, "", fnd::Charset::UTF8);
        StubNet::reset();
    }
    ~BrowserTest() override
    {
        for (ui::AlertView* alert : ui::AlertView::shownAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ui::WebBackend::setShared(nullptr);
        BrowserSettings::Instance().load();
    }

    BroPageController& browser() { return *dynamic_cast<BroPageController*>(screen(screens::kBrowser)); }
    std::string title() { return browser().titleC->titleStr(); }

    // Screen 44 opened as the toolbar does, on a page that has finished loading.
    BroPageController& openBrowser(const std::string& url = kNews + "links.html")
    {
        BroPageController* page = showBroPage("资讯");
        settle();
        page->loadUrl(url);
        backend->finish("<html><body><p>page</p></body></html>");
        host.step();
        StubNet::reset();
        return *page;
    }

    bool loading(const BroPageController& page, const std::string& url)
    {
        return page.webView() && page.webView()->isLoading() && page.webView()->request().url == url;
    }
    bool pageEntryPending()
    {
        for (const RequestData& entry : DataEngine::Instance().requestObserver)
            if (entry.reqId == 0)
                return true;
        return false;
    }

    // Every request sent, as "type" plus its fields: lists "2955 row,field,sort,dir,pos,num",
    // code requests "type code[ count]".
    std::vector<std::string> sentRequests()
    {
        host.step();
        std::vector<std::string> out;
        for (const Bytes& buffer : StubNet::sent) {
            size_t at = 0;
            while (at + 7 <= buffer.size()) {
                const int type = buffer[at + 1] | buffer[at + 2] << 8;
                const size_t length = size_t(buffer[at + 5] | buffer[at + 6] << 8);
                if (at + 7 + length > buffer.size())
                    break;
                const uint8_t* p = buffer.data() + at + 7;
                auto u16 = [&](size_t i) { return std::to_string(p[i] | p[i + 1] << 8); };
                std::string line = std::to_string(type);
                if (type == 2955 && length >= 4 && ((p[0] | p[1] << 8) == 107 || (p[0] | p[1] << 8) == 106))
                    line += " " + u16(0) + "," + u16(2) + " codes";
                else if (type == 2955 && length >= 10)
                    line += " " + u16(0) + "," + u16(2) + "," + std::to_string(p[4]) + "," + std::to_string(p[5]) + ","
                        + u16(6) + "," + u16(8);
                if ((type == 2939 || type == 2960 || type == 2962) && length >= 2) {
                    const size_t n = size_t(p[0] | p[1] << 8);
                    line += " " + std::string(reinterpret_cast<const char*>(p + 2), std::min(n, length - 2));
                    if (type != 2939 && length >= n + 4)
                        line += " " + u16(n + 2);
                }
                out.push_back(line);
                at += 7 + length;
            }
        }
        return out;
    }

    // A subscriber login answer granting the rights of mask, without end dates.
    void grantRights(uint64_t mask)
    {
        Bytes payload { 0 };
        put64(payload, 77);
        put64(payload, mask);
        int periods = 0;
        for (int n = 0; n < 64; ++n)
            periods += int((mask >> n) & 1u);
        put16(payload, periods);
        for (int n = 0; n < periods; ++n)
            put32(payload, 0);
        put16(payload, 0);
        const Bytes packet = answer(1, 2936, payload);
        DataEngine::Instance().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    int topScreen() { return stackIds().empty() ? -2 : stackIds().back(); }
};
