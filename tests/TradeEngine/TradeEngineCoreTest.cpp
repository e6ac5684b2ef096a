#include "tests/TradeEngine/TradeEngineFixture.h"

#include <functional>

using namespace trade_engine_test;

namespace {

using TradeSessionKeeping = EngineOnManualClock;
using TradeNetworkAlert = EngineOnManualClock;
using TradeCommands = EngineOnManualClock;

int heartbeatsQueued(const std::vector<std::string>& texts)
{
    int n = 0;
    for (const std::string& text : texts)
        n += text == soh("8=CTRL1.0|21004=10|");
    return n;
}

TEST_F(TradeSessionKeeping, HeartbeatEveryNinetySecondsWhileATokenExists)
{
    fillSession();
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    EXPECT_TRUE(engine.isHeartRunning());
    advance(89.5);
    EXPECT_EQ(0, heartbeatsQueued(queuedTexts()));
    advance(1);
    EXPECT_EQ(1, heartbeatsQueued(queuedTexts()));
    advance(180);
    EXPECT_EQ(3, heartbeatsQueued(queuedTexts()));
    // Heartbeats take sequence numbers like any command, as they go out.
    EXPECT_EQ(100u, engine.m_seq);
    engine.takeQueueAsSent();
    EXPECT_EQ(104u, engine.m_seq);

    // A logout empties the token: no further heartbeat.
    clearTradeSession();
    advance(90);
    EXPECT_EQ(0, heartbeatsQueued(queuedTexts()));
    EXPECT_FALSE(engine.isHeartRunning());
}

TEST_F(TradeSessionKeeping, NoHeartbeatWithoutASession)
{
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=13008|").c_str()));
    EXPECT_FALSE(engine.isHeartRunning());
    EXPECT_FALSE(engine.isProtectorRunning());
}

TEST_F(TradeSessionKeeping, TimeOutClearsTheSessionAndNavigatesOnce)
{
    fillSession();
    std::strcpy(PROTECTOR.minutes, "5");
    std::strcpy(TRADELOGIN, "880001");
    std::strcpy(PARAM12057, "0101");
    std::strcpy(R11103, "SH");
    std::strcpy(TRADE_ACCOUNT, "1");
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    ASSERT_TRUE(engine.isProtectorRunning());

    // Heartbeats at 90, 180 and 270 s do not restart the count.
    advance(299.5);
    EXPECT_TRUE(hasTradeSession());
    EXPECT_TRUE(registry.commands.empty());
    advance(1);
    EXPECT_FALSE(hasTradeSession());
    EXPECT_EQ(std::vector<int> { 2000 }, registry.commands);
    const char zeros[kHeadSize] {};
    EXPECT_EQ(0, std::memcmp(g_head, zeros, sizeof g_head));
    EXPECT_EQ(0, std::memcmp(R11103, zeros, sizeof R11103));
    EXPECT_EQ(0, std::memcmp(TRADE_ACCOUNT, zeros, sizeof TRADE_ACCOUNT));
    EXPECT_EQ(0, std::memcmp(TRADEPASS, zeros, sizeof TRADEPASS));
    // Not part of the session: kept.
    EXPECT_STREQ("880001", TRADELOGIN);
    EXPECT_STREQ("0101", PARAM12057);

    advance(600);
    EXPECT_EQ(std::vector<int> { 2000 }, registry.commands);
    EXPECT_FALSE(engine.isHeartRunning());
    EXPECT_FALSE(engine.isProtectorRunning());
}

TEST_F(TradeSessionKeeping, EveryCommandRestartsTheCount)
{
    fillSession();
    std::strcpy(PROTECTOR.minutes, "1");
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    advance(50);
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11146|").c_str()));
    advance(50);
    EXPECT_TRUE(hasTradeSession());
    advance(10.5);
    EXPECT_FALSE(hasTradeSession());
    EXPECT_EQ(std::vector<int> { 2000 }, registry.commands);
}

TEST_F(TradeSessionKeeping, MinutesZeroStartsNothingAndStopsARunningCount)
{
    fillSession();
    std::strcpy(PROTECTOR.minutes, "0");
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    EXPECT_FALSE(engine.isProtectorRunning());

    std::strcpy(PROTECTOR.minutes, "");
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    EXPECT_FALSE(engine.isProtectorRunning());

    std::strcpy(PROTECTOR.minutes, "2");
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    EXPECT_TRUE(engine.isProtectorRunning());
    advance(30);
    std::strcpy(PROTECTOR.minutes, "0");
    advance(1);
    EXPECT_FALSE(engine.isProtectorRunning());
    advance(600);
    EXPECT_TRUE(hasTradeSession());
    EXPECT_TRUE(registry.commands.empty());
}

// The session's heartbeat and idle count run from its login, with no command after it; minutes
// chosen afterwards are in force at once, and restarting the count (the time-out form's "确定")
// counts them from then.
TEST_F(TradeSessionKeeping, TheLoginStartsTheHeartbeatAndAChoiceTakesEffectAtOnce)
{
    std::strcpy(PROTECTOR.minutes, "0");
    // As the login screen leaves it: a login reply with no password held makes no session.
    std::strcpy(TRADEPASS, "111111");
    const std::string login = soh("8=QEL1.0|21004=11101|21010=TOKEN|1005=0101|1016=880001|");
    engine.ExplanFixString(login.c_str(), login.size(), nullptr);
    ASSERT_TRUE(hasTradeSession());
    EXPECT_TRUE(engine.isHeartRunning());
    EXPECT_FALSE(engine.isProtectorRunning());
    advance(40);
    std::strcpy(PROTECTOR.minutes, "1");
    engine.protectorChanged();
    EXPECT_TRUE(engine.isProtectorRunning());
    advance(30);
    engine.setprotecttime(0);
    advance(20.5);
    EXPECT_EQ(1, heartbeatsQueued(queuedTexts()));
    advance(39);
    EXPECT_TRUE(hasTradeSession());
    EXPECT_TRUE(registry.commands.empty());
    advance(1);
    EXPECT_FALSE(hasTradeSession());
    EXPECT_EQ(std::vector<int> { 2000 }, registry.commands);
    EXPECT_FALSE(engine.isHeartRunning());
    EXPECT_FALSE(engine.isProtectorRunning());
}

// The process stopped (or the machine asleep) past the chosen minute: on waking the session ends
// before anything goes out on it, whatever is first in line: the heartbeat due while it slept, an
// order or a query the user sends at once (posted, it runs in the waking pass before any timer).
// The order is told it was not placed; a query is told the session ended. A sleep within the
// minute ends nothing, and the order asked on waking goes.
TEST_F(TradeSessionKeeping, ASleepPastTheChosenMinutesEndsTheSessionBeforeAnythingGoesOut)
{
    const std::string notPlaced = TradeDataEngine::sessionEndedText(trade_fn::kOrder);
    const struct {
        const char* how;
        double asleep;
        int asked; // sent at once on waking: 0 nothing, else the function
        bool ends;
        std::vector<std::string> told;
    } cases[] = {
        { "2 minutes, nothing asked", 120, 0, true, {} },
        { "12 minutes, an order confirmed on waking", 720, trade_fn::kOrder, true, { notPlaced } },
        { "12 minutes, a query on waking", 720, trade_fn::kAssets, true, { trade_failures::kSessionEnded } },
        { "30 s, an order confirmed on waking", 30, trade_fn::kOrder, false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        registry.commands.clear();
        std::strcpy(PROTECTOR.minutes, "1");
        std::strcpy(TRADEPASS, "111111");
        const std::string login = soh("8=QEL1.0|21004=11101|21010=TOKEN|1005=0101|1016=880001|");
        engine.ExplanFixString(login.c_str(), login.size(), nullptr);
        ASSERT_TRUE(hasTradeSession());
        ASSERT_TRUE(engine.isProtectorRunning());
        advance(20);
        ASSERT_TRUE(engine.requestQueue.empty());
        recorder.functions.clear();
        recorder.errors.clear();
        if (c.asked == trade_fn::kOrder)
            base::RunLoop::main().post([this] {
                engine.request11116("0", "1", "A08600101", "3", "600000", "10.00", "1", "100", 9);
            });
        else if (c.asked)
            base::RunLoop::main().post([this] { engine.request11104("", "1", 4); });
        // A screen's timer that fell due while asleep, ahead of the count's tick.
        int sessionAtTimer = -1;
        base::TimerHandle screenTimer = base::RunLoop::main().afterDelay(0.5, [&] { sessionAtTimer = hasTradeSession(); });

        base::RunLoop::main().passAsleep(c.asleep);
        EXPECT_EQ(!c.ends, sessionAtTimer) << "the session ends on waking, before the timers due";
        EXPECT_EQ(!c.ends, hasTradeSession());
        EXPECT_EQ(c.ends ? std::vector<int> { WTScreenRegistry::kTimeOut } : std::vector<int> {}, registry.commands);
        EXPECT_EQ(0, heartbeatsQueued(queuedTexts())) << "no heartbeat was due, or none went";
        if (c.ends) {
            EXPECT_TRUE(engine.requestQueue.empty()) << "nothing goes out on the ended session";
            EXPECT_TRUE(engine.awaitedReplies().empty());
            EXPECT_FALSE(engine.isHeartRunning());
            EXPECT_FALSE(engine.isProtectorRunning());
        } else {
            ASSERT_EQ(1u, engine.requestQueue.size());
            EXPECT_NE(std::string::npos, queuedTexts()[0].find(soh("|21004=11116|")));
            EXPECT_LT(engine.protecttime(), 1) << "the order restarted the count";
        }
        advance(0.01);
        EXPECT_EQ(c.told, recorder.errors);
        if (!c.told.empty()) {
            EXPECT_EQ(std::vector<int> { c.asked }, recorder.functions);
            EXPECT_EQ(c.asked == trade_fn::kOrder ? trade_failures::Kind::SessionGone : trade_failures::Kind::SessionEnded,
                      engine.failureKind);
        }
        clearTradeSession();
        engine.forgetAwaitedReplies();
        engine.clearRequestQueue();
    }
}

// However the session ends, what it had not yet sent never goes: the orders and cancels are told
// they were not placed, once, and nothing more is told of them; a query simply goes.
TEST_F(TradeSessionKeeping, WhatTheSessionHadNotSentNeverGoesAndEachInstructionIsToldSo)
{
    const struct {
        const char* how;
        std::function<void()> end;
        std::vector<int> commands;
    } ends[] = {
        { "left (退出委托)", [] { clearTradeSession(); }, {} },
        { "time-out",
          [this] {
              engine.setprotecttime(45);
              advance(15.5);
          },
          { 2000 } },
        { "session unknown to the server",
          [this] { engine.sessionUnknown(soh("8=QEL1.0|21008=-110|")); }, { 2000 } },
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.how);
        registry.commands.clear();
        fillSession();
        std::strcpy(PROTECTOR.minutes, "1");
        for (const char* text : { "8=QEL1.0|21004=11116|", "8=QEL1.0|21004=11114|", "8=QEL1.0|21004=11104|" })
            ASSERT_TRUE(engine.requestCBase(soh(text).c_str()));
        advance(0.01);
        ASSERT_EQ(3u, engine.requestQueue.size());
        recorder.functions.clear();
        recorder.errors.clear();
        e.end();
        EXPECT_FALSE(hasTradeSession());
        EXPECT_TRUE(engine.requestQueue.empty());
        EXPECT_EQ((std::vector<int> { 11116, 11114 }), recorder.functions);
        EXPECT_EQ((std::vector<std::string> { TradeDataEngine::sessionEndedText(11116),
                                              TradeDataEngine::sessionEndedText(11114) }),
                  recorder.errors);
        EXPECT_EQ(trade_failures::Kind::SessionGone, engine.failureKind);
        EXPECT_EQ(e.commands, registry.commands);
        advance(120);
        EXPECT_EQ(2u, recorder.functions.size()) << "no later notice of them";
        EXPECT_EQ(0, alert->shown);
        EXPECT_TRUE(engine.awaitedReplies().empty());
        EXPECT_FALSE(engine.isHeartRunning());
        EXPECT_FALSE(engine.isProtectorRunning());
    }
}

// The registry's side of a session end: each command, and whether the network alert was still
// up when it came.
struct AlertAtCommand : WTScreenRegistry {
    void switchCurView(int screen, void*) override
    {
        commands.push_back(screen);
        alertUp.push_back(alert && alert->visible);
    }
    const FakeAlert* alert { nullptr };
    std::vector<int> commands;
    std::vector<bool> alertUp;
};

// A query whose reply never came left the network alert up; the session then ends, by the
// time-out or by a server that no longer knows it: the alert goes with the session, before the
// screens are told.
TEST_F(TradeSessionKeeping, TheSessionsEndTakesTheNetworkAlert)
{
    const struct {
        const char* how;
        std::function<void()> end;
    } ends[] = {
        { "time-out", [this] { advance(31); } },
        { "session unknown to the server",
          [this] { engine.sessionUnknown(soh("8=QEL1.0|21008=-3|21009=会话不存在|")); } },
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.how);
        AlertAtCommand watching;
        watching.alert = alert;
        engine.screenRegistry = &watching;
        fillSession();
        std::strcpy(PROTECTOR.minutes, "1");
        ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11146|").c_str()));
        advance(30.5);
        ASSERT_TRUE(alert->visible) << "the query's reply never came";
        ASSERT_TRUE(hasTradeSession());
        e.end();
        engine.screenRegistry = &registry;
        EXPECT_FALSE(hasTradeSession());
        EXPECT_EQ(std::vector<int> { 2000 }, watching.commands);
        EXPECT_EQ(std::vector<bool> { false }, watching.alertUp);
        EXPECT_FALSE(alert->visible);
        engine.clearRequestQueue();
    }
}

