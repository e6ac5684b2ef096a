/*
 * Opens the stock's intraday screen against a stubbed socket, feeds hand-built answer packets to
 * the data engine, and checks the chart, the panels beside it and the requests that go out. The
 * fixture opens the screen first, then sends one request of its own to learn the id that answers
 * have to carry. deliver() tags packets with it, and openedWithADay() uses that to feed a static
 * record, a quote and a run of minutes in this order. The engine is a singleton, so its records
 * are cleared around each case.
 */
#include "Core/RunLoop.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/MinuteView.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/BuySellDetailView.h"
#include "Market/View/BuySellView.h"
#include "Market/ViewController/MinutePlaceholderViewController.h"
#include "UI/ScrollView.h"
#include "tests/Screens/ScreenFixture.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

namespace {

// Screen 12 stands in for the stock's intraday screen with the chart of the open security.
class MinutePlaceholderTest : public ScreenTest {
protected:
    void SetUp() override
    {
        engine().setNetSocketCalls(StubNet::calls());
        StubNet::reset();
        engine().stk_minute.reset();
        engine().securitystaticlist.reset();
        engine().stk_code = "SH600103";
        engine().stk_type = 1;
        registry().switchCurView(12);
        settle();
        chart = dynamic_cast<MinutePlaceholderViewController&>(*screen(12)).minuteView;
        // Counted before the request below, which adds a buffer of its own to the same log.
        sentOnOpening = StubNet::sent.size();
        // Answers must carry the engine's current request id, whatever earlier cases sent.
        engine().requestDynamic("SH600103");
        // The first byte of a request holds the id in its low six bits and the kind in its top
        // two, so 0x3F keeps the id alone.
        m_id = StubNet::sent.back()[0] & 0x3F;
        StubNet::reset();
        engine().isbusy = false;
    }
    void TearDown() override
    {
        // The timer repeats on the main run loop, so without this it would outlast the case.
        engine().updatetimer1.invalidate();
        engine().stk_minute.reset();
        engine().securitystaticlist.reset();
        engine().stk_dynamic.reset();
    }

    static DataEngine& engine() { return DataEngine::Instance(); }

    // Answers carry the tag of the last request, as the server echoes it.
    void deliver(int datatype, const Bytes& payload, int kind = 0)
    {
        // Until a case has sent something after the reset, the id learned in SetUp serves. The
        // kind goes into the top two bits: id 5 with kind 1 gives 5 + 64 = 69.
        const uint8_t id = StubNet::sent.empty() ? m_id : StubNet::sent.back()[0] & 0x3F;
        const Bytes packet = answer(uint8_t(id | kind << 6), datatype, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }
    void openedWithADay(int minutes)
    {
        Bytes s;
        putString(s, "SH600103");
        putString(s, "青山纸业");
        put8(s, 1);
        put8(s, 2);
        put16(s, 100);
        for (int32_t v : { 1000, 1100, 900, 0, 0 })
            put32(s, v);
        deliver(2939, s);
        Bytes d;
        for (int32_t v : { 1012, 0, 0, 1030, 990, 1000, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0 })
            put32(d, v);
        deliver(2203, d);
        Bytes m;
        for (int32_t v : { 1000, 0, 0 })
            put32(m, v);
        put8(m, 0);
        put8(m, 0);
        put32(m, 0);
        put16(m, minutes);
        // The third value is a running total, 100, 200, 300 and so on, which has to be turned back
        // into amounts per minute. Prices climb from 1000 to 1019 and start over after twenty
        // minutes.
        for (int i = 0; i < minutes; ++i)
            for (int32_t v : { 930 + i, 1000 + i % 20, 100 * (i + 1), 1005 })
                put32(m, v);
        deliver(2201, m);
    }
    // Data type and tag kind of each request in one sent buffer.
    static std::vector<std::pair<int, int>> requestsIn(const Bytes& buffer)
    {
        std::vector<std::pair<int, int>> requests;
        // Requests stand back to back: seven header bytes, then a payload whose length is in bytes
        // 5 and 6, low byte first. The type is in bytes 1 and 2 the same way, so 0x99 0x08 reads
        // as 0x0899 = 2201. A rest shorter than a header ends the walk.
        for (size_t at = 0; at + 7 <= buffer.size();) {
            requests.emplace_back(buffer[at + 1] | (buffer[at + 2] << 8), buffer[at] >> 6);
            at += 7 + size_t(buffer[at + 5] | (buffer[at + 6] << 8));
        }
        return requests;
    }

    MinuteView* chart { nullptr };
    uint8_t m_id { 0 };
    size_t sentOnOpening { 0 };
};

} // namespace

TEST_F(MinutePlaceholderTest, ChartHoldsTheOpenSecuritysMinutes)
{
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->frame(), (gfx::Rect { 0, 36, 201, 301 }));
    EXPECT_EQ(sentOnOpening, 0u) << "the opener sent the first requests";
    openedWithADay(30);
    ASSERT_TRUE(engine().stk_minute);
    EXPECT_EQ(engine().stk_minute->mins.size(), 30u);
    // The second minute's total of 200 less the first's 100.
    EXPECT_EQ(engine().stk_minute->mins[1].xs, 100);
    // The two ends lie evenly about 1000. The quote's 1030 is 30 above it and its 990 only 10
    // below, so the larger distance sets both ends and the lower one is 970.
    EXPECT_EQ(chart->prciemaxvalue, 1030);
    EXPECT_EQ(chart->priceminvalue, 970);
    EXPECT_TRUE(host.renderPNG("minute_placeholder.png", 2));
}

