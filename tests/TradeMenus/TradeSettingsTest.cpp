#include "Market/CustomClasses/TradeScreens.h"
#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Core/RunLoop.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/View/PasswordForms.h"
#include "Trade/View/ProtectorForm.h"
#include "UI/ActionSheet.h"
#include "UI/Button.h"
#include "UI/Keyboard.h"
#include "UI/KeyboardView.h"
#include "UI/NavigationController.h"
#include "UI/PickerView.h"
#include "tests/Support/Patience.h"

#include <cstring>

namespace {

class TradeSettings : public TradeLoginRoad {
protected:
    void TearDown() override
    {
        std::strcpy(PROTECTOR.row, "9");
        std::strcpy(PROTECTOR.minutes, "15");
        TradeLoginRoad::TearDown();
    }
    template <class Screen>
    Screen* open(int screen)
    {
        return dynamic_cast<Screen*>(openOverMenu(screen));
    }
    // The keys up cover "修改" but for a strip: their return puts them away, and a finger then
    // finds the button where it shows, at its middle.
    void tapChange()
    {
        ui::View* change = host.findViewWithText("修改");
        ASSERT_NE(nullptr, change);
        const gfx::Rect shown = change->convertRectTo(change->bounds(), nullptr);
        ASSERT_TRUE(ui::Keyboard::Instance().isVisible());
        EXPECT_TRUE(ui::Keyboard::Instance().frame().contains({ shown.midX(), shown.midY() })) << "covered while up";
        ui::KeyboardView* keys = ui::Keyboard::Instance().view();
        ASSERT_NE(nullptr, keys);
        ui::Button* done = keys->keyWithTitle(ui::KeyboardView::kReturnTitle);
        ASSERT_NE(nullptr, done) << "the password keys can be put away";
        host.tap(done);
        settle();
        ASSERT_FALSE(ui::Keyboard::Instance().isVisible());
        host.tap(gfx::Point { shown.midX(), shown.midY() });
        settle();
    }
    // The back office's count of the commands it received, heartbeats aside.
    size_t commandsSent() const
    {
        size_t n = 0;
        for (const std::string& text : requestTexts())
            n += !text.starts_with("8=CTRL1.0|");
        return n;
    }
    std::vector<std::string> savedChoice()
    {
        const std::string path = fnd::Paths::documentPath(DataEngine::Instance().QSSX + "protectortime.qel");
        fnd::plist::Value saved = fnd::plist::readFile(path);
        std::vector<std::string> out;
        for (size_t i = 0; i < saved.size(); ++i)
            out.push_back(saved.at(i).toString());
        return out;
    }
};

TEST_F(TradeSettings, TimeOutShowsTheChoiceInForce)
{
    const struct {
        const char* row;
        const char* minutes;
        const char* shown;
        int wheel;
    } cases[] = {
        { "9", "15", "15分钟", 9 },
        // The settings' clearing writes row 12 with 15 minutes: the minutes rule.
        { "12", "15", "15分钟", 9 },
        { "", "8", "8分钟", 7 },
        { "3", "0", "不保护", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        std::strcpy(PROTECTOR.row, c.row);
        std::strcpy(PROTECTOR.minutes, c.minutes);
        auto* form = open<ProtectorForm>(wtscreens::kProtectorForm);
        ASSERT_NE(nullptr, form);
        EXPECT_EQ("超时保护", form->title());
        EXPECT_EQ(c.shown, form->choiceField()->text());
        ASSERT_TRUE(tapRow("选择"));
        ASSERT_NE(nullptr, sheetPicker());
        EXPECT_EQ(c.wheel, sheetPicker()->selectedRowInComponent(0));
        EXPECT_EQ(13, sheetPicker()->numberOfRowsInComponent(0));
        if (c.wheel == 7) {
            EXPECT_TRUE(host.renderPNG(renderPath("trade-timeout-sheet@2x.png"), 2));
        }
        // Confirmed without turning: the choice in force, written back whole.
        ASSERT_TRUE(host.pressActionSheetButton("确定"));
        settle();
        EXPECT_EQ(std::to_string(c.wheel), std::string(PROTECTOR.row));
        EXPECT_STREQ(c.minutes, PROTECTOR.minutes);
    }
}

// Chosen and confirmed, then no touch: the session ends at its minutes counted from "确定", not
// from the login before it nor from a next command, and heartbeats go on every 90 s meanwhile,
// counted on the back office's wire. "不保护" then keeps an idle session.
TEST_F(TradeSettings, ChosenMinutesEndAnIdleSessionAndNoProtectionKeepsIt)
{
    logIn();
    const int beats = servers.tradeService().heartbeats();
    auto heartbeats = [&](int n) { return runUntil([&] { return servers.tradeService().heartbeats() >= beats + n; }); };
    settle(40);  // idle since the login
    auto* form = open<ProtectorForm>(wtscreens::kProtectorForm);
    ASSERT_NE(nullptr, form);
    choose(-6);  // from 15 minutes (row 9) to 3 minutes
    EXPECT_EQ("3分钟", form->choiceField()->text());
    EXPECT_STREQ("3", PROTECTOR.row);
    EXPECT_STREQ("3", PROTECTOR.minutes);
    EXPECT_TRUE(host.renderPNG(renderPath("trade-timeout-form@2x.png"), 2));
    ASSERT_TRUE(tapRow("确定"));
    EXPECT_EQ((std::vector<std::string> { "3", "3" }), savedChoice());
    settle(0.4);
    EXPECT_EQ("M0 T0", stack());

    replies.functions.clear();
    const size_t sent = commandsSent();
    settle(50);  // 90 s after the login
    ASSERT_TRUE(heartbeats(1));
    settle(90);
    ASSERT_TRUE(heartbeats(2));
    settle(39);  // 3 minutes after the login: the count started again at "确定"
    EXPECT_TRUE(hasTradeSession());
    EXPECT_TRUE(alertMessages().empty());
    settle(1.5);
    EXPECT_FALSE(hasTradeSession());
    EXPECT_EQ(std::vector<std::string> { "  超时保护，已自动退出委托。" }, alertMessages());
    settle(2);
    EXPECT_EQ("M0", stack());
    EXPECT_EQ(sent, commandsSent()) << "no command was sent meanwhile";
    EXPECT_EQ(beats + 2, servers.tradeService().heartbeats());

    std::strcpy(PROTECTOR.row, "1");
    std::strcpy(PROTECTOR.minutes, "1");
    logIn();
    open<ProtectorForm>(wtscreens::kProtectorForm);
    choose(-1);  // "不保护"
    EXPECT_STREQ("0", PROTECTOR.minutes);
    ASSERT_TRUE(tapRow("确定"));
    EXPECT_EQ((std::vector<std::string> { "0", "0" }), savedChoice());
    settle(65);
    EXPECT_TRUE(hasTradeSession());
    EXPECT_TRUE(alertMessages().empty());
}

// "1分钟" chosen and confirmed, then the process stopped for 2 minutes (a closed lid): the
// minute counts while asleep, so the session ends as it wakes, with the time-out notice, and the
// heartbeat that fell due while it slept never reaches the back office.
TEST_F(TradeSettings, TheChosenMinuteHoldsAcrossASleep)
{
    logIn();
    auto* form = open<ProtectorForm>(wtscreens::kProtectorForm);
    ASSERT_NE(nullptr, form);
    choose(-8);  // from 15 minutes (row 9) to 1 minute
    EXPECT_EQ("1分钟", form->choiceField()->text());
    ASSERT_TRUE(tapRow("确定"));
    settle(0.4);
    EXPECT_EQ("M0 T0", stack());
    const int beats = servers.tradeService().heartbeats();
    const size_t logins = sentCount("11100");

    base::RunLoop::main().passAsleep(120);
    EXPECT_FALSE(hasTradeSession());
    settle();
    EXPECT_EQ(std::vector<std::string> { "  超时保护，已自动退出委托。" }, alertMessages());
    settle(2);
    EXPECT_EQ("M0", stack());
    logIn();
    EXPECT_EQ(logins + 1, sentCount("11100"));
    EXPECT_EQ(beats, servers.tradeService().heartbeats()) << "what went out before the login is read before it";
}

TEST_F(TradeSettings, PasswordChecksComeInTheirOrderAndNothingIsSent)
{
    logIn();
    const std::string longer(20, '7');
    const struct {
        std::string old, next, again;
        const char* trade;  // screen 52
        const char* funds;  // screen 70
    } cases[] = {
        { "", "222333", "222333", PasswordForm::kNoOld, PasswordForm::kNoOld },
        { "111111", "", "222333", PasswordForm::kNoNew, PasswordForm::kNoNew },
        { "111111", "222333", "", PasswordForm::kNoConfirmation, PasswordForm::kNoConfirmation },
        // Only the trade password's form knows the old one.
        { "999999", "222333", "222334", PasswordForm::kWrongOld, PasswordForm::kMismatch },
        { "111111", "222333", "222334", PasswordForm::kMismatch, PasswordForm::kMismatch },
        { "111111", "222333", "222333.", PasswordForm::kMismatch, PasswordForm::kMismatch },
        // A password longer than its request field is refused, never cut.
        { "111111", longer, longer, wt::kTooLong, wt::kTooLong },
        { longer, "222333", "222333", PasswordForm::kWrongOld, wt::kTooLong },
    };
    for (int screen : { wtscreens::kAccountPass, wtscreens::kFundsPass }) {
        auto* form = open<PasswordForm>(screen);
        ASSERT_NE(nullptr, form);
        EXPECT_EQ("10****01", form->field(0)->text());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(screen) + " " + c.old + "/" + c.next + "/" + c.again);
            form->field(1)->setText(c.old);
            form->field(2)->setText(c.next);
            form->field(3)->setText(c.again);
            ASSERT_TRUE(tapRow("修改"));
            EXPECT_EQ(std::vector<std::string> { screen == wtscreens::kAccountPass ? c.trade : c.funds }, alertMessages());
            closeAlerts();
        }
    }
    EXPECT_EQ(0u, sentCountSettled("11106", 1, 0.3));
    EXPECT_EQ(0u, sentCount("11108"));
}

