#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "ShellActions.h"
#include "Trade/DataProvider/TradeLocalFailures.h"

namespace {

// qel-sim restarted under a logged-in user: the first request meets a session the server no
// longer knows. The user is told once, the trade screens go back as after the time-out, and
// the next trade entry logs in afresh.
TEST_F(TradeLoginRoad, SessionTheServerForgotEndsOnceAndTheNextEntryLogsInAgain)
{
    reachAccountList();
    ASSERT_TRUE(tapRow("10****01"));
    ASSERT_TRUE(logInWith(39, "111111"));
    settle(0.4);
    ASSERT_EQ("M0 T0", stack());
    sim::TradeService& wire = servers.tradeService();
    ASSERT_EQ(1, wire.keyExchanges());

    wire.forgetSessions();
    ASSERT_TRUE(tapRow("资产查询"));
    ASSERT_EQ("M0 T0 T14", stack());
    ASSERT_TRUE(runUntil([&] { return !host.alerts().empty(); }));
    auto alerts = host.alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("提示信息", alerts[0].title);
    EXPECT_EQ(trade_failures::kSessionEnded, alerts[0].message);
    EXPECT_FALSE(hasTradeSession());
    // The notice stands over the screen the user was on until it goes.
    EXPECT_EQ("M0 T0 T14", stack());
    settle(WTViewControllerMgr::kTimeOutShown / 2);
    EXPECT_EQ(1u, host.alerts().size());
    EXPECT_EQ("M0 T0 T14", stack());
    settle(WTViewControllerMgr::kTimeOutShown / 2);
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ("M0", stack());
    // Past the reply wait and a heartbeat: nothing more is said.
    settle(TradeDataEngine::kHeartInterval + 1);
    EXPECT_TRUE(host.alerts().empty()) << host.alerts().front().message;

    replies.functions.clear();
    shell::enterTrade();
    settle();
    ASSERT_TRUE(runUntilReplied(13008));
    ASSERT_TRUE(runUntilReplied(12010));
    settle(0.3);
    ASSERT_EQ("M0 T11", stack());
    EXPECT_EQ(2, wire.keyExchanges());
    ASSERT_TRUE(tapRow("10****01"));
    ASSERT_TRUE(logInWith(39, "111111"));
    settle(0.4);
    ASSERT_EQ("M0 T0", stack());
    replies.functions.clear();
    ASSERT_TRUE(tapRow("资产查询"));
    ASSERT_TRUE(runUntilReplied(11104));
    EXPECT_EQ(11105, replies.functions.back());
    EXPECT_TRUE(host.alerts().empty());
}

} // namespace
