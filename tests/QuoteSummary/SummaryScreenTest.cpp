/*
 * Drives the quote summary screen through paging, refreshing and its watch-list buttons without a
 * network. Requests end up in the stub's buffers, where the helpers decode them, and answers are
 * packed by hand and passed straight to the engine. Paging runs through m_FlipPageType: a pull
 * past the limit sets 1 at the top or 2 at the bottom, the page's arrival sets 4, and the end of
 * scrolling brings back 0. The engine outlives each test, so the fixture clears the shared lists
 * and pending requests around it.
 */
#include "tests/Screens/ScreenFixture.h"

#include "Foundation/ByteReader.h"
#include "Market/CustomClasses/ListViewAnimation.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/SecurityMinData.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/PanKouView.h"
#include "Market/ViewController/PanKouViewController.h"
#include "UI/ActivityIndicatorView.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "Util/Util.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/SampleStock.h"
#include "tests/Support/SentRequests.h"
#include "SummaryFont.h"

#include <cmath>

namespace {

constexpr int kSummary = screens::kPanKou;

// One decoded trade request. The sign of num gives the direction from pos: 100 with -20 asks for
// the page before trade 100, and 120 with 20 for the page starting at 120.
struct TradeAsk {
    std::string code;
    int32_t pos;
    int16_t num;
    bool alone;  // sent outside a group pack
    bool operator==(const TradeAsk&) const = default;
};

// Screen 17 over the stand-in socket for an open stock; answers go in as literal packets.
class SummaryScreen : public ScreenTest {
protected:
    PanKouViewController* s { nullptr };

    // The order matters: the stub goes in before the first request, that request yields the id,
    // and both the stub and the pending requests are emptied before the screen opens, so its own
    // requests are the first ones a test can see.
    void SetUp() override
    {
        StubNet::reset();
        engine().setNetSocketCalls(StubNet::calls());
        engine().stk_code = "SH600100";
        engine().stk_name = "长城电工股份";
        engine().stk_type = 1;
        engine().selfselstocklist.clear();
        engine().requestObserver.clear();
        engine().isbusy = false;
        engine().requestDynamic("SH600100");  // learns the request id answers must carry
        // The low six bits of the first byte are the id; the bits above them are masked off, as an
        // answer puts its kind there.
        m_id = StubNet::sent.back()[0] & 0x3F;
        StubNet::reset();
        engine().requestObserver.clear();
        registry().switchCurView(kSummary);
        settle();
        s = dynamic_cast<PanKouViewController*>(navigation().topViewController());
        ASSERT_NE(s, nullptr);
    }
    void TearDown() override
    {
        engine().mintradelistex.clear();
        engine().securitymindatalistex.reset();
        engine().selfselstocklist.clear();
        engine().requestObserver.clear();
    }
    static DataEngine& engine() { return DataEngine::Instance(); }

    // The trade requests sent so far, decoded, and whether each went in a buffer of its own.
    static std::vector<TradeAsk> tradeAsks()
    {
        std::vector<TradeAsk> out;
        // Each buffer is decoded on its own, since the requests of all buffers put together would
        // no longer show which went out alone.
        for (const auto& buffer : StubNet::sent) {
            const auto requests = testing_support::sentRequests({ buffer });
            for (const auto& r : requests) {
                if (r.type != 2941)
                    continue;
                fnd::ByteReader in(r.payload.data(), r.payload.size());
                TradeAsk a;
                a.code = in.str();
                a.pos = in.i32();
                a.num = in.i16();
                a.alone = requests.size() == 1;
                out.push_back(a);
            }
        }
        return out;
    }
    // The types of every request sent, in order, by buffer.
    static std::vector<std::vector<int>> sentTypes()
    {
        // One inner list per buffer, so { { 2203, 2941 } } is one group of two and { { 2203 }, {
        // 2941 } } is two separate sends.
        std::vector<std::vector<int>> out;
        for (const auto& buffer : StubNet::sent) {
            out.emplace_back();
            for (const auto& r : testing_support::sentRequests({ buffer }))
                out.back().push_back(r.type);
        }
        return out;
    }

