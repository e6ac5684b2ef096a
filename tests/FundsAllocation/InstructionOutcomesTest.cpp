#include "Market/CustomClasses/TradeScreens.h"
#include "tests/FundsAllocation/FundsScreensFixture.h"

#include <functional>

namespace {

// Every screen that sends an instruction whose outcome can be left unknown, with what the user
// does to send one and how its answer shows.
class InstructionOutcomes : public FundsScreens {
protected:
    struct Instruction {
        const char* name;
        int screen;
        std::function<void(InstructionOutcomes&)> send; // on the opened screen, up to its last "确定"
        int request;
        const char* waiting; // the screen's waiting alert, nullptr when it shows none
        std::string accepted; // the success reply's fields
        std::string acceptedShown;
        std::string refusedTitle;
    };

    // Sends the instruction; with `sent`, the stand-in socket takes it, as a connection would.
    void sendOn(const Instruction& instruction, bool sent = true)
    {
        registry->switchCurView(instruction.screen);
        settle(0.01);
        instruction.send(*this);
        ASSERT_NE(std::string::npos, pending().find("21004=" + std::to_string(instruction.request) + "|")) << pending();
        if (sent)
            engine().takeQueueAsSent();
        if (instruction.waiting) {
            ASSERT_EQ(1u, host.alerts().size());
            EXPECT_EQ(instruction.waiting, host.alerts().back().message);
        } else {
            EXPECT_TRUE(host.alerts().empty());
        }
    }
    FundForm* shownForm(int screen) { return dynamic_cast<FundForm*>(registry->view_array()[size_t(screen)]); }
    void confirmRow(int screen)
    {
        tapRow(dynamic_cast<TradeQueryTable*>(registry->view_array()[size_t(screen)]), 0);
        host.pressAlertButton("确定");
        settle(0.01);
    }
    void confirmForm(int screen)
    {
        host.tap(shownForm(screen)->submitButton());
        settle(0.01);
        ASSERT_EQ(1u, host.alerts().size());
        host.pressAlertButton("确定");
        settle(0.01);
    }
    void backToHome()
    {
        closeAlerts();
        while (navigation.viewControllers().size() > 1)
            leave();
    }
    // The alerts as the user sees them, the top one last.
    std::vector<std::string> shownAlerts()
    {
        std::vector<std::string> shown;
        for (const auto& alert : host.alerts())
            shown.push_back(alert.title + " / " + alert.message);
        return shown;
    }

