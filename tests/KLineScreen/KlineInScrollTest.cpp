/*
 * Drives the K-line page inside the stock intraday screen against a stubbed socket and checks what
 * it asks the engine, which links it opens, how it lays itself out and what happens to waiting
 * requests. The fixture opens the page, puts a chosen security into the engine, then calls the
 * page's own methods and reads the built requests back from the request log. The engine is one
 * shared instance, so state a test writes to it reaches the page directly and has to be put back
 * afterwards. Log, group flags and socket calls are reset before an action, so that expectations
 * cover that action alone.
 */
#include "tests/Screens/ScreenFixture.h"

#include "Core/NotificationCenter.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/BrowserSettings.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "tests/Support/KeptLog.h"
#include "tests/Support/RequestLog.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kStockScreen = screens::kStock;
constexpr int kBrowser = screens::kBrowser;

// What a request was: data type, tag kind and whether it went inside a group pack.
struct Sent {
    int type, kind;
    bool grouped;
    // Memberwise equality lets a test compare a whole batch with one EXPECT_EQ, order included.
    bool operator==(const Sent&) const = default;
};

// The K-line page as the stock intraday screen hosts it (page 1), over the engine whose socket
// is the stand-in. Each request the engine builds is noted with whether a group pack was open.
class KlineInScrollTest : public ScreenTest {
protected:
    void SetUp() override
    {
        StubNet::reset();
        engine().setNetSocketCalls(StubNet::calls());
        engine().clearKlineData();
        engine().isbusy = false;
        // The handler runs while the request is being announced, the moment when the outbox still
        // tells whether a group pack is open; reading the flag after the refresh would be too
        // late. It captures this, so TearDown has to remove the observer before the fixture goes.
        base::NotificationCenter::defaultCenter().addObserver(this, kRequestNotification, [this](const base::Notification&) {
            inGroup.push_back(engine().outbox().isgrouppack());
        });
    }
    void TearDown() override
    {
        base::NotificationCenter::defaultCenter().removeObserver(this);
        for (ui::AlertView* alert : ui::AlertView::shownAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // The engine outlives the fixture, so an open security, static data or a cleared alert
        // flag left here would change what the next test's page asks or opens.
        DataEngine& e = engine();
        e.stk_code.clear();
        e.clearKlineData();
        e.securitystaticlist.reset();
        e.stk_dynamic.reset();
        e.isRequestIndexInfo = false;
        e.nF10InfoIndex = 1;
        e.isShowF10Alert = true;
        e.nMinViewPageNumber = 0;
    }
    static DataEngine& engine() { return DataEngine::Instance(); }

    // The page number must be set before the switch, since the screen opens on the page it names.
    // The result is a borrowed pointer into the screen's klineVC, and null when another kind of
    // screen ended up on top, so callers assert on it before use.
    KlineInScrollViewController* open()
    {
        engine().nMinViewPageNumber = 1;
        registry().switchCurView(kStockScreen);
        settle();
        auto* host = dynamic_cast<MinuteViewController*>(navigation().topViewController());
        return host ? host->klineVC.get() : nullptr;
    }

    // The open security and what the engine holds of it.
    static void hold(const std::string& code, int type, bool staticData, bool quote, bool bars)
    {
        DataEngine& e = engine();
        e.stk_code = code;
        e.stk_type = type;
        e.securitystaticlist.reset();
        if (staticData) {
            e.securitystaticlist = std::make_unique<SecurityStatic>();
            e.securitystaticlist->code = code;
            e.securitystaticlist->type = type;
        }
        e.stk_dynamic.reset();
        if (quote)
            e.stk_dynamic = std::make_unique<Stkdynamic>();
        e.clearKlineData();
        if (bars) {
            e.stk_kline.resize(3);
            for (int i = 0; i < 3; ++i)
                e.stk_kline[size_t(i)].date = 20260105 + i;
            e.stk_klineHeld = true;
        }
    }

    // Pairs the i-th logged request with the i-th notification, so the log and inGroup must start
    // empty together. A request without a matching notification counts as sent alone.
    std::vector<Sent> sent() const
    {
        std::vector<Sent> out;
        const std::vector<SentRequest> log = RequestLog::read();
        for (size_t i = 0; i < log.size(); ++i)
            out.push_back({ log[i].type, log[i].kind, i < inGroup.size() && inGroup[i] });
        return out;
    }

    BroPageController* browser() { return dynamic_cast<BroPageController*>(screen(kBrowser)); }
    // Compares the top of the stack itself, so a browser lying under another screen does not
    // count.
    bool browserOnTop() { return navigation().topViewController() == screen(kBrowser); }

    // One entry per request notification, in the order they came: true if a group pack was open.
    std::vector<bool> inGroup;
};

// Makes a failed comparison readable: the batch expected on 1-minute bars prints as "2203/0
// grouped 2944/2 grouped ".
std::ostream& operator<<(std::ostream& out, const std::vector<Sent>& sent)
{
    for (const Sent& r : sent)
        out << r.type << "/" << r.kind << (r.grouped ? " grouped " : " alone ");
    return out;
}

} // namespace

