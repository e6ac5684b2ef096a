// Breaks over the socket stand-in: the landscape chart's tick after a whole load was lost with
// its connection, and a break told once, at the first answers of a new connection or on waking.
#include "MinuteScreenFixture.h"

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Foundation/Dates.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "UI/Application.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using Request = std::pair<int, int>;  // data type, tag kind
using Batch = std::vector<Request>;

const Batch kWholeLandscape { { 2939, 0 }, { 2203, 0 }, { 2201, 0 } };

double moment(const char* text) { return *fnd::Dates::parseMoment(text); }

} // namespace

class MinuteBreaksTest : public MinuteScreenTest {
protected:
    void SetUp() override
    {
        MinuteScreenTest::SetUp();
        m_pinned = fnd::Dates::now();
        fnd::Dates::pin(moment("2026-12-11 15:05:00"));
        base::RunLoop& loop = base::RunLoop::main();
        engine().updatetimer2 = loop.scheduleTimer(600, true, [](base::Timer&) {});
        engine().t2 = 6;
    }
    void TearDown() override
    {
        engine().updatetimer2.invalidate();
        fnd::Dates::pin(m_pinned);
        MinuteScreenTest::TearDown();
    }
    static std::vector<Batch> batches() { return RequestLog::typesAndKindsByBuffer(); }

    // Screen 12 on a complete day, turned to the landscape chart.
    MinuteHorizontalViewController* openLandscape()
    {
        open();
        deliverDay(241);
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        settle();
        host.step();
        return dynamic_cast<MinuteHorizontalViewController*>(navigation().topViewController());
    }
    // The socket thread's notice of a failure, as the engine takes it on the main loop.
    void connectionFails(uint32_t code)
    {
        engine().recvData(nullptr, code);
        host.step();
    }
    // An answer as the socket thread hands it over, taken on the main loop.
    void received(int datatype, const Bytes& payload)
    {
        const uint8_t id = StubNet::sent.empty() ? m_id : StubNet::sent.back()[0] & 0x3F;
        const Bytes packet = answer(id, datatype, payload);
        engine().recvData(packet.data(), uint32_t(packet.size()));
        host.step();
        host.step();
        engine().isbusy = false;
    }
    void answerWholeDay()
    {
        received(2939, testing_support::staticAnswer(kCode, kName));
        received(2203, testing_support::quoteAnswer());
        received(2201, testing_support::minutesAnswer(241));
    }
    // A tick of timer 2 once its interval has passed: what it sent.
    std::vector<Batch> tick(ViewBaseController* screen)
    {
        StubNet::reset();
        engine().isbusy = false;
        screen->savDistance = ViewBaseController::now() - 7;
        engine().observer.fireUpdate(engine().updatetimer2.get());
        return batches();
    }

    double m_pinned { 0 };
};

// The broker went away across the close: the tick's whole load went out on a connection that
// failed too, the alert showed, and no minutes are held. A later tick asks for the whole day again,
// and so does every tick after one whose connection failed, until one is answered (it asked for
// nothing for good); a tick while that load is out asks nothing more.
TEST_F(MinuteBreaksTest, TheLandscapeChartAsksAgainOnceAWholeLoadWasLostWithItsConnection)
{
    MinuteHorizontalViewController* landscape = openLandscape();
    ASSERT_NE(landscape, nullptr);
    ASSERT_TRUE(engine().heldDayComplete());
    EXPECT_EQ(tick(landscape), std::vector<Batch> {}) << "a complete day asks for nothing";

    connectionFails(NET_NOTIFY_CONLOST);
    EXPECT_EQ(tick(landscape), std::vector<Batch> { kWholeLandscape }) << "minutes of an ended connection";
    connectionFails(NET_NOTIFY_DONOTCON);
    EXPECT_FALSE(host.alerts().empty()) << "the alert for the broker away";
    EXPECT_EQ(engine().stk_minute, nullptr);

    EXPECT_EQ(tick(landscape), std::vector<Batch> { kWholeLandscape });
    EXPECT_EQ(tick(landscape), std::vector<Batch> {}) << "the day asked for whole is on its way";
    connectionFails(NET_NOTIFY_DONOTCON);
    EXPECT_EQ(tick(landscape), std::vector<Batch> { kWholeLandscape });
    deliver(2939, testing_support::staticAnswer(kCode, kName));
    deliver(2203, testing_support::quoteAnswer());
    deliver(2201, testing_support::minutesAnswer(100));
    ASSERT_NE(engine().stk_minute, nullptr);
    EXPECT_EQ(tick(landscape), (std::vector<Batch> { { { 2203, 0 }, { 2201, 1 } } })) << "the day goes on";
}