// Failures counted towards the alert: the first after data shows nothing, then each one; after
// "关闭" the fourth further one, then every third; received data closes it.
TEST_F(TradeNetworkAlert, CounterSequence)
{
    std::vector<int> shownAfter;
    auto fail = [&](int code) {
        engine.netNotify(code);
        shownAfter.push_back(alert->shown);
    };
    fail(WT_NET_NOTIFY_CONLOST);
    fail(WT_NET_NOTIFY_CONLOST);
    fail(WT_NET_NOTIFY_CONLOST);
    EXPECT_EQ((std::vector<int> { 0, 1, 2 }), shownAfter);
    EXPECT_EQ("似乎网络无法链接，数据通信失败，客户端将重新与服务器建立连接...", alert->messages.back());

    alert->tapClose();
    EXPECT_EQ(3, engine.requestMaxFailCount);
    shownAfter.clear();
    for (int i = 0; i < 7; ++i)
        fail(WT_NET_NOTIFY_DONOTCON);
    EXPECT_EQ((std::vector<int> { 2, 2, 2, 3, 3, 3, 4 }), shownAfter);
    EXPECT_EQ("似乎无法连接到服务器，正在尝试切换服务器，请检查网络是否畅通", alert->messages.back());
    EXPECT_TRUE(engine.isCreatNewSockCtx.load());

    // Data (even a partial packet) resets the counts and dismisses the alert once whole.
    std::string partial(10, '\0');
    engine.receive(partial.data(), int(partial.size()));
    advance(0.01);
    EXPECT_EQ(0, engine.requestFailureCount);
    EXPECT_EQ(1, engine.requestMaxFailCount);
    fail(WT_NET_NOTIFY_PROXYFAIL);
    EXPECT_EQ(4, alert->shown);
    fail(WT_NET_NOTIFY_PROXYFAIL);
    EXPECT_EQ(5, alert->shown);
    EXPECT_EQ("似乎代理服务器无法连接，程序正在尝试重新连接,请检查网络代理设置是否正确.", alert->messages.back());
}

