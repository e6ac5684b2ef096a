#include "tests/OrderForms/OrderFormFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/DataProvider/TradeLocalFailures.h"
#include "Core/RunLoop.h"
#include "Simulator/TradeTexts.h"
#include "Trade/View/BankForms.h"
#include "Trade/View/FundFormKit.h"
#include "Trade/View/TradeMenu.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/TradeQueryTable.h"
#include "tests/Support/SimStocks.h"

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

class NoticeRoads : public OrderForms {
protected:
    void TearDown() override
    {
        std::strcpy(PROTECTOR.row, "9");
        std::strcpy(PROTECTOR.minutes, "15");
        OrderForms::TearDown();
    }
    // From the menu: a buy of a Shanghai stock (100 by default), its confirmation up.
    void confirmationOfABuy(const char* quantity = "100")
    {
        ASSERT_TRUE(tapRow("委托买入"));
        OrderForm* buy = form(wtscreens::kEntrustBuy);
        replies.functions.clear();
        type(buy->field(1), stock("SH"));
        ASSERT_TRUE(runUntilReplied(11110));
        type(buy->field(3), quantity);
        ASSERT_TRUE(tapRow("确定"));
        ASSERT_EQ((std::vector<std::string> { "买入确认信息" }), alertTitles());
    }
    // 开放式基金申购 of the customer's first fund (1000 by default), its confirmation up.
    void confirmationOfAPurchase(const char* amount = "1000")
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
        type(purchase->field(1), amount);
        pressAtOnce(purchase->submitButton());
        settle();
        ASSERT_EQ((std::vector<std::string> { "开放式基金申购确认信息" }), alertTitles());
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
};

class OutcomeNotices : public NoticeRoads, public testing::WithParamInterface<EndCase> {
protected:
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

// Every instruction kind's notice, whatever it tells, is its instruction's: told once, kept
// over whatever ends the session until the user has read it, replaced by a result that comes
// later wherever the session is by then, and closed after the end it leads nowhere: the user
// stays at the root the end left him at, never on a screen of the ended session.
enum class Instruction { Order, Cancel, Purchase, Transfer };
enum class Outcome { Success, Refusal, NotSent, NotSubmitted, Unknown, Late };
enum class Ending { Heartbeat, TimeOut, Exit, Restart, Asleep };

struct NoticeCase {
    Instruction kind;
    Outcome outcome;
    Ending end;
};

std::string nameOf(const NoticeCase& c)
{
    static const char* const kinds[] = { "Order", "Cancel", "Purchase", "Transfer" };
    static const char* const outcomes[] = { "Success", "Refusal", "NotSent", "NotSubmitted", "Unknown", "LateResult" };
    static const char* const ends[] = { "Heartbeat", "TimeOut", "Exit", "Restart", "Asleep" };
    return std::string(kinds[int(c.kind)]) + outcomes[int(c.outcome)] + ends[int(c.end)];
}

void PrintTo(const NoticeCase& c, std::ostream* out)
{
    *out << nameOf(c);
}

class InstructionNotices : public NoticeRoads, public testing::WithParamInterface<NoticeCase> {
protected:
    int function() const
    {
        static const int functions[] = { 11116, 11114, 11900, 11122 };
        return functions[int(GetParam().kind)];
    }
    // What the instruction's result begins with, and the broker's refusal.
    std::string result() const
    {
        static const char* const results[] = { OrderForm::kAccepted, "撤单成功", FundForm::kAccepted, "转账成功，流水号" };
        return results[int(GetParam().kind)];
    }
    static std::string refusal(Instruction kind) { return kind == Instruction::Transfer ? "密码错误" : "可用资金不足"; }
    // Its notice as the user should read it, once the road is over.
    std::string told() const
    {
        switch (GetParam().outcome) {
        case Outcome::Success:
        case Outcome::Late:
            return result();
        case Outcome::Refusal:
            return refusal(GetParam().kind);
        case Outcome::NotSent:
            return TradeDataEngine::notSentText(function());
        case Outcome::NotSubmitted:
            return TradeDataEngine::sessionEndedText(function());
        case Outcome::Unknown:
            return TradeDataEngine::unknownOutcomeText(function());
        }
        return {};
    }
    const char* endNotice() const
    {
        switch (GetParam().end) {
        case Ending::Heartbeat:
        case Ending::Restart:
            return trade_failures::kSessionEnded;
        case Ending::TimeOut:
        case Ending::Asleep:
            return WTViewControllerMgr::kTimeOutMessage;
        case Ending::Exit:
            return nullptr;
        }
        return nullptr;
    }
    void confirmation()
    {
        const bool refused = GetParam().outcome == Outcome::Refusal;
        switch (GetParam().kind) {
        case Instruction::Order:
            return confirmationOfABuy(refused ? "9999900" : "100");
        case Instruction::Cancel:
            return confirmationOfACancel();
        case Instruction::Purchase:
            return confirmationOfAPurchase(refused ? "99999999" : "1000");
        case Instruction::Transfer:
            return confirmationOfATransfer(refused ? "111111" : "888888");
        }
    }
    // The user closes the waiting alert (the forms that show one), goes back to the menu and
    // leaves trading.
    void exitWhileItWaits()
    {
        if (!host.alerts().empty()) {
            ASSERT_TRUE(pressAlertButton(host.alerts().back().buttons.front()));
        }
        WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMainMenu);
        ASSERT_NO_FATAL_FAILURE(exitTrading());
    }
    bool shows(const std::vector<std::string>& messages, size_t last)
    {
        const std::vector<std::string> shown = alertMessages();
        return shown.size() == messages.size()
            && std::equal(messages.begin(), messages.end(), shown.begin(),
                          [](const std::string& want, const std::string& is) { return is.starts_with(want); })
            && last == messages.size();
    }
    bool showsOnly(const std::vector<std::string>& messages) { return shows(messages, messages.size()); }
    void road();
};