// Each row gives what the engine holds and the exact batch a refresh must then send, in order. In
// the rows, 2939 is expected on a full refresh or without static data, 2203 when the quote is
// missing or the held bars are brought up to date, and 2207 when the index flag is set. Held bars
// of another period count as no bars: the row with period 5 held under a chart on 7 asks for 100
// bars, not 2.
TEST_F(KlineInScrollTest, RefreshBatches)
{
    KlineInScrollViewController* page = open();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* what;
        std::string code;
        int type;
        bool staticData, quote, bars, indexFlag;
        int cycle;
        bool full;
        std::vector<Sent> sent;
        int margCount = 0;  // the count of an incremental K-line request
        int heldCycle = 0;  // the period of the bars held, when not the chart's
    } cases[] = {
        { "full with everything held", "SH600000", 1, true, true, true, false, 7, true,
          { { 2939, 0, true }, { 2203, 0, true }, { 2944, 0, true } } },
        { "normal with everything held", "SH600000", 1, true, true, true, false, 7, false,
          { { 2203, 0, true }, { 2944, 0, true } }, 2 },
        { "normal on 1-minute bars", "SH600000", 1, true, true, true, false, 1, false,
          { { 2203, 0, true }, { 2944, 2, true } }, 5 },
        { "no bars, an index on day bars", "SH000001", 0, true, true, false, false, 7, false, { { 2944, 0, false } } },
        { "no bars, a Shanghai stock on week bars", "SH600000", 1, true, true, false, false, 8, false,
          { { 2944, 1, false } } },
        { "no bars, a Shenzhen stock on day bars", "SZ000002", 1, true, true, false, false, 7, false,
          { { 2944, 0, true } } },
        { "no bars, a Hong Kong stock on day bars", "HK00700", 1, true, true, false, false, 7, false,
          { { 2944, 0, false } } },
        { "no bars, no static data", "SH000001", 0, false, true, false, false, 7, false,
          { { 2939, 0, true }, { 2944, 0, true } } },
        { "no bars, no quote", "SH000001", 0, true, false, false, false, 7, false,
          { { 2203, 0, true }, { 2944, 0, true } } },
        { "no bars, index summary due", "SH000001", 0, true, true, false, true, 7, false,
          { { 2944, 0, true }, { 2207, 0, true } } },
        { "normal, index summary due", "SH600000", 1, true, true, true, true, 7, false,
          { { 2203, 0, true }, { 2944, 0, true }, { 2207, 0, true } }, 2 },
        { "normal with 60-minute bars a landscape screen left", "SH600000", 1, true, true, true, false, 7, false,
          { { 2944, 0, true } }, 0, 5 },
        { "no open security", "", 1, true, true, true, true, 7, true, {} },
        { "a code longer than a request holds", "SH" + std::string(126, '6'), 1, true, true, false, false, 7, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held bars come as a full load of their period leaves them (hold clears first).
        engine().kline_type = c.heldCycle ? c.heldCycle : c.cycle;
        hold(c.code, c.type, c.staticData, c.quote, c.bars);
        engine().isRequestIndexInfo = c.indexFlag;
        engine().isbusy = false;
        // Switched before the log is emptied, so a request the switch itself makes is not taken
        // for part of the refresh.
        page->klineView->switchCycle(c.cycle);
        StubNet::reset();
        // As after the answers: no K-line answer awaited holds the refresh.
        engine().setNetSocketCalls(StubNet::calls());
        inGroup.clear();
        page->processRefresh(c.full);
        EXPECT_EQ(sent(), c.sent) << sent();
        // The row without an open security starts with the flag set and sends nothing, so the flag
        // is left unchecked there.
        if (!c.sent.empty()) {
            EXPECT_FALSE(engine().isRequestIndexInfo) << "the flag is cleared by the batch that asks";
        }
        const std::vector<SentRequest> log = RequestLog::read();
        for (const SentRequest& r : log) {
            if (r.type != 2944)
                continue;
            // The code starts at byte 2, the period follows it and the count sits five bytes
            // further on, low byte first. For SH600000 the period is byte 10 and the count bytes
            // 15 and 16, so at least 2 + 8 + 7 = 17 bytes are needed before they may be read.
            ASSERT_GE(r.payload.size(), 2u + c.code.size() + 7);
            const size_t at = 2 + c.code.size();
            EXPECT_EQ(r.payload[at], c.cycle);
            const int count = r.payload[at + 5] | r.payload[at + 6] << 8;
            // A margCount of 0 stands for a full load of 100 bars; otherwise the request only tops
            // up the held ones, with 2 on day bars and 5 on 1-minute bars.
            EXPECT_EQ(count, c.margCount ? c.margCount : 100);
        }
    }
}