TEST_F(TradeNetworkAlert, WholePacketDismissesTheAlert)
{
    engine.netNotify(WT_NET_NOTIFY_CONLOST);
    engine.netNotify(WT_NET_NOTIFY_CONLOST);
    ASSERT_TRUE(alert->visible);
    EXPECT_EQ(WT_NET_NOTIFY_CONLOST, engine.nNetWorkStatus);
    std::string packet(22, '\0'); // an empty body, CRC wrong: dropped, but a whole packet
    engine.receive(packet.data(), int(packet.size()));
    advance(0.01);
    EXPECT_FALSE(alert->visible);
    EXPECT_EQ(0, engine.nNetWorkStatus);
}

// A query's reply that never comes is a network failure. Here no connection is up, so the packet
// is still queued: an order, cancel or transfer never left, and its screen hears it was not sent
// (never that it may have been accepted); a lost connection did not carry it and loses nothing;
// the time-out tells, and the queued order never goes out after it.
TEST_F(TradeCommands, ReplyThatNeverComesShowsTheAlertAfterThirtySeconds)
{
    const struct {
        const char* text;
        int function;
        bool connectionLost;
    } cases[] = { { "8=QEL1.0|21004=11146|", 11146, false }, { "8=QEL1.0|21004=11116|", 11116, false },
                  { "8=QEL1.0|21004=11114|", 11114, false }, { "8=QEL1.0|21004=11122|", 11122, false },
                  { "8=QEL1.0|21004=11116|", 11116, true }, { "8=QEL1.0|21004=11146|", 11146, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << (c.connectionLost ? " connection lost" : ""));
        int shownBefore = alert->shown;
        recorder.functions.clear();
        recorder.errors.clear();
        engine.clearRequestQueue();
        ASSERT_TRUE(engine.requestCBase(soh(c.text).c_str()));
        EXPECT_TRUE(engine.networkActivityIndicatorVisible);
        const char* unknown = TradeDataEngine::notSentText(c.function);
        EXPECT_EQ(c.function != 11146, unknown != nullptr);
        if (c.connectionLost) {
            engine.netNotify(WT_NET_NOTIFY_CONLOST);
            shownBefore = alert->shown; // the failure is counted as any; the time-out's alert is tested
        }
        advance(29.5);
        EXPECT_EQ(shownBefore, alert->shown);
        EXPECT_TRUE(recorder.functions.empty());
        advance(1);
        if (unknown) {
            EXPECT_EQ(shownBefore, alert->shown);
            ASSERT_EQ(std::vector<int> { c.function }, recorder.functions);
            EXPECT_EQ(unknown, recorder.errors[0]);
            EXPECT_EQ(0, engine.unknownOutcome);
            EXPECT_EQ(trade_failures::Kind::Unreached, engine.failureKind);
            EXPECT_TRUE(engine.awaitedReplies().empty());
            EXPECT_FALSE(engine.networkActivityIndicatorVisible);
            EXPECT_TRUE(engine.requestObserver.empty());
        } else {
            EXPECT_EQ(shownBefore + 1, alert->shown);
            EXPECT_TRUE(recorder.functions.empty());
            EXPECT_FALSE(engine.networkActivityIndicatorVisible);
            EXPECT_TRUE(engine.requestObserver.empty());
        }
        // Nothing is queued again by itself; an order the user was told of is not sent later.
        if (unknown) {
            EXPECT_TRUE(engine.requestQueue.empty());
        }
        EXPECT_TRUE(engine.requestQueue.empty() || queuedTexts() == std::vector<std::string> { soh(c.text) });
        advance(60);
        EXPECT_LE(recorder.functions.size(), 1u);
        engine.clearRequestQueue();
        alert->visible = false;
    }
}