TEST_F(MinutePlaceholderTest, TimerOneRefreshesTheQuoteThePanelsAndTheNewestMinutes)
{
    using Requests = std::vector<std::pair<int, int>>;
    const struct {
        int type;
        Requests requests;
    } cases[] = {
        // The quote, the book before the minutes (its panel redraws on the minutes), the newest
        // ticks, and the minutes from the last held one on (tag kind 1).
        { 1, { { 2203, 0 }, { 2204, 0 }, { 2941, 0 }, { 2201, 1 } } },
        // An index: its breadth instead of book and ticks.
        { 0, { { 2203, 0 }, { 2206, 0 }, { 2201, 1 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        openedWithADay(30);
        engine().securitystaticlist->type = c.type;
        auto& loop = base::RunLoop::main();
        engine().updatetimer1 = loop.scheduleTimer(15, true, [](base::Timer&) {});
        auto& screen12 = dynamic_cast<MinutePlaceholderViewController&>(*screen(12));
        // Sixteen seconds back is longer than the timer's fifteen, so the refresh is due.
        screen12.savDistance = ViewBaseController::now() - 16;
        StubNet::reset();
        engine().isbusy = false;
        // The timer's own callback is empty. The firing is handed to the observer directly, so the
        // case doesn't wait for the interval to pass.
        engine().observer.fireUpdate(engine().updatetimer1.get());
        ASSERT_EQ(StubNet::sent.size(), 1u) << "one group pack";
        EXPECT_EQ(requestsIn(StubNet::sent[0]), c.requests);
        EXPECT_NEAR(screen12.savDistance, ViewBaseController::now(), 1e-9);
    }
}

// Beside the chart the column pages sideways through the figures grid, the book and the ticks.
TEST_F(MinutePlaceholderTest, PanelsBesideTheChartPageSideways)
{
    auto& screen12 = dynamic_cast<MinutePlaceholderViewController&>(*screen(12));
    ASSERT_NE(screen12.panelPages, nullptr);
    EXPECT_EQ(screen12.panelPages->frame(), (gfx::Rect { 201, 36, 119, 301 }));
    EXPECT_EQ(screen12.baseInfoView->frame(), (gfx::Rect { 0, 0, 119, 301 }));
    EXPECT_EQ(screen12.buySellView->frame(), (gfx::Rect { 119, 0, 119, 301 }));
    EXPECT_EQ(screen12.buySellDetailView->frame(), (gfx::Rect { 238, 0, 119, 301 }));
    openedWithADay(30);
    gfx::Recording shown = host.record();
    ASSERT_NE(shown.findText("最新:"), nullptr);
    EXPECT_EQ(shown.findText("最新:")->owner, screen12.baseInfoView);
    EXPECT_NE(shown.findText("10.12"), nullptr) << "the served last price";

    // Ninety points to the left is more than half of the 119-point page, and the step afterwards
    // gives the paging time to come to rest.
    host.drag({ 300, 150 }, { 210, 150 }, 0.3);
    host.step(1);
    EXPECT_DOUBLE_EQ(screen12.panelPages->contentOffset().x, 119) << "the book's page";
    EXPECT_TRUE(host.renderPNG("minute_placeholder_book.png", 2));

    registry().popToRootView();
    settle();
    EXPECT_FALSE(engine().stk_dynamic) << "leaving clears what the panels show";
}

TEST_F(MinutePlaceholderTest, ResignHidesTheCursorAndLeavingClearsTheChart)
{
    openedWithADay(30);
    // The tap takes screen coordinates, so the chart's bounds are converted first. The point 20 in
    // and 50 down lies inside its 201 by 301 area.
    const gfx::Rect onScreen = chart->convertRectTo(chart->bounds(), nullptr);
    host.tap({ onScreen.x() + 20, onScreen.y() + 50 });
    ASSERT_NE(chart->m_floatpanel, nullptr);
    EXPECT_FALSE(chart->m_floatpanel->isHidden());
    host.resignActive();
    EXPECT_TRUE(chart->m_floatpanel->isHidden()) << "the finger had lifted";
    EXPECT_FALSE(chart->isUserInteractionEnabled());
    registry().popToRootView();
    settle();
    EXPECT_FALSE(engine().stk_minute) << "the next opening asks for the minutes again";
    EXPECT_FALSE(engine().securitystaticlist);
    EXPECT_EQ(chart->selindex, -1);
}