// A break is told to every screen on view once, and screen 12 asks for its page whole, as on
// activation: at the first answers on a new connection, or at once after a sleep, which cuts the
// connection (no session held: no login goes first). The connection the break's requests make is
// no new break.
TEST_F(MinuteBreaksTest, ABreakIsToldToTheScreenOnViewOnce)
{
    const struct {
        const char* name;
        std::function<void()> brk;
    } cases[] = {
        { "a new connection heard",
          [this] {
              const uint64_t told = engine().breaks().breaksTold();
              connectionFails(NET_NOTIFY_CONLOST);
              host.step();
              EXPECT_EQ(engine().breaks().breaksTold(), told) << "nothing heard yet";
              StubNet::reset();
              received(2203, testing_support::quoteAnswer());
          } },
        { "a wake from sleep",
          [this] {
              StubNet::reset();
              base::NotificationCenter::defaultCenter().post(base::kWokeNotification, &base::RunLoop::main(), 40.0);
              host.step();
          } },
    };
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        deliverDay(241);
        engine().buyselldata = std::make_unique<BuySellData>();
        const uint64_t told = engine().breaks().breaksTold();
        c.brk();
        EXPECT_EQ(engine().breaks().breaksTold(), told + 1);
        const std::vector<Batch> asked = batches();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].front(), Request(2939, 0)) << "the static record, as a fresh screen asks";
        EXPECT_NE(std::find(asked[0].begin(), asked[0].end(), Request(2201, 0)), asked[0].end()) << "the whole day";

        const size_t sentBefore = StubNet::sent.size();
        answerWholeDay();
        EXPECT_EQ(engine().breaks().breaksTold(), told + 1) << "told once";
        EXPECT_EQ(StubNet::sent.size(), sentBefore) << "nothing asked again";
        ASSERT_NE(engine().stk_minute, nullptr);
        EXPECT_EQ(engine().stk_minute->mins.size(), 241u);
    }
}

// The tick's whole load that opened the new connection is the answer to the break that
// connection brings: the day is asked once, whether the minutes held were of an ended connection
// or none are held, a whole load having gone with the alert for the broker away. Only the index
// ticker, which the load did not carry, is asked at the break.
TEST_F(MinuteBreaksTest, AWholeLoadThatOpenedTheNewConnectionIsNotAskedAgainAtTheBreak)
{
    const struct {
        const char* name;
        bool loadLostWithTheAlert;
    } cases[] = {
        { "the broker away, the alert shown", true },
        { "a connection ended", false },
    };
    MinuteHorizontalViewController* landscape = openLandscape();
    ASSERT_NE(landscape, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connectionFails(NET_NOTIFY_CONLOST);
        if (c.loadLostWithTheAlert) {
            tick(landscape);
            connectionFails(NET_NOTIFY_DONOTCON);
            ASSERT_EQ(engine().stk_minute, nullptr);
        }
        // The index rides along when its half minute is due.
        const std::vector<Batch> load = tick(landscape);
        ASSERT_EQ(load.size(), 1u);
        EXPECT_EQ(Batch(load[0].begin(), load[0].begin() + long(std::min(load[0].size(), kWholeLandscape.size()))), kWholeLandscape)
            << "minutes of an ended connection";
        const uint64_t told = engine().breaks().breaksTold();
        const size_t sent = StubNet::sent.size();
        answerWholeDay();
        host.step();
        EXPECT_EQ(engine().breaks().breaksTold(), told + 1) << "the new connection is a break";
        const std::vector<Batch> all = batches();
        ASSERT_GE(all.size(), sent);
        for (const Batch& asked : std::vector<Batch>(all.begin() + long(sent), all.end())) {
            EXPECT_EQ(std::find(asked.begin(), asked.end(), Request(2201, 0)), asked.end()) << "no second whole day";
            EXPECT_EQ(std::find(asked.begin(), asked.end(), Request(2939, 0)), asked.end());
        }
        ASSERT_NE(engine().stk_minute, nullptr);
        EXPECT_EQ(engine().stk_minute->mins.size(), 241u);
    }
}


// The device's clock passing a session's open is a break only on a weekday, at the open of the
// session the screens follow: the held security's market (the "SF" futures at 09:15, Hong Kong and
// the exchanges at 09:30), the exchange's while none is held.
TEST_F(MinuteBreaksTest, TheDayTurnIsToldOnWeekdaysAtTheFollowedMarketsOpen)
{
    struct Tick {
        const char* at;
        bool told;
    };
    const struct {
        const char* name;
        int market;  // of the held security; 0: none held
        int type;
        std::vector<Tick> ticks;
    } cases[] = {
        { "none held: the exchange's open", 0, 0,
          { { "2026-12-12 09:30:00", false }, { "2026-12-13 10:00:00", false }, { "2026-12-14 09:29:00", false },
            { "2026-12-14 09:30:00", true }, { "2026-12-14 10:00:00", false } } },
        { "a Shanghai share", 1, 1,
          { { "2026-12-12 09:31:00", false }, { "2026-12-14 09:15:00", false }, { "2026-12-14 09:30:00", true } } },
        { "a Hong Kong share", 3, 1, { { "2026-12-13 09:30:00", false }, { "2026-12-14 09:30:00", true } } },
        { "an \"SF\" future", 9, 7,
          { { "2026-12-12 09:15:00", false }, { "2026-12-14 09:14:00", false }, { "2026-12-14 09:15:00", true } } },
    };
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The broker's day taken as current after Friday's close: a break told then.
        fnd::Dates::pin(moment("2026-12-11 15:05:00"));
        base::NotificationCenter::defaultCenter().post(base::kWokeNotification, &base::RunLoop::main(), 40.0);
        host.step();
        engine().securitystaticlist.reset();
        if (c.market > 0)
            holdMinutes(100, c.market);
        if (engine().securitystaticlist)
            engine().securitystaticlist->type = c.type;
        for (const Tick& t : c.ticks) {
            fnd::Dates::pin(moment(t.at));
            const uint64_t told = engine().breaks().breaksTold();
            engine().isbusy = false;
            engine().updatehandleTimer(*engine().updatetimer2.get());
            host.step();
            EXPECT_EQ(engine().breaks().breaksTold() - told, t.told ? 1u : 0u) << t.at;
        }
    }
}