TEST_F(TradeCommands, ReplyInTimeCancelsTheTimeOut)
{
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11116|").c_str()));
    advance(10);
    std::string reply = soh("8=QEL1.0|21004=11117|21000=1|21002=0|1042=5|21003=|");
    engine.ExplanFixString(reply.c_str(), reply.size(), nullptr);
    advance(60);
    EXPECT_EQ(0, alert->shown);
    // A failure reply answers the request too.
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11114|").c_str()));
    reply = soh("8=QEL1.0|21004=11114|21008=-1|21009=无此委托|");
    engine.ExplanFixString(reply.c_str(), reply.size(), nullptr);
    advance(60);
    EXPECT_EQ(0, alert->shown);
}

TEST_F(TradeCommands, NewerCommandReportsTheUnsentOneToItsScreen)
{
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11146|").c_str()));
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11116|").c_str()));
    EXPECT_EQ((std::vector<std::string> { soh("8=QEL1.0|21004=11116|") }), queuedTexts());
    EXPECT_TRUE(recorder.functions.empty()); // told after the call, not inside it
    advance(0.01);
    ASSERT_EQ(std::vector<int> { 11146 }, recorder.functions);
    EXPECT_EQ("请求未发送：已被新的请求取代", recorder.errors[0]);
    EXPECT_EQ(trade_failures::Kind::NotSent, engine.failureKind);
}