    // An incremental trade answer (kind 1) of n trades, oldest first, the oldest at pos.
    void answerTrades(int32_t pos, int n, int32_t firstVolume = 1)
    {
        Bytes p;
        put8(p, 0);
        put32(p, pos);
        put16(p, n);
        for (int i = 0; i < n; ++i) {
            const int t = 9 * 60 + 30 + i;
            // Counting in minutes lets the hour carry: for i = 30, t is 600 and is written as
            // 1000, where adding to 930 would give 960.
            put32(p, t / 60 * 100 + t % 60);
            put32(p, 1000 + i);
            put32(p, firstVolume + i);
        }
        // The shift binds before the or, so kind 1 goes to bit 6, above the six bits of the id: id
        // 5 becomes 69.
        const Bytes packet = answer(uint8_t(m_id | 1 << 6), 2941, p);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    double offset() const { return s->scrollview->contentOffset().y; }
    int m_id { 0 };
    double visibleHeight() const { return s->scrollview->bounds().height(); }

    // The finger drags the trades by dy from the list's middle and rests before it lifts; past
    // an edge the content follows at half the finger's pace.
    void pull(double dy, double fromOffset)
    {
        s->scrollview->setContentOffset({ 0, fromOffset });
        // The point is in the content's coordinates, so the offset is part of it; after conversion
        // the finger starts at the middle of the visible list whatever the offset.
        const gfx::Point from = s->scrollview->convertPointTo(
            { 160, fromOffset + visibleHeight() / 2 }, nullptr);
        host.touchDown(from);
        for (int i = 1; i <= 8; ++i) {
            host.step(0.025);
            host.touchMove({ from.x, from.y + dy * i / 8 });
        }
        host.step(0.2);
        host.touchUp({ from.x, from.y + dy });
    }
};

} // namespace

TEST_F(SummaryScreen, LaidOutFromTheFontAndTitledWithTheSecurity)
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double H = app.height();
    EXPECT_EQ(s->baseInfo->frame(), gfx::Rect(0, 0, 320, 10.0 * E));
    EXPECT_EQ(s->detailTitle->frame(), gfx::Rect(0, 10.0 * E, 320, 27));
    // The trades fill what is left between the title and the index strip: 10E + 27 plus this
    // height is H - 111.
    EXPECT_EQ(s->scrollview->frame(), gfx::Rect(0, 10.0 * E + 27, 320, H - 111 - 10.0 * E - 27));
    EXPECT_EQ(s->IndexView->frame(), gfx::Rect(0, H - 111, 320, 27));
    EXPECT_EQ(s->addSelBtn->tag(), 10);
    EXPECT_EQ(s->delSelBtn->tag(), 11);
    EXPECT_FALSE(s->addSelBtn->isHidden());
    EXPECT_TRUE(s->delSelBtn->isHidden());
    ASSERT_NE(s->titleC, nullptr);
    const std::string title = s->titleC->titleStr();
    EXPECT_EQ(title.substr(title.size() - 7), " 600100") << "the code without its market";
    EXPECT_LT(title.size(), std::string("长城电工股份 600100").size()) << "the name is cut to its room";
    ASSERT_TRUE(host.renderPNG("quote_summary_screen.png", 2));

    // With a quote and a page of trades.
    testing_support::holdSampleStock();
    engine().observer.fireDynamic(nullptr);
    answerTrades(100, 20);
    ASSERT_TRUE(host.renderPNG("quote_summary_screen_quote.png", 2));
    EXPECT_EQ(s->baseInfo->frame().height(), 10.0 * E);
    // TearDown does not clear these two, so the sample quote would stay in the engine for later
    // tests.
    engine().securitystaticlist.reset();
    engine().stk_dynamic.reset();
}

