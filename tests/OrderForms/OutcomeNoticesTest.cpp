#include "tests/OrderForms/OrderFormFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/DataProvider/TradeLocalFailures.h"
#include "Trade/View/FundFormKit.h"
#include "Trade/View/TradeMenu.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// What became of an instruction (未发送, 未提交, 结果未知 and the late result that replaces it) is
// told once and stays until the user closes it, whatever ends the session meanwhile: a heartbeat
// that finds the session gone, the time-out, 退出委托, a broker's restart, the program resigning
// active (the session wiped, the trade screens back to their root). The session's end is told
// beside it, behind it: it stands in front for its own span only once the user has closed the
// instruction's notice.
namespace {

enum class End { Heartbeat, TimeOut, Exit, Restart, Resign };

struct EndCase {
    const char* name;
    End end;
    // The instruction's notice, and what the end shows behind it (nullptr: nothing).
    std::string outcome;
    const char* endNotice;
    // Paused when the end came: the broker answers the instruction late once it is resumed.
    bool lateResult { false };
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

class OutcomeNotices : public OrderForms, public testing::WithParamInterface<EndCase> {
protected:
    void TearDown() override
    {
        std::strcpy(PROTECTOR.row, "9");
        std::strcpy(PROTECTOR.minutes, "15");
        OrderForms::TearDown();
    }
    // From the menu: a buy of 100 of a Shanghai stock, its confirmation up.
    void confirmationOfABuy()
    {
        ASSERT_TRUE(tapRow("委托买入"));
        OrderForm* buy = form(wtscreens::kEntrustBuy);
        replies.functions.clear();
        type(buy->field(1), stock("SH"));
        ASSERT_TRUE(runUntilReplied(11110));
        type(buy->field(3), "100");
        ASSERT_TRUE(tapRow("确定"));
        ASSERT_EQ((std::vector<std::string> { "买入确认信息" }), alertTitles());
    }
    // 开放式基金申购 of 1000 of the customer's first fund, its confirmation up.
    void confirmationOfAPurchase()
    {
        const sim::trade::TradeAccount* customer = servers.office.directory().account("10086001");
        ASSERT_NE(nullptr, customer);
        ASSERT_FALSE(customer->funds.empty());
        openOverMenu(1);
        WTViewControllerMgr::Instance().switchCurView(wtscreens::kFundEntrustSG);
        settle();
        auto* purchase = dynamic_cast<FundForm*>(host.topViewController());
        ASSERT_NE(nullptr, purchase);
        replies.functions.clear();
        type(purchase->codeField(), customer->funds.begin()->first);
        ASSERT_TRUE(runUntilReplied(11104));
        type(purchase->field(1), "1000");
        pressAtOnce(purchase->submitButton());
        settle();
        ASSERT_EQ((std::vector<std::string> { "开放式基金申购确认信息" }), alertTitles());
    }
    std::vector<std::string> alertTitles()
    {
        std::vector<std::string> out;
        for (const auto& alert : host.alerts())
            out.push_back(alert.title);
        return out;
    }
    // The confirmation's "确定" with the broker away (its port closed): the instruction dials for
    // it in the ring.
    void confirmWithTheBrokerAway(bool restarting)
    {
        servers.stopTrade(restarting);
        ASSERT_TRUE(runUntil([] { return TradeDataEngine::Instance().nNetWorkStatus == WT_NET_NOTIFY_CONLOST; }, 60));
        ASSERT_TRUE(pressAlertButton("确定"));
        ASSERT_TRUE(runUntil([] { return WT_getAskNum() == 1; }, 60));
    }
    // The confirmation's "确定" with the broker stopped (as by SIGSTOP): the instruction goes out
    // and no reply comes.
    void confirmWithTheBrokerHeld()
    {
        servers.pause();
        ASSERT_TRUE(pressAlertButton("确定"));
        ASSERT_TRUE(runUntil([] { return WT_getAskNum() == 0; }, 60));
    }
    // The broker restarted (every session forgotten), then the next heartbeat finds it so.
    void heartbeatFindsTheSessionGone()
    {
        ASSERT_TRUE(servers.restartTrade());
        servers.resume();
        const int beats = servers.tradeService().heartbeats();
        for (int i = 0; i < 4 && hasTradeSession(); ++i) {
            settle(TradeDataEngine::kHeartInterval / 3);
            runUntil([&] { return !hasTradeSession() || servers.tradeService().heartbeats() > beats; }, 2);
        }
        ASSERT_TRUE(runUntil([] { return !hasTradeSession(); }, 60));
    }
    static void chooseOneMinute()
    {
        std::strcpy(PROTECTOR.row, "1");
        std::strcpy(PROTECTOR.minutes, "1");
    }
    void roadTo(const EndCase& c);
};

const std::string kNotSentOrder = TradeDataEngine::notSentText(11116);
const std::string kNotSentPurchase = TradeDataEngine::notSentText(11900);
const std::string kUnknownOrder = TradeDataEngine::unknownOutcomeText(11116);
const std::string kNotSubmittedOrder = TradeDataEngine::sessionEndedText(11116);

// Each road, driven as a user, up to the moment the end has come and been told.
void OutcomeNotices::roadTo(const EndCase& c)
{
    const bool purchase = c.outcome == kNotSentPurchase;
    if (c.end == End::TimeOut)
        chooseOneMinute();
    ASSERT_NO_FATAL_FAILURE(logInThroughTheScreens());
    if (purchase) {
        ASSERT_NO_FATAL_FAILURE(confirmationOfAPurchase());
    } else if (c.end != End::Restart || c.outcome != kNotSubmittedOrder) {
        ASSERT_NO_FATAL_FAILURE(confirmationOfABuy());
    }
    switch (c.end) {
    case End::Heartbeat:
        if (c.outcome == kUnknownOrder) {
            ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerHeld());
            settle(TradeDataEngine::kReplyTimeout + 0.5);
        } else {
            // The broker goes down and comes back: the instruction was not sent meanwhile.
            ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerAway(true));
            settle(TradeDataEngine::kReplyTimeout + 0.5);
            ASSERT_TRUE(servers.startTrade());
        }
        ASSERT_EQ((std::vector<std::string> { c.outcome }), alertMessages());
        ASSERT_NO_FATAL_FAILURE(heartbeatFindsTheSessionGone());
        break;
    case End::TimeOut:
        if (c.outcome == kUnknownOrder) {
            ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerHeld());
        } else {
            ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerAway(false));
        }
        settle(TradeDataEngine::kReplyTimeout + 0.5);
        ASSERT_EQ((std::vector<std::string> { c.outcome }), alertMessages());
        ASSERT_TRUE(hasTradeSession());
        settle(60 - TradeDataEngine::kReplyTimeout);
        ASSERT_FALSE(hasTradeSession());
        break;
    case End::Exit:
        // The user closes the waiting alert and leaves trading; the order's reply is still owed.
        ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerHeld());
        ASSERT_EQ((std::vector<std::string> { OrderForm::kSubmitting }), alertMessages());
        ASSERT_TRUE(pressAlertButton("返回"));
        ASSERT_NO_FATAL_FAILURE(exitTrading());
        settle(TradeDataEngine::kReplyTimeout + 0.5);
        break;
    case End::Resign:
        // The program resigns active while the order awaits its reply.
        ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerHeld());
        host.resignActive();
        settle();
        ASSERT_FALSE(hasTradeSession());
        settle(TradeDataEngine::kReplyTimeout + 0.5);
        break;
    case End::Restart:
        if (c.outcome == kUnknownOrder) {
            // Out, and the broker restarts before it answers: its connection ends unanswered.
            ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerHeld());
            ASSERT_TRUE(servers.restartTrade());
            servers.resume();
            ASSERT_TRUE(runUntil([&] { return alertMessages() == std::vector<std::string> { c.outcome }; }, 60));
            ASSERT_NO_FATAL_FAILURE(heartbeatFindsTheSessionGone());
            break;
        }
        // An order given up on whose success came late, then a second confirmed while the broker
        // restarts: it goes out once the broker is back, to a server that no longer knows the
        // session.
        ASSERT_NO_FATAL_FAILURE(confirmationOfABuy());
        ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerHeld());
        settle(TradeDataEngine::kReplyTimeout + 0.5);
        ASSERT_EQ((std::vector<std::string> { kUnknownOrder }), alertMessages());
        servers.resume();
        ASSERT_TRUE(runUntil([&] { return alertMessages().size() == 1 && alertMessages()[0].starts_with(OrderForm::kAccepted); }, 60));
        ASSERT_TRUE(pressAlertButton("返回"));
        settle(0.4);
        ASSERT_EQ("M0 T0", stack());
        ASSERT_NO_FATAL_FAILURE(confirmationOfABuy());
        ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerAway(true));
        settle(10);
        ASSERT_TRUE(servers.startTrade());
        ASSERT_TRUE(runUntil([] { return !hasTradeSession(); }, 60));
        break;
    }
    settle();
}