    static const std::vector<Instruction>& instructions()
    {
        static const std::string bankList = "21000=1|21002=0|1186=01|1187=青禾银行|1303=0|1339=0|1340=0|1028=0|21003=|21001=|";
        static const std::vector<Instruction> all = {
            { "stock cancel", wtscreens::kCancelTable,
              [](InstructionOutcomes& t) {
                  t.reply(11133, "1289=1|21000=1|21002=0|1037=股票1|1036=600001|1026=1|1042=C1|1019=A001|1003=1|21003=|");
                  t.confirmRow(wtscreens::kCancelTable);
              },
              11114, "  撤单请求提交中，请稍候......", "21000=1|21002=0|1208=撤单成功|21003=|", "信息 / 撤单成功", "提示信息" },
            { "fund cancel", wtscreens::kFundCancelTable,
              [](InstructionOutcomes& t) {
                  t.reply(11909, "1289=1|21000=1|21002=0|1091=澜屿成长|1043=已报|1111=0.00|1093=5000.00|1027=申购|1038=10:31:00|"
                                 "1042=F100|1090=160001|21003=|");
                  t.confirmRow(wtscreens::kFundCancelTable);
              },
              11902, "  撤单请求提交中，请稍后......", "21000=1|21002=0|1208=撤单成功|21003=|", "基金信息 / 撤单成功", "基金信息" },
            { "fund purchase", wtscreens::kFundEntrustSG,
              [](InstructionOutcomes& t) {
                  FundForm* form = t.shownForm(wtscreens::kFundEntrustSG);
                  t.type(form->field(0), "110011");
                  t.reply(11917, "1289=1|21000=1|21002=0|1091=易方达中小盘|1094=1.000|1123=正常|21003=|");
                  t.reply(11105, "21000=0|21001=|");
                  t.type(form->field(1), "3000");
                  t.confirmForm(wtscreens::kFundEntrustSG);
              },
              11900, "  委托请求提交中，请稍后......", "21000=1|21002=0|1042=100003|21003=|",
              "提示信息 /   委托请求提交成功。合同号为：100003", "提示信息" },
            { "bank to securities", wtscreens::kTransferB2T,
              [](InstructionOutcomes& t) {
                  t.reply(11131, bankList);
                  t.type(t.shownForm(wtscreens::kTransferB2T)->field(2), "1000");
                  t.confirmForm(wtscreens::kTransferB2T);
              },
              11122, nullptr, "21000=1|21002=0|1208=转账成功，流水号T100004|21003=|",
              "提示信息 / 转账成功，流水号T100004", "提示信息" },
            { "securities to bank", wtscreens::kTransferT2B,
              [](InstructionOutcomes& t) {
                  t.reply(11131, bankList);
                  t.type(t.shownForm(wtscreens::kTransferT2B)->field(2), "1000");
                  t.confirmForm(wtscreens::kTransferT2B);
              },
              11122, nullptr, "21000=1|21002=0|1208=转账成功，流水号T100005|21003=|",
              "提示信息 / 转账成功，流水号T100005", "提示信息" },
            { "allocation", wtscreens::kFundsFlitting,
              [](InstructionOutcomes& t) {
                  t.reply(12093, accounts({ { "A1", "0", "100.00", "甲" }, { "B2", "0", "5.5", "乙" } }));
                  t.type(t.shownForm(wtscreens::kFundsFlitting)->field(4), "1.00");
                  t.confirmForm(wtscreens::kFundsFlitting);
              },
              12094, nullptr, "21000=1|21002=0|1208=资金调拨成功|21003=|21001=|", "提示信息 / 资金调拨成功", "提示信息" },
            { "collection", wtscreens::kFundsCollecting,
              [](InstructionOutcomes& t) {
                  t.reply(12093, accounts({ { "A1", "0", "100.00", "甲" }, { "B2", "0", "5.5", "乙" } }));
                  t.confirmForm(wtscreens::kFundsCollecting);
              },
              12100, nullptr, "21000=1|21002=0|1208=资金归集成功|21003=|21001=|", "提示信息 / 资金归集成功", "提示信息" },
        };
        return all;
    }
};

// No reply within the time-out: the notice that the outcome is unknown is the last word, alone
// (the waiting alert has gone). The answer that comes later, success or refusal, replaces it,
// whether the user stayed on the screen or left it before or after the notice.
TEST_F(InstructionOutcomes, ALateAnswerReplacesTheUnknownOutcomeNotice)
{
    enum class Leave { Never, BeforeTheNotice, AfterTheNotice };
    for (const Instruction& instruction : instructions()) {
        for (bool succeeds : { true, false }) {
            for (Leave leaving : { Leave::Never, Leave::BeforeTheNotice, Leave::AfterTheNotice }) {
                SCOPED_TRACE(std::string(instruction.name) + (succeeds ? ", accepted" : ", refused") + ", leaving " +
                             std::to_string(int(leaving)));
                ASSERT_NO_FATAL_FAILURE(sendOn(instruction));
                const std::string unknown = TradeDataEngine::unknownOutcomeText(instruction.request);
                if (leaving == Leave::BeforeTheNotice && instruction.waiting == nullptr)
                    leave();
                settle(TradeDataEngine::kReplyTimeout);
                EXPECT_EQ((std::vector<std::string> { instruction.refusedTitle + " / " + unknown }), shownAlerts());
                if (leaving == Leave::AfterTheNotice)
                    while (navigation.viewControllers().size() > 1)
                        leave();
                const std::string where = stack();
                if (succeeds) {
                    reply(instruction.request + 1, instruction.accepted);
                    EXPECT_EQ((std::vector<std::string> { instruction.acceptedShown }), shownAlerts());
                } else {
                    reply(instruction.request, "21008=-1|21009=已被柜台拒绝|");
                    EXPECT_EQ((std::vector<std::string> { instruction.refusedTitle + " / 已被柜台拒绝" }), shownAlerts());
                }
                EXPECT_EQ(where, stack()) << "told over the screen the user is on";
                closeAlerts();
                // A list reads its page again after the answer; that read is no concern here.
                engine().clearRequestQueue();
                engine().forgetAwaitedReplies();
                settle(TradeDataEngine::kReplyTimeout + 1);
                EXPECT_TRUE(host.alerts().empty()) << "told once";
                backToHome();
            }
        }
    }
}

// No connection carried the instruction in its 30 s: the user hears it was not sent, alone, once,
// over the screen they are on; nothing awaits its answer.
TEST_F(InstructionOutcomes, AnInstructionThatNeverLeftIsToldNotSent)
{
    for (const Instruction& instruction : instructions()) {
        SCOPED_TRACE(instruction.name);
        ASSERT_NO_FATAL_FAILURE(sendOn(instruction, false));
        const std::string where = stack();
        settle(TradeDataEngine::kReplyTimeout);
        EXPECT_EQ((std::vector<std::string> { instruction.refusedTitle + " / " + TradeDataEngine::notSentText(instruction.request) }),
                  shownAlerts());
        EXPECT_EQ(where, stack());
        EXPECT_TRUE(engine().awaitedReplies().empty());
        EXPECT_EQ(std::string::npos, pending().find("21004=" + std::to_string(instruction.request) + "|"));
        closeAlerts();
        engine().clearRequestQueue();
        settle(TradeDataEngine::kReplyTimeout + 1);
        EXPECT_TRUE(host.alerts().empty()) << "told once";
        backToHome();
    }
}

// A reply names only its function, so a second transfer never goes out on the connection that
// owes the first one's reply: that connection ends first, and the first stays unknown, as told.
// The answer that comes is the second's: its notice gives way to it; a refusal after it answers
// nothing awaited and is shown as it came.
TEST_F(InstructionOutcomes, AnAnswerAfterASecondInstructionOfItsFunctionIsTheSecondOnes)
{
    const Instruction& transfer = instructions()[3];
    const std::string unknown = std::string(wt::kInfoTitle) + " / " + TradeDataEngine::unknownOutcomeText(11122);
    ASSERT_NO_FATAL_FAILURE(sendOn(transfer));
    settle(TradeDataEngine::kReplyTimeout);
    backToHome();
    ASSERT_NO_FATAL_FAILURE(sendOn(transfer));
    settle(TradeDataEngine::kReplyTimeout);
    while (navigation.viewControllers().size() > 1)
        leave();
    ASSERT_EQ((std::vector<std::string> { unknown }), shownAlerts());

    reply(11123, "21000=1|21002=0|1208=转账成功，流水号T1|21003=|");
    EXPECT_EQ((std::vector<std::string> { "提示信息 / 转账成功，流水号T1" }), shownAlerts());
    reply(11122, "21008=-1|21009=余额不足|");
    EXPECT_EQ((std::vector<std::string> { "提示信息 / 转账成功，流水号T1", "提示信息 / 余额不足" }), shownAlerts());
}

} // namespace