void InstructionNotices::road()
{
    const NoticeCase& c = GetParam();
    if (c.end == Ending::TimeOut || c.end == Ending::Asleep)
        chooseOneMinute();
    ASSERT_NO_FATAL_FAILURE(logInThroughTheScreens());
    ASSERT_NO_FATAL_FAILURE(confirmation());
    const std::string unknown = TradeDataEngine::unknownOutcomeText(function());
    // What the instruction comes to before the end, and since when nothing was asked.
    switch (c.outcome) {
    case Outcome::Success:
    case Outcome::Refusal:
        if (c.end == Ending::Exit) {
            // Its reply comes after 退出委托.
            ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerHeld());
            ASSERT_NO_FATAL_FAILURE(exitWhileItWaits());
            servers.resume();
            ASSERT_TRUE(runUntil([&] { return showsOnly({ told() }); }, 60));
            return;
        }
        if (c.end == Ending::Restart) {
            // Its reply comes as the broker restarts; the heartbeat then finds the session gone.
            ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerHeld());
            servers.resume();
            ASSERT_TRUE(runUntil([&] { return showsOnly({ told() }); }, 60));
            ASSERT_NO_FATAL_FAILURE(heartbeatFindsTheSessionGone());
            return;
        }
        ASSERT_TRUE(pressAlertButton("确定"));
        ASSERT_TRUE(runUntil([&] { return showsOnly({ told() }); }, 60));
        break;
    case Outcome::NotSent:
        ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerAway(c.end == Ending::Heartbeat));
        settle(TradeDataEngine::kReplyTimeout + 0.5);
        ASSERT_EQ((std::vector<std::string> { told() }), alertMessages());
        if (c.end == Ending::Heartbeat) {
            ASSERT_TRUE(servers.startTrade());
        }
        break;
    case Outcome::NotSubmitted:
        ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerAway(c.end == Ending::Restart));
        if (c.end == Ending::Exit) {
            ASSERT_NO_FATAL_FAILURE(exitWhileItWaits());
        } else if (c.end == Ending::Asleep) {
            base::RunLoop::main().passAsleep(12 * 60);
        } else {
            ASSERT_EQ(Ending::Restart, c.end);
            // Back at once: it goes out to a server that no longer knows the session.
            settle(10);
            ASSERT_TRUE(servers.startTrade());
            ASSERT_TRUE(runUntil([] { return !hasTradeSession(); }, 60));
        }
        settle();
        return;
    case Outcome::Unknown:
    case Outcome::Late:
        ASSERT_NO_FATAL_FAILURE(confirmWithTheBrokerHeld());
        if (c.end == Ending::Exit) {
            ASSERT_NO_FATAL_FAILURE(exitWhileItWaits());
            settle(TradeDataEngine::kReplyTimeout + 0.5);
            ASSERT_EQ((std::vector<std::string> { unknown }), alertMessages());
            return;
        }
        if (c.end == Ending::Restart) {
            // The broker restarts before it answers: its connection ends unanswered.
            ASSERT_TRUE(servers.restartTrade());
            servers.resume();
            ASSERT_TRUE(runUntil([&] { return alertMessages() == std::vector<std::string> { unknown }; }, 60));
            ASSERT_NO_FATAL_FAILURE(heartbeatFindsTheSessionGone());
            return;
        }
        settle(TradeDataEngine::kReplyTimeout + 0.5);
        ASSERT_EQ((std::vector<std::string> { unknown }), alertMessages());
        break;
    }
    switch (c.end) {
    case Ending::Heartbeat:
        ASSERT_NO_FATAL_FAILURE(heartbeatFindsTheSessionGone());
        break;
    case Ending::TimeOut:
        settle(60);
        break;
    case Ending::Asleep:
        base::RunLoop::main().passAsleep(12 * 60);
        break;
    case Ending::Exit:
    case Ending::Restart:
        FAIL() << "a road of its own above";
    }
    ASSERT_FALSE(hasTradeSession());
    settle();
}

