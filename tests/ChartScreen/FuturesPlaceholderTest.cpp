/*
 * Tests screen 38, which shows a futures contract's figures in a grid and refreshes them on timer
 * 2. SetUp opens the screen on a stubbed socket; openedContract() then feeds it a static answer
 * (2939) and a dynamic one (2940) through deliver(), as the server would. The cases read the drawn
 * texts, the packets sent by a fired timer and what remains after the screen is left. The engine
 * is shared by the tests, so its lists and product code are reset around them.
 */
#include "Core/RunLoop.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "Market/ViewController/FuturesPlaceholderViewController.h"
#include "tests/Screens/ScreenFixture.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/RequestLog.h"
#include "tests/Support/StubNet.h"

namespace {

// Screen 38 stands in for the futures intraday screen with the contract's figures grid.
class FuturesPlaceholderTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The stub goes in before the screen is opened, so requests sent on opening land in
        // StubNet.
        engine().setNetSocketCalls(StubNet::calls());
        StubNet::reset();
        engine().securitystaticlist.reset();
        engine().securitydynamiclist.reset();
        engine().productCode = "IF2612";
        registry().switchCurView(38);
        settle();
        screen38 = &dynamic_cast<FuturesPlaceholderViewController&>(*screen(38));
        // Answers must carry the engine's current request id, whatever earlier cases sent.
        engine().requestDynamic("SH600103");
        // The request is sent only for its id, the low six bits of the first byte. Its packet and
        // the busy flag are cleared afterwards, so a test starts with nothing sent and an idle
        // engine.
        m_id = StubNet::sent.back()[0] & 0x3F;
        StubNet::reset();
        engine().isbusy = false;
    }
    void TearDown() override
    {
        engine().updatetimer2.invalidate();
        engine().securitystaticlist.reset();
        engine().securitydynamiclist.reset();
        engine().productCode.clear();
    }

    static DataEngine& engine() { return DataEngine::Instance(); }

    void deliver(int datatype, const Bytes& payload)
    {
        // An answer takes the id of the latest packet; when none is held, m_id from SetUp is used.
        const uint8_t id = StubNet::sent.empty() ? m_id : StubNet::sent.back()[0] & 0x3F;
        const Bytes packet = answer(id, datatype, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }
    void openedContract()
    {
        Bytes s;
        putString(s, "IF2612");
        putString(s, "沪深300期货2612");
        put8(s, 7);
        put8(s, 1);
        put16(s, 1);
        // Prices go out in tenths: 38950 is drawn as 3895.0 and 42900 as 4290.0.
        for (int32_t v : { 39000, 42900, 35100, 800, 38950 })
            put32(s, v);
        deliver(2939, s);
        Bytes d;
        put8(d, 1);
        for (int32_t v : { 39100, 39000, 39200, 38900, 5000, 0, 2000, 12, 39010, 0, 1000, 40 })
            put32(d, v);
        put16(d, 120);
        put16(d, 2);
        for (int32_t v : { 39110, 3, 39090, 4 })
            put32(d, v);
        deliver(2940, d);
    }

    FuturesPlaceholderViewController* screen38 { nullptr };
    uint8_t m_id { 0 };
};

} // namespace

TEST_F(FuturesPlaceholderTest, GridBesideTheChartShowsTheContractAndFlipsOnATap)
{
    SecurityBaseInfoView* grid = screen38->securityBaseInfoView;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->frame(), (gfx::Rect { 221, 36, 99, 301 }));
    openedContract();
    gfx::Recording shown = host.record();
    ASSERT_NE(shown.findText("3910.0"), nullptr) << "the last price";
    EXPECT_NE(shown.findText("3895.0"), nullptr) << "the previous settlement";
    EXPECT_TRUE(host.renderPNG("futures_placeholder.png", 2));

    // The point lies inside the grid, which spans x 221 to 320 and y 36 to 337.
    host.tap({ 260, 200 });
    EXPECT_EQ(grid->nType, 1);
    shown = host.record();
    EXPECT_NE(shown.findText("4290.0"), nullptr) << "the upper limit on the second page";
}

TEST_F(FuturesPlaceholderTest, TimerTwoRefreshesTheContract)
{
    auto& loop = base::RunLoop::main();
    engine().updatetimer2 = loop.scheduleTimer(6, true, [](base::Timer&) {});
    const struct {
        bool staticHeld;
        std::vector<int> types;
    } cases[] = { { false, { 2939, 2940 } }, { true, { 2940 } } };
    // The order matters: the first case needs no static data held, and openedContract() in the
    // second leaves some in the engine.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.staticHeld);
        if (c.staticHeld)
            openedContract();
        // Seven seconds back is more than timer 2's period of 6, so the age does not hold the
        // refresh up.
        screen38->savDistance = ViewBaseController::now() - 7;
        StubNet::reset();
        engine().isbusy = false;
        engine().observer.fireUpdate(engine().updatetimer2.get());
        EXPECT_EQ(RequestLog::typesByBuffer(), (std::vector<std::vector<int>> { c.types }));
        EXPECT_EQ(StubNet::sent.size(), 1u) << "one group pack";
    }
    // Timer 1 is not this screen's.
    screen38->savDistance = ViewBaseController::now() - 100;
    StubNet::reset();
    engine().observer.fireUpdate(engine().updatetimer1.get());
    EXPECT_TRUE(StubNet::sent.empty());
}

TEST_F(FuturesPlaceholderTest, LeavingClearsTheGridAndKeepsItsPage)
{
    openedContract();
    host.tap({ 260, 200 });
    registry().popToRootView();
    settle();
    EXPECT_FALSE(engine().securitydynamiclist);
    EXPECT_FALSE(engine().securitystaticlist);
    // The tap before leaving chose page 1; the engine's lists are dropped but that choice stays
    // with the grid.
    EXPECT_EQ(screen38->securityBaseInfoView->nType, 1);
}