TEST_F(TradeCommands, ValueWithSohIsRefusedAndTheScreenTold)
{
    fillSession();
    TradeTextBuilder text;
    engine.beginSessionText(text, 11116, true);
    text.field(1036, "600000").field(1041, soh("10|1030=999999"));
    uint32_t seq = engine.m_seq;
    EXPECT_FALSE(engine.sendCommandText(text, 11116));
    EXPECT_TRUE(engine.requestQueue.empty());
    EXPECT_EQ(seq, engine.m_seq);
    advance(0.01);
    ASSERT_EQ(std::vector<int> { 11116 }, recorder.functions);
    EXPECT_EQ("输入内容含有非法字符，请求未发送", recorder.errors[0]);

    // The typed password is a value like any other.
    std::strcpy(g_head + head::password, soh("1|2").c_str());
    TradeTextBuilder second;
    EXPECT_FALSE(engine.beginSessionText(second, 11104, true));
    EXPECT_FALSE(engine.sendCommandText(second, 11104));
    EXPECT_TRUE(engine.requestQueue.empty());
}

TEST_F(TradeCommands, TooLongTextIsRefused)
{
    fillSession();
    TradeTextBuilder text(1024);
    engine.beginSessionText(text, 11116, true);
    text.field(1036, std::string(1000, '6'));
    EXPECT_FALSE(engine.sendCommandText(text, 11116));
    EXPECT_TRUE(engine.requestQueue.empty());
    advance(0.01);
    ASSERT_EQ(std::vector<int> { 11116 }, recorder.functions);
    EXPECT_EQ("输入内容过长，请求未发送", recorder.errors[0]);
}