// The code is split into a two-letter market and its digits and becomes part of the address, so
// "sz000002" must give SZ/000002. The index setting picks the classic page (0) or the other kind
// (1). Codes with path or query characters, a missing part, too many digits or a digit in the
// market must open nothing, which a row shows by having no path.
TEST_F(KlineInScrollTest, LinksByTypeSettingAndCode)
{
    KlineInScrollViewController* page = open();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* what;
        std::string code;
        int type, f10Index;
        bool alert;
        int button;  // 0 news, 1 company data
        std::optional<std::string> path;
        const char* title;
    } cases[] = {
        { "stock news, classic", "SZ000002", 1, 0, false, 0, "/wap/html/1/stock/SZ/000002/news/index.html", "资讯" },
        { "stock news, other kind", "SZ000002", 1, 1, false, 0, "/wap/news/stock/SZ/000002/index_gaoduan.html", "资讯" },
        { "lower-case code", "sz000002", 1, 0, true, 0, "/wap/html/1/stock/SZ/000002/news/index.html", "资讯" },
        { "index news, other kind", "SH000001", 0, 1, true, 0, "/wap/news/news/gaoduan/index.html", "资讯" },
        { "index news, classic", "SH000001", 0, 0, true, 0, "/wap/html/1/market/index.html", "资讯" },
        { "company data, classic", "SH600000", 1, 0, false, 1, "/wap/html/1/stock/SH/600000/index.html", "F10" },
        { "company data, other kind", "SH600000", 1, 1, false, 1, "/wap/news/stock/SH/600000/trader-index.html", "F10" },
        { "code with a climb", "SZ../..", 1, 0, false, 0, std::nullopt, nullptr },
        { "code with a query", "SZ0000?2", 1, 0, false, 1, std::nullopt, nullptr },
        { "code with a fragment", "SZ00#", 1, 0, false, 1, std::nullopt, nullptr },
        { "code with a slash", "SZ000002/x", 1, 1, false, 0, std::nullopt, nullptr },
        { "only a market", "SZ", 1, 0, false, 1, std::nullopt, nullptr },
        { "shorter than a market", "S", 1, 0, false, 0, std::nullopt, nullptr },
        { "thirteen digits", "SZ1234567890123", 1, 0, false, 1, std::nullopt, nullptr },
        { "digit in the market", "S1000002", 1, 0, false, 0, std::nullopt, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold(c.code, c.type, true, true, true);
        engine().nF10InfoIndex = c.f10Index;
        engine().isShowF10Alert = c.alert;
        page->setInfoBarContents();
        StubNet::reset();
        // The action is called directly rather than by a tap, so the index rows can reach their
        // news page although the bar hides both buttons for type 0. News rows with the alert
        // setting on also show that only company data asks for a choice.
        page->minInfoBar->infoBarAction(c.button == 0 ? page->minInfoBar->BTN1 : page->minInfoBar->BTN2);
        settle();
        EXPECT_TRUE(ui::AlertView::shownAlerts().empty());
        // Rows without a path have a null title too, so they must leave the loop before it is
        // compared.
        if (!c.path) {
            EXPECT_FALSE(browserOnTop());
            continue;
        }
        ASSERT_TRUE(browserOnTop());
        EXPECT_EQ(browser()->url(), BrowserSettings::Instance().newsAddress(*c.path));
        EXPECT_EQ(browser()->titleC->titleStr(), c.title);
        // Takes the browser off the top and brings the stock screen back; otherwise a following
        // row that must open nothing would find this row's browser still there.
        registry().popToRootView();
        open();
    }
}

