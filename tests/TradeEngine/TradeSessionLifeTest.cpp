#include "tests/TradeEngine/BackOfficeFixture.h"

#include "Trade/DataProvider/TradeLocalFailures.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "tests/Support/Patience.h"

using namespace trade_engine_test;

namespace {

// The screen registry's side of a logout: the commands and the notice given with each.
struct NoticeRegistry : WTScreenRegistry {
    void switchCurView(int screen, void* userInfo) override
    {
        commands.push_back(screen);
        notices.push_back(userInfo ? static_cast<const char*>(userInfo) : "");
    }
    std::vector<int> commands;
    std::vector<std::string> notices;
};

// A logged-in session against qel-sim's trade service over loopback on the real clock, with the
// socket layer's idle span shortened: the session lives by its cookie through idle closes,
// ended socket threads and heartbeats, and a session the server no longer knows logs the user
// out once.
class TradeSessionLife : public BackOfficeFixture {
protected:
    void SetUp() override
    {
        WT_Timing timing;
        timing.idleSpanMs = 700;
        WT_setTiming(timing);
        BackOfficeFixture::SetUp();
        auto shown = std::make_unique<FakeAlert>();
        alert = shown.get();
        engine.setNetworkAlert(std::move(shown));
        engine.screenRegistry = &registry;
    }
    void TearDown() override
    {
        BackOfficeFixture::TearDown();
        engine.screenRegistry = nullptr;
        WT_setTiming(WT_Timing {});
    }
    sim::TradeService& wire() { return servers.tradeService(); }

    void logIn()
    {
        int before = recorder.keyReplies;
        engine.requestD("云岫证券", 0, "13800138000", 2);
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder.keyReplies > before; },
                                                   testing_support::kPatienceSeconds));
        ASSERT_EQ(1, engine.Judgekey);
        std::strcpy(TRADEPASS, "111111");
        recorder.functions.clear();
        ASSERT_TRUE(engine.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", "",
                                        "1", 1));
        ASSERT_TRUE(replied(11100));
        ASSERT_EQ(11101, last()) << engine.Str21009;
        ASSERT_TRUE(hasTradeSession());
    }
    // The assets query, answered with its reply (not its failure).
    testing::AssertionResult assetsAnswered()
    {
        recorder.functions.clear();
        if (!engine.request11104("", "1", 0))
            return testing::AssertionFailure() << "not sent";
        if (!replied(11104))
            return testing::AssertionFailure() << "no answer";
        if (last() != 11105)
            return testing::AssertionFailure() << "answered " << last() << ": " << engine.Str21009;
        return testing::AssertionSuccess();
    }
    bool runUntil(const std::function<bool()>& done, double seconds = testing_support::kPatienceSeconds)
    {
        return base::RunLoop::main().runUntil(done, seconds);
    }

    void forgottenSessionRoad(bool byHeartbeat);

    FakeAlert* alert { nullptr };
    NoticeRegistry registry;
};

TEST_F(TradeSessionLife, QueriesAfterOneAndAfterTwoIdleClosesAreAnsweredOnTheSameSession)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    const uint32_t cookie = engine.m_cookie;
    // One idle close: the layer reconnects by itself.
    const int connections = wire().connections();
    ASSERT_TRUE(runUntil([&] { return wire().connections() > connections; }));
    EXPECT_TRUE(assetsAnswered());
    // Two without data: the socket thread ends, and the next send starts a new one.
    ASSERT_TRUE(runUntil([&] { return engine.nNetWorkStatus == WT_NET_NOTIFY_CONTIMEOUT; }));
    ASSERT_TRUE(runUntil([&] { return WT_getThreadStatus() == 0; }));
    EXPECT_TRUE(assetsAnswered());

    EXPECT_EQ(cookie, engine.m_cookie);
    EXPECT_EQ(1, wire().keyExchanges());
    EXPECT_EQ(1u, wire().sessions());
    EXPECT_EQ(0, alert->shown);
    EXPECT_TRUE(registry.commands.empty());
    EXPECT_TRUE(hasTradeSession());
}

TEST_F(TradeSessionLife, HeartbeatsAfterEndedThreadsKeepTheSession)
{
    // Each heartbeat finds the thread ended by two idle closes and starts it again.
    engine.heartInterval = 2.0;
    ASSERT_NO_FATAL_FAILURE(logIn());
    // The first send with a session starts the heartbeat.
    ASSERT_TRUE(assetsAnswered());
    const uint32_t cookie = engine.m_cookie;
    const int connections = wire().connections();
    ASSERT_TRUE(runUntil([&] { return wire().heartbeats() >= 2; }, testing_support::kPatienceSeconds));
    EXPECT_GE(wire().connections(), connections + 2);
    EXPECT_TRUE(assetsAnswered());

    EXPECT_EQ(cookie, engine.m_cookie);
    EXPECT_EQ(1, wire().keyExchanges());
    EXPECT_EQ(0, alert->shown);
    EXPECT_TRUE(registry.commands.empty());
}

// As after a restart of the server: the next command or heartbeat is told the session ended;
// the user is logged out once and the next trade entry logs in again.
void TradeSessionLife::forgottenSessionRoad(bool byHeartbeat)
{
    if (byHeartbeat)
        engine.heartInterval = 0.5;
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(assetsAnswered());
    wire().forgetSessions();
    recorder.functions.clear();
    if (!byHeartbeat) {
        ASSERT_TRUE(engine.request11104("", "1", 0));
    }
    ASSERT_TRUE(runUntil([&] { return !registry.commands.empty(); }));
    EXPECT_EQ(std::vector<int> { 2000 }, registry.commands);
    EXPECT_EQ(std::vector<std::string> { trade_failures::kSessionEnded }, registry.notices);
    EXPECT_FALSE(hasTradeSession());
    EXPECT_EQ(0u, engine.m_cookie);
    EXPECT_FALSE(engine.isHeartRunning());
    EXPECT_TRUE(engine.requestObserver.empty());
    // No screen is handed a failure of its own on top, and nothing more is said.
    EXPECT_TRUE(recorder.functions.empty());
    EXPECT_FALSE(runUntil([&] { return registry.commands.size() > 1 || alert->shown > 0; }, 1.5));

    const int exchanges = wire().keyExchanges();
    ASSERT_NO_FATAL_FAILURE(logIn());
    EXPECT_EQ(exchanges + 1, wire().keyExchanges());
    EXPECT_TRUE(assetsAnswered());
}

TEST_F(TradeSessionLife, ForgottenSessionFoundByAQuery)
{
    forgottenSessionRoad(false);
}

TEST_F(TradeSessionLife, ForgottenSessionFoundByAHeartbeat)
{
    forgottenSessionRoad(true);
}

} // namespace