TEST_P(OutcomeNotices, ToldOnceAndNoneClosedUnread)
{
    const EndCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(roadTo(c));
    std::vector<std::string> shown;
    if (c.endNotice)
        shown.push_back(c.endNotice);
    shown.push_back(c.outcome);
    EXPECT_EQ(shown, alertMessages()) << "the instruction's notice in front, the end's behind it";
    settle(WTViewControllerMgr::kTimeOutShown + 1);
    EXPECT_EQ(shown, alertMessages()) << "nothing closed unread";
    EXPECT_EQ("M0", stack());

    ASSERT_TRUE(pressAlertButton("返回"));
    if (c.endNotice) {
        EXPECT_EQ((std::vector<std::string> { c.endNotice }), alertMessages());
        settle(WTViewControllerMgr::kTimeOutShown - 0.01);
        EXPECT_EQ((std::vector<std::string> { c.endNotice }), alertMessages()) << "in front for its span";
        settle(0.02);
    }
    EXPECT_TRUE(alertMessages().empty()) << "the end's notice read, then gone by itself";
    settle(TradeDataEngine::kReplyTimeout + 1);
    EXPECT_TRUE(alertMessages().empty()) << "told once";

    if (c.lateResult) {
        // The broker answers at last: the order's result is told, once.
        servers.resume();
        ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 60));
        settle(TradeDataEngine::kReplyTimeout + 1);
        ASSERT_EQ(1u, alertMessages().size());
        EXPECT_TRUE(alertMessages()[0].starts_with(OrderForm::kAccepted)) << alertMessages()[0];
    }
}