TEST_F(TradeSettings, FundsPasswordChangeLandsOnThePasswordMenu)
{
    logIn();
    auto* form = open<PasswordForm>(wtscreens::kFundsPass);
    ASSERT_NE(nullptr, form);
    EXPECT_EQ("修改资金密码", form->title());
    type(form->field(1), "000000");
    type(form->field(2), "654321");
    type(form->field(3), "654321");
    for (ui::TextField* secret : { form->field(1), form->field(2), form->field(3) })
        EXPECT_EQ(std::string::npos, secret->displayedText().find('6'));
    EXPECT_TRUE(host.renderPNG(renderPath("trade-funds-password@2x.png"), 2));
    replies.functions.clear();
    tapChange();
    ASSERT_TRUE(runUntilReplied(11108));
    EXPECT_EQ(std::vector<std::string> { "原资金密码错误" }, alertMessages());
    closeAlerts();
    EXPECT_EQ("654321", form->field(2)->text());

    form->field(1)->setText("123123");
    replies.functions.clear();
    ASSERT_TRUE(tapRow("修改"));
    ASSERT_TRUE(runUntilReplied(11108));
    EXPECT_NE(std::string::npos, lastSent("11108").find("|1349=0|1031=123123|1033=654321|")) << lastSent("11108");
    EXPECT_EQ(std::vector<std::string> { "资金密码修改成功" }, alertMessages());
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.3);
    EXPECT_EQ("M0 T0 T69", stack());
    EXPECT_EQ("", form->field(1)->text());
}