TEST_F(SummaryScreen, RefreshBatchIsOneGroupAndSkipsTradesAfterAnOlderPage)
{
    // A full refresh adds 2939 in front, and an index, type 0, adds 2206 before the trades. With
    // isRefresh off the trades are left out, so a timer does not ask for the newest ones while an
    // older page is on show.
    const struct {
        const char* name;
        bool full;
        int type;
        bool isRefresh;
        std::vector<int> types;
    } cases[] = {
        { "full, stock", true, 1, true, { 2939, 2203, 2941 } },
        { "timer, stock", false, 1, true, { 2203, 2941 } },
        { "timer, index", false, 0, true, { 2203, 2206, 2941 } },
        { "after an older page", false, 1, false, { 2203 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StubNet::reset();
        engine().stk_type = c.type;
        s->isRefresh = c.isRefresh;
        s->processRefresh(c.full);
        EXPECT_EQ(sentTypes(), (std::vector<std::vector<int>> { c.types }));
    }
    StubNet::reset();
    engine().stk_code.clear();
    s->processRefresh(true);
    EXPECT_TRUE(StubNet::sent.empty()) << "no open security";
}

TEST_F(SummaryScreen, PullingPastAnEdgeAsksForThatPageAlone)
{
    answerTrades(100, 20);
    ASSERT_EQ(engine().mintradelistex.size(), 20u);
    const double hv = visibleHeight();
    const double c = 20.0 * E;
    ASSERT_GT(c, hv);
    const double bottom = c - hv;
    struct Case {
        const char* name;
        double from, dy;
        int state;
        double held;
        std::vector<TradeAsk> asks;
        bool isRefresh;
        const char* label;  // the indicator's text afterwards, null for none
    };
    // The limit is 2E past the edge and the content moves half as far as the finger. A drag of 4E
    // + 2 gives 2E + 1 and asks for a page; 4E gives exactly 2E, which is not past the limit, and
    // the list returns to its edge. The held trades are 100 to 119, so the bottom asks from 100
    // backwards and the top from 120 on. The bottom page also turns isRefresh off.
    const Case cases[] = {
        { "just past the bottom", bottom, -4.0 * E - 2, 2, c + 2 * E - hv, { { "SH600100", 100, -20, true } }, false,
          "正在下载数据..." },
        { "at the bottom limit", bottom, -4.0 * E, 0, bottom, {}, true, nullptr },
        { "just past the top", 0, 4.0 * E + 2, 1, -2.0 * E, { { "SH600100", 120, 20, true } }, true,
          "正在下载数据..." },
        { "at the top limit", 0, 4.0 * E, 0, 0, {}, true, nullptr },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StubNet::reset();
        engine().requestObserver.clear();
        s->m_FlipPageType = 0;
        s->isRefresh = true;
        pull(k.dy, k.from);
        host.step(2);
        EXPECT_EQ(s->m_FlipPageType, k.state);
        EXPECT_DOUBLE_EQ(offset(), k.held);
        EXPECT_EQ(tradeAsks(), k.asks);
        EXPECT_EQ(s->isRefresh, k.isRefresh);
        if (!k.label)
            continue;
        ListViewAnimation* strip = k.state == 1 ? s->m_topLVA : s->m_bottomLVA;
        EXPECT_TRUE(strip->spinner()->isAnimating());
        EXPECT_EQ(strip->bottomLabel()->text(), k.label);
        // The page arrives: merged, the list back at its first row, the spinners stopped.
        answerTrades(k.state == 1 ? 120 : 80, 20, 500);
        EXPECT_EQ(s->m_FlipPageType, 4);
        EXPECT_EQ(offset(), 0);
        EXPECT_FALSE(strip->spinner()->isAnimating());
        EXPECT_EQ(s->m_topLVA->bottomLabel()->text(), "下拉查看前20条数据");
        EXPECT_EQ(s->m_bottomLVA->bottomLabel()->text(), "上拉查看后20条数据");
        answerTrades(100, 20);
        // State 4 lasts until the list stops moving. This call stands in for that event and brings
        // the state back to 0 for the next case.
        s->scrollViewDidEndDecelerating(*s->scrollview);
        EXPECT_EQ(s->m_FlipPageType, 0);
    }
}

TEST_F(SummaryScreen, IndicatorTextsFollowTheFinger)
{
    answerTrades(100, 20);
    const double bottom = 20.0 * E - visibleHeight();
    s->scrollview->setContentOffset({ 0, bottom });
    const gfx::Point from = s->scrollview->convertPointTo({ 160, bottom + visibleHeight() / 2 }, nullptr);
    host.touchDown(from);
    host.step(0.02);
    // Half of 2E is within the limit of 2E and half of 6E is past it. Moving back restores the
    // first text, so the offer to load holds only while the finger is past the limit.
    host.touchMove({ from.x, from.y - 2.0 * E });
    EXPECT_EQ(s->m_bottomLVA->bottomLabel()->text(), "上拉查看后20数据") << "within the limit";
    host.step(0.02);
    host.touchMove({ from.x, from.y - 6.0 * E });
    EXPECT_EQ(s->m_bottomLVA->bottomLabel()->text(), "松开立刻刷新数据...") << "past the limit";
    host.step(0.02);
    host.touchMove({ from.x, from.y - 2.0 * E });
    EXPECT_EQ(s->m_bottomLVA->bottomLabel()->text(), "上拉查看后20数据");
    host.touchUp({ from.x, from.y - 2.0 * E });
    host.step(1);
    EXPECT_EQ(s->m_FlipPageType, 0);
    // The stub still holds what was sent when the screen opened, so a trade request may be there;
    // position -1 tells it from a page request, which would carry 100 here.
    EXPECT_TRUE(tradeAsks().empty() || tradeAsks().back().pos == -1);
}

TEST_F(SummaryScreen, NoPageHeaderOrNoOlderTradesAsksNothing)
{
    // For -1 no answer is sent, so the list has no position yet; this case must run first, because
    // the answer for 0 leaves one behind. In both the pull goes 2E + 5 past the top, beyond the
    // limit.
    for (int32_t pos : { -1, 0 }) {
        SCOPED_TRACE(pos);
        if (pos >= 0)
            answerTrades(pos, 20);
        StubNet::reset();
        pull(4.0 * E + 10, 0);
        host.step(2);
        EXPECT_EQ(s->m_FlipPageType, 0);
        EXPECT_TRUE(tradeAsks().empty());
    }
}

TEST_F(SummaryScreen, ALostPageTimesOutAndLetsTheListGo)
{
    answerTrades(100, 20);
    pull(-4.0 * E - 10, 20.0 * E - visibleHeight());
    host.step(1);
    ASSERT_EQ(s->m_FlipPageType, 2);
    // Another answer meanwhile keeps the page pending.
    engine().clearRequestObserver(2203);
    host.step();
    EXPECT_EQ(s->m_FlipPageType, 2);

    host.step(17.5);
    // With -1 in place of one type the pending page is dropped as well: the spinner stops and the
    // list goes from 2E past the bottom back to its first row.
    engine().clearRequestObserver(-1);
    host.step();
    EXPECT_EQ(s->m_FlipPageType, 0);
    EXPECT_FALSE(s->m_bottomLVA->spinner()->isAnimating());
    EXPECT_EQ(s->m_bottomLVA->bottomLabel()->text(), "上拉查看后20条数据");
    EXPECT_EQ(offset(), 0);
    // The list can be dragged again.
    host.drag(s->scrollview->convertPointTo({ 160, 100 }, nullptr), s->scrollview->convertPointTo({ 160, 60 }, nullptr));
    host.step(1);
    EXPECT_GT(offset(), 0);
}

TEST_F(SummaryScreen, FewTradesStillPullALittle)
{
    answerTrades(0, 3);
    // Three rows are shorter than the view, so the height is raised to just over it: a view of
    // 200.5 gives 202. The content can then still scroll a little, and the bottom indicator starts
    // right where it ends.
    EXPECT_DOUBLE_EQ(s->scrollview->contentSize().height, std::floor(visibleHeight()) + 2);
    EXPECT_DOUBLE_EQ(s->detailCtns->frame().height(), std::floor(visibleHeight()) + 2);
    EXPECT_DOUBLE_EQ(s->m_bottomLVA->frame().y(), std::floor(visibleHeight()) + 2);
}

TEST_F(SummaryScreen, WatchListButtonsFollowTheEnginesResult)
{
    const struct {
        const char* name;
        std::vector<std::string> held;
        bool tapAdd;
        bool removeShown;
        const char* alert;
    } cases[] = {
        { "added", {}, true, true, nullptr },
        { "removed", { "SH600100" }, false, false, nullptr },
        { "already present", { "SH600100" }, true, true, "该自选股已经存在" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine().selfselstocklist = c.held;
        // The list was set behind the screen's back, and this call lets it choose its buttons
        // anew.
        s->viewWillAppear(false);
        if (c.tapAdd)
            s->btnAction(*s->addSelBtn);  // hidden when present: the engine's check still holds
        else
            host.tap(s->delSelBtn);
        settle();
        EXPECT_EQ(s->delSelBtn->isHidden(), !c.removeShown);
        EXPECT_EQ(s->addSelBtn->isHidden(), c.removeShown);
        const auto alerts = host.alerts();
        if (!c.alert) {
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "提示");
        EXPECT_EQ(alerts[0].message, c.alert);
        // Closed here, so the next count of alerts starts from none.
        host.pressAlertButton("确定");
    }
    // A full list: the alert, the buttons unchanged.
    engine().selfselstocklist.assign(100, "SZ000001");
    // All 100 entries are one other code, so the refusal comes from the count and not from the
    // open stock being held already.
    s->viewWillAppear(false);
    host.tap(s->addSelBtn);
    settle();
    EXPECT_FALSE(s->addSelBtn->isHidden());
    EXPECT_TRUE(s->delSelBtn->isHidden());
    const auto alerts = host.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "自选股达到最大个数");
}

TEST_F(SummaryScreen, WatchListButtonOpensTheWatchList)
{
    engine().selfselstocklist = { "SZ000001", "SH600100" };
    StubNet::reset();
    ASSERT_EQ(s->selfSelBtn->tag(), 0);
    host.tap(s->selfSelBtn);
    settle();
    const auto sent = testing_support::sentRequests(StubNet::sent);
    ASSERT_FALSE(sent.empty());
    // The watch list's request has to be the first one sent; its payload starts with two 16-bit
    // numbers, which are read in order below.
    EXPECT_EQ(sent.front().type, 2955);
    fnd::ByteReader list(sent.front().payload.data(), sent.front().payload.size());
    EXPECT_EQ(list.u16(), 107) << "the watch-list row";
    EXPECT_EQ(list.u16(), engine().nSelfSelField);
    EXPECT_EQ(stackIds().back(), screens::kWatchList);
    EXPECT_EQ(stackIds().front(), screens::kHome);
}