TEST_P(InstructionNotices, ToldOnceReadBeforeItGoesAndClosedWhereTheEndLeftTheUser)
{
    const NoticeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(road());
    ASSERT_FALSE(hasTradeSession());
    const std::string unknown = TradeDataEngine::unknownOutcomeText(function());
    std::vector<std::string> shown;
    if (endNotice())
        shown.push_back(endNotice());
    shown.push_back(c.outcome == Outcome::Late ? unknown : told());
    EXPECT_TRUE(showsOnly(shown)) << "the instruction's notice in front, the end's behind it: "
                                  << testing::PrintToString(alertMessages());
    settle(WTViewControllerMgr::kTimeOutShown + 1);
    EXPECT_TRUE(showsOnly(shown)) << "nothing closed unread: " << testing::PrintToString(alertMessages());
    EXPECT_EQ("M0", stack());
    if (c.outcome == Outcome::Late) {
        // The broker answers at last: its result takes the unknown outcome's place.
        servers.resume();
        shown.back() = told();
        EXPECT_TRUE(runUntil([&] { return showsOnly(shown); }, 60))
            << "the late result in the unknown outcome's place: " << testing::PrintToString(alertMessages());
    }

    ASSERT_FALSE(host.alerts().empty());
    ASSERT_TRUE(pressAlertButton(host.alerts().back().buttons.front()));
    settle(0.5);
    EXPECT_EQ("M0", stack()) << "closed after the end, it leads to no screen of the ended session";
    if (endNotice()) {
        EXPECT_EQ((std::vector<std::string> { endNotice() }), alertMessages());
        settle(WTViewControllerMgr::kTimeOutShown);
    }
    EXPECT_TRUE(alertMessages().empty()) << testing::PrintToString(alertMessages());
    settle(TradeDataEngine::kReplyTimeout + 1);
    EXPECT_TRUE(alertMessages().empty()) << "told once: " << testing::PrintToString(alertMessages());
    EXPECT_EQ("M0", stack());
}

using I = Instruction;
using O = Outcome;
using E = Ending;

// Each kind meets each outcome it can come to, and each outcome each end that can follow it.
INSTANTIATE_TEST_SUITE_P(
    Instructions, InstructionNotices,
    testing::Values(NoticeCase { I::Order, O::Success, E::Restart }, NoticeCase { I::Order, O::Success, E::TimeOut },
                    NoticeCase { I::Cancel, O::Success, E::Heartbeat }, NoticeCase { I::Purchase, O::Success, E::Exit },
                    NoticeCase { I::Transfer, O::Success, E::Asleep },
                    NoticeCase { I::Order, O::Refusal, E::Heartbeat }, NoticeCase { I::Purchase, O::Refusal, E::TimeOut },
                    NoticeCase { I::Transfer, O::Refusal, E::Restart },
                    NoticeCase { I::Cancel, O::NotSent, E::TimeOut }, NoticeCase { I::Transfer, O::NotSent, E::Heartbeat },
                    NoticeCase { I::Purchase, O::NotSent, E::Asleep },
                    NoticeCase { I::Order, O::NotSubmitted, E::Asleep }, NoticeCase { I::Cancel, O::NotSubmitted, E::Exit },
                    NoticeCase { I::Transfer, O::NotSubmitted, E::Restart },
                    NoticeCase { I::Purchase, O::Unknown, E::Heartbeat }, NoticeCase { I::Cancel, O::Unknown, E::Restart },
                    NoticeCase { I::Transfer, O::Unknown, E::TimeOut }, NoticeCase { I::Order, O::Unknown, E::Exit },
                    NoticeCase { I::Order, O::Late, E::TimeOut }, NoticeCase { I::Purchase, O::Late, E::TimeOut },
                    NoticeCase { I::Transfer, O::Late, E::Exit }, NoticeCase { I::Cancel, O::Late, E::Asleep },
                    NoticeCase { I::Purchase, O::Late, E::Asleep }),
    [](const testing::TestParamInfo<NoticeCase>& info) { return nameOf(info.param); });

} // namespace