TEST_F(TradeCommands, PendingListDrivesTheActivityIndicator)
{
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    ASSERT_EQ(1u, engine.requestObserver.size());
    EXPECT_EQ(TradeDataEngine::kRequestId, engine.requestObserver[0].reqId);
    EXPECT_TRUE(engine.networkActivityIndicatorVisible);
    engine.requestheart();
    EXPECT_EQ(1u, engine.requestObserver.size());
    engine.clearRequestQueue();
    EXPECT_FALSE(engine.networkActivityIndicatorVisible);
    EXPECT_TRUE(engine.requestQueue.empty());
}

} // namespace

namespace {

using TradeAwaitedReplies = EngineOnManualClock;

int count(const std::vector<int>& functions, int function)
{
    return int(std::count(functions.begin(), functions.end(), function));
}

} // namespace

// A query sent while an order's reply is awaited neither replaces the order nor its wait: both
// stay queued, nothing is reported unsent, and each reply answers its own request.
TEST_F(TradeAwaitedReplies, AQueryAfterAnOrderReplacesNeither)
{
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11116|").c_str()));
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11102|").c_str()));
    advance(0.01);
    // The lookup replaced the query, not the order.
    EXPECT_EQ(std::vector<int> { 11104 }, recorder.functions);
    EXPECT_EQ((std::vector<std::string> { soh("8=QEL1.0|21004=11116|"), soh("8=QEL1.0|21004=11102|") }), queuedTexts());
    EXPECT_EQ((std::vector<int> { 11116, 11102 }), engine.awaitedReplies());

    recorder.functions.clear();
    std::string reply = soh("8=QEL1.0|21004=11103|21000=1|21002=0|21003=|");
    engine.ExplanFixString(reply.c_str(), reply.size(), nullptr);
    EXPECT_EQ(std::vector<int> { 11116 }, engine.awaitedReplies());
    advance(20);
    reply = soh("8=QEL1.0|21004=11117|21000=1|21002=0|1042=5|21003=|");
    engine.ExplanFixString(reply.c_str(), reply.size(), nullptr);
    EXPECT_TRUE(engine.awaitedReplies().empty());
    advance(60);
    EXPECT_EQ((std::vector<int> { 11103, 11117 }), recorder.functions);
    EXPECT_EQ(0, alert->shown);
    EXPECT_EQ(0, engine.unknownOutcome);
}