const char* const kTimeOutNotice = WTViewControllerMgr::kTimeOutMessage;
const char* const kSessionEndNotice = trade_failures::kSessionEnded;

INSTANTIATE_TEST_SUITE_P(
    SessionEnds, OutcomeNotices,
    testing::Values(EndCase { "HeartbeatAfterAPurchaseNotSent", End::Heartbeat, kNotSentPurchase, kSessionEndNotice },
                    EndCase { "HeartbeatAfterAnOrderOfUnknownOutcome", End::Heartbeat, kUnknownOrder, kSessionEndNotice },
                    EndCase { "TimeOutAfterAPurchaseNotSent", End::TimeOut, kNotSentPurchase, kTimeOutNotice },
                    EndCase { "TimeOutAfterAnOrderNotSent", End::TimeOut, kNotSentOrder, kTimeOutNotice },
                    EndCase { "TimeOutAfterAnOrderOfUnknownOutcome", End::TimeOut, kUnknownOrder, kTimeOutNotice, true },
                    EndCase { "ExitBeforeAnOrdersOutcomeIsKnown", End::Exit, kUnknownOrder, nullptr, true },
                    EndCase { "ResignBeforeAnOrdersOutcomeIsKnown", End::Resign, kUnknownOrder, nullptr, true },
                    EndCase { "RestartUnderAnOrderNotSubmitted", End::Restart, kNotSubmittedOrder, kSessionEndNotice },
                    EndCase { "RestartBeforeAnOrderIsAnswered", End::Restart, kUnknownOrder, kSessionEndNotice }),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

} // namespace
