/*
 * Drives the mobile-number login from the trade entry to the account list and checks what is sent,
 * shown and stored on the way. A full login passes through the key exchange, then request 13008
 * for the bound accounts, then 12010. Some tests let the servers answer; others write a result
 * into the shared trade engine and fire its observers, which gives exact control over order and
 * timing. The strings from stack() tell which screen is open: "M0 T6" is the login, "M0 T11" the
 * account list and "M0" the root alone.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/MobileScreens/MobileScreenFixture.h"

#include "ShellActions.h"
#include "Trade/View/MobileLogin.h"
#include "UI/Button.h"
#include "UI/TextField.h"

namespace {

class Login : public MobileScreens {
protected:
    // The controller comes from the manager by its screen number, so it can be fetched whether or
    // not it is showing. The cast gives nullptr if it is of another class.
    MobileLogin* screen() { return dynamic_cast<MobileLogin*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kMobileLogin)); }
    // The trade entry of a market screen with a number but no communication password.
    MobileLogin* enter()
    {
        account().password.clear();
        shell::enterTrade();
        settle();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a pointer.
        EXPECT_EQ("M0 T6", stack());
        return screen();
    }
    // A key-exchange result as the engine announces it.
    void keyExchange(int judgekey, int dType)
    {
        // The event itself carries only 0 and nullptr, so the result travels in the engine's
        // fields, which must all be set before fireD.
        TradeDataEngine& engine = TradeDataEngine::Instance();
        engine.Judgekey = judgekey;
        engine.DType = dType;
        engine.Str21009 = "服务器拒绝";
        engine.observer.fireD(0, nullptr);
        settle();
    }
    // The result is nullptr when the view found under that text is not itself a button.
    ui::Button* button(const char* title) { return dynamic_cast<ui::Button*>(host.findViewWithText(title)); }
};

TEST_F(Login, TheTradeEntryLogsInWithTheCommunicationPasswordAndOpensTheAccountList)
{
    MobileLogin* login = enter();
    ASSERT_NE(nullptr, login);
    EXPECT_EQ("中国云岫证券", login->title());
    EXPECT_EQ("13800138000", login->numberField()->text());
    EXPECT_TRUE(login->passwordField()->isSecureTextEntry());
    typeInto(login->passwordField(), "123456");
    pressAtOnce(button("验证"));
    // Read directly after the press, before the servers are given time to reply: the progress
    // message comes from the press alone.
    EXPECT_EQ(std::vector<std::string> { "  正在验证，请稍后......" }, alertMessages());
    // The waits follow the order of the login: the bound accounts are asked for once the key
    // exchange has agreed, and 12010 comes last.
    ASSERT_TRUE(runUntilReplied(kKeyExchange));
    ASSERT_TRUE(runUntilReplied(13008));
    EXPECT_EQ("10", valueOf(lastSent("13008"), 1205));
    EXPECT_EQ("-1", valueOf(lastSent("13008"), 32003));
    ASSERT_TRUE(runUntilReplied(12010));
    settle(0.3);
    EXPECT_EQ("M0 T11", stack());
    // Nothing closed the progress alert here, so the login must have taken it down by itself.
    EXPECT_TRUE(alertMessages().empty());
    // enter() emptied this field, so the value was stored by the login.
    EXPECT_EQ("123456", account().password);
}

TEST_F(Login, AWrongPasswordIsToldOnceAndForgotten)
{
    // Called for its effect alone: with this instance present beside the login screen, the wrong
    // password must still be told once.
    HasMobileLogin::Instance();
    MobileLogin* login = enter();
    login->passwordField()->setText("000000");
    pressAtOnce(button("验证"));
    ASSERT_TRUE(runUntilReplied(kKeyExchange));
    // Comparing the whole list shows two things: the progress alert is gone, and the refusal
    // appears a single time.
    EXPECT_EQ(std::vector<std::string> { MobileLogin::kWrongPassword }, alertMessages());
    EXPECT_EQ("", account().password);
    // A refused key exchange must stop the login before the accounts are asked for.
    EXPECT_EQ(0u, sentCount("13008"));
}

TEST_F(Login, MissingOrShortInputSendsNothing)
{
    // A null alert marks input that is accepted, so the progress message is expected and the key
    // exchange is run to its reply. The third number has 10 digits, one short; the letters in the
    // last row make 11 characters and pass.
    const struct {
        const char* number;
        const char* password;
        const char* alert;
    } cases[] = {
        { "", "123456", MobileLogin::kBothNeeded },
        { "13800138000", "", MobileLogin::kBothNeeded },
        { "1380013800", "123456", "  手机号码须为11位。" },
        // The filter lets letters in; the length is all that is checked.
        { "abcdefghijk", "1", nullptr },
    };
    MobileLogin* login = enter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        login->numberField()->setText(c.number);
        login->passwordField()->setText(c.password);
        // Emptied each round, so that a reply from an earlier round cannot end this round's wait.
        replies.functions.clear();
        pressAtOnce(button("验证"));
        EXPECT_EQ(std::vector<std::string> { c.alert ? c.alert : "  正在验证，请稍后......" }, alertMessages());
        if (!c.alert) {
            ASSERT_TRUE(runUntilReplied(kKeyExchange));
        }
        closeAlerts();
    }
}

TEST_F(Login, KeyExchangeResultsCountOnlyOnShowAndForItsOwnExchange)
{
    // Just the first row asks for accounts: the key agreed (1), DType is 0 and the screen is
    // showing. With DType 1 or 2, or with the screen hidden, an agreed key does nothing here.
    // Judgekey 0 is told as a wrong password, and 2 shows the server's own text followed by two
    // fixed lines.
    const struct {
        int judgekey;
        int dType;
        bool shown;
        const char* alert; // nullptr for none
        bool asksAccounts;
    } cases[] = {
        { 1, 0, true, nullptr, true },
        { 1, 2, true, nullptr, false },
        { 1, 1, true, nullptr, false },
        { 1, 0, false, nullptr, false },
        { 0, 0, false, nullptr, false },
        { 0, 0, true, MobileLogin::kWrongPassword, false },
        { 2, 0, true, "服务器拒绝\n连接失败！\n 请您清除委托数据重新验证! ", false },
    };
    HasMobileLogin::Instance();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Fetched once and used in each round, even after the screen was popped, so the test relies on
    // the manager keeping the controller alive.
    MobileLogin* login = enter();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.judgekey) + "/" + std::to_string(c.dType) + (c.shown ? " shown" : " hidden"));
        if (c.shown) {
            open(wtscreens::kMobileLogin);
        } else {
            app.NavController()->popToRootViewControllerAnimated(false);
            settle();
        }
        ASSERT_EQ(c.shown ? "M0 T6" : "M0", stack());
        // Fields and account are filled again each round, because a refusal in an earlier round
        // may have emptied them.
        login->numberField()->setText("13800138000");
        login->passwordField()->setText("123456");
        account().password = "123456";
        // -7 is a marker: if it has become 0 after the event, the screen has made its request for
        // the accounts.
        engine.AccoMsgType = -7;
        keyExchange(c.judgekey, c.dType);
        EXPECT_EQ(c.asksAccounts, engine.AccoMsgType == 0);
        if (c.alert) {
            EXPECT_EQ(std::vector<std::string> { c.alert }, alertMessages());
        } else {
            EXPECT_TRUE(alertMessages().empty());
        }
        closeAlerts();
        // Drops the request an accepted row has queued, so it cannot reach the next round.
        engine.clearRequestQueue(true);
    }
}

// The bound accounts open the account list only as the answer to this screen's own request, once,
// while it is awaited: not before any "验证", not after one whose input was refused, not for
// another screen's tag, not once the engine gave the request up at its time-out (a lost reply)
// or the user left, and not a second time.
TEST_F(Login, BoundAccountsHandOverOnlyAsTheAnswerStillAwaited)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    MobileLogin* login = enter();
    // Tag 0 is the one this screen's own request sets, so the first event is turned away only
    // because nothing was asked yet.
    engine.AccoMsgType = 0;
    engine.observer.fireC(13009, nullptr);
    login->numberField()->setText("");
    pressAtOnce(button("验证"));
    closeAlerts();
    engine.observer.fireC(13009, nullptr);
    // The third event carries another tag. The checks after it cover all three events at once: no
    // command may be pending and the login must still be on top.
    engine.AccoMsgType = 3;
    engine.observer.fireC(13009, nullptr);
    settle();
    EXPECT_EQ(0u, WTViewControllerMgr::Instance().pendingCommands());
    EXPECT_EQ("M0 T6", stack());

    // A whole login first: the key the later requests go under.
    typeInto(login->numberField(), "13800138000");
    typeInto(login->passwordField(), "123456");
    pressAtOnce(button("验证"));
    ASSERT_TRUE(runUntilReplied(12010));
    settle(0.3);
    ASSERT_EQ("M0 T11", stack());
    // The same event again after the handover: the awaited answer has been used up, so no second
    // command may be queued.
    engine.AccoMsgType = 0;
    engine.observer.fireC(13009, nullptr);
    EXPECT_EQ(0u, WTViewControllerMgr::Instance().pendingCommands()) << "handed over once";

    enum class End { TimeOut, Left };
    const struct {
        const char* name;
        End end;
        const char* stack; // once the late reply was read
    } cases[] = {
        { "time-out", End::TimeOut, "M0 T6" },
        { "left", End::Left, "M0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(wtscreens::kMobileLogin);
        ASSERT_EQ("M0 T6", stack());
        login->passwordField()->setText("123456");
        // Paused before the request is made, so it can go out while its answer is held back until
        // resume().
        servers.pause();
        replies.functions.clear();
        // The key exchange agreed: the bound accounts are asked for from a server that answers late.
        keyExchange(1, 0);
        const std::vector<int> awaited = engine.awaitedReplies();
        ASSERT_NE(awaited.end(), std::find(awaited.begin(), awaited.end(), 13008)) << "asked";
        // The request must have left the queue before the round goes on; otherwise there would be
        // no late reply to test.
        ASSERT_TRUE(runUntil([] { return WT_getAskNum() == 0; }, 60));
        if (c.end == End::TimeOut) {
            // One second beyond the engine's own limit, so the request has surely been given up
            // when the list is checked.
            settle(TradeDataEngine::kReplyTimeout + 1);
            EXPECT_TRUE(engine.awaitedReplies().empty()) << "given up";
        } else {
            app.NavController()->popToRootViewControllerAnimated(false);
            settle();
        }
        servers.resume();
        // The accounts themselves, late: not a failure.
        ASSERT_TRUE(runUntil([&] { return std::ranges::count(replies.functions, 13009) == 1; }));
        settle(0.3);
        // The late accounts were read, yet the stack is as the round left it: the login after a
        // time-out, the root after leaving, and in neither case the account list.
        EXPECT_EQ(c.stack, stack());
        closeAlerts();
    }
}

TEST_F(Login, AskingForThePasswordKeepsTheNumberThatWasSent)
{
    MobileLogin* login = enter();
    login->numberField()->setText("13900139000");
    pressAtOnce(button("获取通信密码"));
    // Edited before the reply.
    login->numberField()->setText("13311112222");
    ASSERT_TRUE(runUntilReplied(13028));
    EXPECT_EQ("8=QEL1.0|21004=13028|2002=13900139000|", lastSent("13028"));
    // The last four digits in the message are those of the number sent, not of the one typed into
    // the field afterwards.
    EXPECT_EQ(std::vector<std::string> { "通信密码已通过短信发送至尾号9000的手机，请注意查收。" }, alertMessages());
    EXPECT_EQ("13900139000", account().mobile);
    closeAlerts();

    replies.functions.clear();
    // The field still holds the edited number, so this second request is for that one. It is
    // refused, and the account must keep the first.
    pressAtOnce(button("获取通信密码"));
    ASSERT_TRUE(runUntilReplied(13028));
    EXPECT_EQ(std::vector<std::string> { "该手机号码尚未在本券商登记" }, alertMessages());
    EXPECT_EQ("13900139000", account().mobile);
}

TEST_F(Login, Render)
{
    MobileLogin* login = enter();
    login->passwordField()->setText("123456");
    settle();
    ASSERT_TRUE(host.renderPNG(renderPath("trade6_mobile_login.png"), 2));
    // The frames meet without a gap: the field starts at 80 and is 140 wide, so the button beside
    // it starts at 220 and ends at 320.
    EXPECT_EQ(gfx::Rect(80, 45, 140, 40), login->passwordField()->frame());
    EXPECT_EQ(gfx::Rect(220, 45, 100, 40), button("获取通信密码")->frame());
    EXPECT_EQ(gfx::Rect(0, 90, 320, 45), button("验证")->frame());
    // The password must not be found as readable text in any view, although the field holds it.
    EXPECT_EQ(nullptr, host.findViewWithText("123456"));
}

} // namespace