// Each order, cancel or transfer keeps its own 30 s: a query and a lookup sent in between, whose
// replies never come either, do not move them. Each instruction is told once, at its own time.
TEST_F(TradeAwaitedReplies, EachInstructionIsToldOnceAtItsOwnTime)
{
    const struct {
        double at;
        const char* text;
    } sends[] = { { 0, "8=QEL1.0|21004=11116|" }, { 5, "8=QEL1.0|21004=11104|" }, { 10, "8=QEL1.0|21004=11114|" },
                  { 20, "8=QEL1.0|21004=11122|" }, { 22, "8=QEL1.0|21004=12094|" }, { 25, "8=QEL1.0|21004=11102|" } };
    double now = 0;
    for (const auto& s : sends) {
        advance(s.at - now);
        now = s.at;
        ASSERT_TRUE(engine.requestCBase(soh(s.text).c_str()));
    }
    advance(0.01);
    EXPECT_EQ(std::vector<int> { 11104 }, recorder.functions) << "the query, not yet written, replaced by the cancel";
    recorder.functions.clear();
    recorder.errors.clear();
    advance(30 - 25 - 0.02);
    EXPECT_TRUE(recorder.functions.empty());
    advance(0.02);
    EXPECT_EQ(std::vector<int> { 11116 }, recorder.functions);
    advance(10);
    EXPECT_EQ((std::vector<int> { 11116, 11114 }), recorder.functions);
    EXPECT_EQ(0, alert->shown);
    advance(15);
    EXPECT_EQ((std::vector<int> { 11116, 11114, 11122, 12094 }), recorder.functions);
    EXPECT_EQ(1, alert->shown) << "the lookup's reply never came";
    // No connection carried them: each was never sent, and is told so.
    for (size_t i = 0; i < recorder.errors.size(); ++i)
        EXPECT_EQ(TradeDataEngine::notSentText(recorder.functions[i]), recorder.errors[i]);
    advance(120);
    EXPECT_EQ(4u, recorder.functions.size());
    EXPECT_EQ(1, alert->shown);
    EXPECT_TRUE(engine.awaitedReplies().empty());
    // None of them is sent after the user was told; the lookup waits for a connection as before.
    EXPECT_EQ(std::vector<std::string> { soh("8=QEL1.0|21004=11102|") }, queuedTexts());
}

// Two orders awaited at once: the replies answer them oldest first, a failure too.
TEST_F(TradeAwaitedReplies, TwoOrdersAreAnsweredInTurn)
{
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11116|").c_str()));
    advance(10);
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11116|").c_str()));
    EXPECT_EQ((std::vector<int> { 11116, 11116 }), engine.awaitedReplies());
    std::string reply = soh("8=QEL1.0|21004=11116|21008=-1|21009=资金不足|");
    engine.ExplanFixString(reply.c_str(), reply.size(), nullptr);
    EXPECT_EQ(std::vector<int> { 11116 }, engine.awaitedReplies());
    advance(25);
    EXPECT_EQ(std::vector<int> { 11116 }, recorder.functions) << "the refusal alone";
    EXPECT_EQ("资金不足", recorder.errors[0]);
    advance(10);
    ASSERT_EQ((std::vector<int> { 11116, 11116 }), recorder.functions) << "the second order's notice at its 30 s";
    // Still queued, for no connection was made: it never left.
    EXPECT_EQ(TradeDataEngine::notSentText(11116), recorder.errors[1]);
    EXPECT_EQ(count(recorder.functions, 11117), 0);
}