// With the alert setting on, the button pressed in the alert decides the page, not nF10InfoIndex:
// that stays 0 here, yet button 1 opens the trader page and button 0 the classic one.
TEST_F(KlineInScrollTest, CompanyDataChoiceAlertOffersBothPages)
{
    KlineInScrollViewController* page = open();
    ASSERT_NE(page, nullptr);
    hold("SZ000002", 1, true, true, true);
    engine().isShowF10Alert = true;
    engine().nF10InfoIndex = 0;
    page->minInfoBar->infoBarAction(page->minInfoBar->BTN2);
    settle();
    EXPECT_FALSE(browserOnTop()) << "no page before the choice";
    const std::vector<ui::AlertView*> alerts = ui::AlertView::shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "    显示提示信息");
    alerts[0]->userClickedButton(1);
    settle();
    ASSERT_TRUE(browserOnTop());
    EXPECT_EQ(browser()->url(), BrowserSettings::Instance().newsAddress("/wap/news/stock/SZ/000002/trader-index.html"));
    EXPECT_EQ(browser()->titleC->titleStr(), "F10");

    // With the browser already on the stack it is popped back to, not pushed again.
    const size_t depth = navigation().viewControllers().size();
    // The page still works under the browser, and the alert comes up again, so one choice does not
    // switch the question off.
    page->minInfoBar->infoBarAction(page->minInfoBar->BTN2);
    ASSERT_EQ(ui::AlertView::shownAlerts().size(), 1u);
    ui::AlertView::shownAlerts()[0]->userClickedButton(0);
    settle();
    ASSERT_TRUE(browserOnTop());
    EXPECT_EQ(navigation().viewControllers().size(), depth);
    EXPECT_EQ(browser()->url(), BrowserSettings::Instance().newsAddress("/wap/html/1/stock/SZ/000002/index.html"));
}

TEST_F(KlineInScrollTest, MismatchedButtonIndexesAndTapsOnTheChartDoNothing)
{
    KlineInScrollViewController* page = open();
    ASSERT_NE(page, nullptr);
    hold("SZ000002", 1, true, true, true);
    // With the alert off, an accepted company data click would go straight to the browser, so an
    // unchanged top screen shows that the click was refused.
    engine().isShowF10Alert = false;
    page->InfoBarClick(page->minInfoBar->BTN1, 4, 4);
    page->InfoBarClick(page->minInfoBar->BTN2, 5, 5);
    page->onClicked(page->klineView, nullptr);
    settle();
    EXPECT_FALSE(browserOnTop());
    EXPECT_TRUE(ui::AlertView::shownAlerts().empty());
}

TEST_F(KlineInScrollTest, LayoutLinksAndTitle)
{
    KlineInScrollViewController* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->minInfoBar->frame(), (gfx::Rect { 0, 0, 320, 35 }));
    // The chart starts at 36, one point below the 35-point bar, and reaches down to 36 + 303 =
    // 339.
    EXPECT_EQ(page->klineView->frame(), (gfx::Rect { 0, 36, 320, 303 }));

    for (int type : { 0, 8 }) {
        engine().stk_type = type;
        // The buttons follow the type only when this is called, so it has to come after each
        // change of stk_type.
        page->setInfoBarContents();
        EXPECT_TRUE(page->minInfoBar->BTN1->isHidden()) << type;
        EXPECT_TRUE(page->minInfoBar->BTN2->isHidden()) << type;
    }
    engine().stk_type = 1;
    page->setInfoBarContents();
    EXPECT_FALSE(page->minInfoBar->BTN1->isHidden());
    EXPECT_FALSE(page->minInfoBar->BTN2->isHidden());

    const std::string before = page->titleC->titleStr();
    page->responseKline(nullptr);
    EXPECT_EQ(page->titleC->titleStr(), before) << "no static data, no title";
    hold("SZ000002", 1, true, true, true);
    engine().securitystaticlist->name = "万科Ａ";
    page->responseKline(nullptr);
    EXPECT_EQ(page->title(), "K线");
    // Compares the last seven bytes, the space and six digits, which shows that the market letters
    // are dropped from the title and avoids counting the multi-byte name.
    EXPECT_EQ(page->titleC->titleStr().substr(page->titleC->titleStr().size() - 7), " 000002");

}