// A password change the broker refused leaves neither password in a freed block once the form is
// left, whichever the refusal was about. Both are made at run time and longer than a text keeps
// inside itself, so that their copies live on the heap.
TEST_F(TradeSettings, ARefusedPasswordChangeFreesNoCopyOfThePasswords)
{
    logIn();
    const auto made = [](int first) {
        std::string text;
        for (int i = 0; i < 19; ++i)
            text += char('0' + (first + i * 3) % 10);
        return text;
    };
    const std::string wrongOld = made(2), next = made(5);
    for (const std::string* watched : { &wrongOld, &next }) {
        SCOPED_TRACE(watched == &wrongOld ? "the refused old password" : "the new password");
        auto* form = open<PasswordForm>(wtscreens::kFundsPass);
        ASSERT_NE(nullptr, form);
        form->field(1)->setText(wrongOld);
        form->field(2)->setText(next);
        form->field(3)->setText(next);
        replies.functions.clear();
        // Past its first byte: emptying a text writes its terminator there and leaves the rest.
        const std::string_view secret = std::string_view(*watched).substr(1);
        int freed = freedWhile(secret, [&] {
            EXPECT_TRUE(tapRow("修改"));
            EXPECT_TRUE(runUntil([] { return WT_getAskNum() == 0; }, 60));
        });
        ASSERT_TRUE(runUntilReplied(11108));
        freed += freedWhile(secret, [&] {
            EXPECT_EQ(std::vector<std::string> { "原资金密码错误" }, alertMessages());
            closeAlerts();
            app.NavController()->popViewControllerAnimated(false);
            settle();
        });
        EXPECT_EQ(0, freed);
        EXPECT_EQ("", form->field(1)->text());
        EXPECT_EQ("", form->field(2)->text());
    }
}

TEST_F(TradeSettings, TradePasswordChangeEndsTheSessionAndTheNewOneLogsIn)
{
    reachAccountList();
    ASSERT_TRUE(tapRow("10****01"));
    ASSERT_TRUE(logInWith(39, "111111"));
    settle(0.4);
    ASSERT_EQ("M0 T0", stack());
    auto* form = open<PasswordForm>(wtscreens::kAccountPass);
    ASSERT_NE(nullptr, form);
    type(form->field(1), "111111");
    type(form->field(2), "222333");
    type(form->field(3), "222333");
    replies.functions.clear();
    tapChange();
    ASSERT_TRUE(runUntilReplied(11106));
    EXPECT_NE(std::string::npos, lastSent("11106").find("|1032=222333|")) << lastSent("11106");
    EXPECT_EQ(std::vector<std::string> { "交易密码修改成功" }, alertMessages());
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("返回"));
    EXPECT_FALSE(hasTradeSession());
    ASSERT_TRUE(runUntilReplied(12010, testing_support::kPatienceSeconds));
    settle(0.3);
    ASSERT_EQ("M0 T11", stack());

    ASSERT_TRUE(tapRow("10****01"));
    ASSERT_TRUE(logInWith(39, "111111"));
    EXPECT_EQ(std::vector<std::string> { "交易密码错误" }, alertMessages());
    closeAlerts();
    ASSERT_TRUE(logInWith(39, "222333"));
    settle(0.4);
    EXPECT_EQ("M0 T0", stack());
    EXPECT_TRUE(hasTradeSession());
}

} // namespace