TEST_F(KlineInScrollTest, ResetAndTouchSwitch)
{
    KlineInScrollViewController* page = open();
    ASSERT_NE(page, nullptr);
    hold("SZ000002", 1, true, true, true);
    // Period, indicator and touch are all moved off the values expected after reset, so the checks
    // below cannot pass by default. Reset also empties the bars in the shared engine, not just the
    // chart's own settings.
    page->klineView->switchCycle(kCycleMin5);
    page->klineView->switchKtech(kTechRSI);
    EXPECT_EQ(page->getKlineCycle(), kCycleMin5);
    page->setMinuteViewUserInteractionEnabled(false);
    EXPECT_FALSE(page->klineView->isUserInteractionEnabled());
    page->reset();
    EXPECT_EQ(page->getKlineCycle(), kCycleDay);
    EXPECT_EQ(page->klineView->m_seltech, kTechVOL);
    EXPECT_TRUE(page->klineView->isUserInteractionEnabled());
    EXPECT_TRUE(engine().stk_kline.empty());
}

// A page asked by a pinch and the refresh waiting behind it on the stock screen's K-line page,
// then the screen is left: no chart waits for the refresh any more, so a request's lifetime
// later nothing cuts the connection under the screen shown and no K-line request goes out. While
// the page stays on show the wait runs its course.
TEST_F(KlineInScrollTest, LeavingTheScreenEndsTheKLineWait)
{
    const struct {
        const char* what;
        bool leaves;
        int cover;  // the screen opened over it, -1: it is popped
    } cases[] = {
        { "the K-line page stays on show", false, -1 },
        { "the screen left for the first screen", true, -1 },
        { "the screen covered by the code keypad (查询)", true, screens::kKeypad },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeptLog log;
        KlineInScrollViewController* page = open();
        ASSERT_NE(page, nullptr);
        engine().kline_type = kCycleDay;
        hold("SH600000", 1, true, true, true);
        engine().isbusy = false;
        // A connection of its own: nothing asked before is out.
        engine().setNetSocketCalls(StubNet::calls());
        // Emptied after the connection is replaced, so an end call made by the swap does not count
        // in endCalls below.
        StubNet::reset();
        // Counts over the whole log since the reset, so the figures add up through a case: 1 after
        // the pinch, still 1 while the refresh waits, 2 once it goes out.
        auto klineRequests = [] {
            const std::vector<SentRequest> all = RequestLog::read();
            return std::count_if(all.begin(), all.end(), [](const SentRequest& r) { return r.type == 2944; });
        };
        page->klineView->zoomOutKLine();
        ASSERT_EQ(klineRequests(), 1) << "the pinch asks for older bars";
        page->processRefresh(false);
        ASSERT_EQ(klineRequests(), 1) << "the refresh waits behind the page";
        if (c.leaves && c.cover < 0)
            registry().popToRootView();
        else if (c.leaves)
            registry().switchCurView(c.cover, 0);
        settle();
        // Confirms that the stock screen is merely covered and still on the stack, so the wait
        // must end on losing sight of the chart and not only when the screen is destroyed.
        if (c.cover >= 0) {
            ASSERT_EQ(topId(), c.cover);
            const std::vector<int> stack = stackIds();
            ASSERT_NE(std::find(stack.begin(), stack.end(), kStockScreen), stack.end()) << "the stock screen under it";
        }
        // Counts from 0 up to and including the lifetime, one step more than its seconds, so the
        // request has surely run out by the checks.
        for (int second = 0; second <= int(engine_limits::kRequestLifetime); ++second)
            host.step(1);
        // Staying on show, the unanswered page request times out once: the reconnect is logged,
        // the connection is ended and the waiting refresh goes out as the second K-line request.
        // After leaving, none of the three may happen.
        EXPECT_EQ(log.count("秒未到, 重新连接"), c.leaves ? 0 : 1);
        EXPECT_EQ(StubNet::endCalls > 0, !c.leaves);
        EXPECT_EQ(klineRequests(), c.leaves ? 1 : 2);
        registry().popToRootView();
        settle();
        engine().clearKlineData();
    }
}
