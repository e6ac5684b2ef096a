/*
 * Drives the two phone-number verification screens. Screen 44 opens first when no number is saved
 * and sends message 13028; screen 5 opens over the home screen, waits for answer 1904 with the
 * password and then for the watch list in 1902. Some tests let the fixture's servers reply, others
 * fill the engine singletons by hand and fire their observers. In both cases the results are read
 * from shared state: the account, the engine's watch list, the session buffer, the open alerts and
 * the screen stack.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/MobileScreens/MobileScreenFixture.h"

#include "Trade/View/InitVerifed.h"
#include "Trade/View/MobileVerifed.h"
#include "UI/TextField.h"

namespace {

class Verification : public MobileScreens {
protected:
    // The dynamic_cast turns a controller of another type into null, so a null check on the result
    // also checks the screen's type.
    InitVerifed* initVerifed() { return dynamic_cast<InitVerifed*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kInitVerifed)); }
    MobileVerifed* mobileVerifed() { return dynamic_cast<MobileVerifed*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kMobileVerifed)); }
    // A start with no saved number: screen 44 is the first screen.
    void firstStart()
    {
        // Number and password are both emptied before the screen opens; with a number saved,
        // screen 44 would not be the first one.
        account() = { "", "", "云岫证券" };
        app.openFirstScreen();
        settle();
        // An ASSERT may only stand in a function returning void, and it ends this helper alone,
        // not the test that called it.
        ASSERT_EQ("T44", stack());
    }
    // The verifying broker's customer without a number yet, on screen 5 over the home screen.
    MobileVerifed* openScreen5()
    {
        account() = { "", "", "岚汀证券" };
        open(wtscreens::kMobileVerifed);
        return mobileVerifed();
    }
    // Hands screen 5 a communication-password answer as the engine parses it.
    void passwordAnswer(int result, const std::string& text, int type = 0)
    {
        // fireComPws carries no arguments, so the answer has to be in the engine's fields before
        // the observers are told. Type 0 is what screen 5 takes as its own answer; type 1 stands
        // for another sender's.
        DataEngine& market = DataEngine::Instance();
        market.commpwstype = type;
        market.tradeLoginResult = result;
        market.tLoginStr = text;
        market.observer.fireComPws();
        settle();
    }
};

TEST_F(Verification, FirstStartVerifiesTheNumberAndLeavesTheHomeScreenAlone)
{
    firstStart();
    InitVerifed* screen = initVerifed();
    ASSERT_NE(nullptr, screen);
    // The title is the broker name set in firstStart() with 中国 in front.
    EXPECT_EQ("中国云岫证券", screen->title());
    typeInto(screen->numberField(), "13800138000");
    // The eleventh digit took the keyboard away.
    EXPECT_FALSE(screen->numberField()->isEditing());
    ASSERT_TRUE(tapRow("验证"));
    ASSERT_TRUE(runUntilReplied(13028));
    // The request holds key=value fields, each closed by a bar: 21004 repeats the message number
    // and 2002 carries the typed number, with no password among them.
    EXPECT_EQ("8=QEL1.0|21004=13028|2002=13800138000|", lastSent("13028"));
    // The alert quotes only the last four digits: 13800138000 gives 8000.
    EXPECT_EQ(std::vector<std::string> { "通信密码已通过短信发送至尾号8000的手机，请注意查收。" }, alertMessages());
    EXPECT_EQ("13800138000", account().mobile);
    // The password stays empty because it travels by text message; the reply only allows the
    // number to be saved.
    EXPECT_EQ("", account().password);
    // The button press is what leaves the screen, and the 0.4 seconds let the transition end
    // before the stack is read.
    ASSERT_TRUE(pressAlertButton("确定"));
    settle(0.4);
    EXPECT_EQ("M0", stack());
    // The controller is still alive after leaving the stack, so its field can be read to see that
    // the number was cleared.
    EXPECT_EQ("", screen->numberField()->text());
}

TEST_F(Verification, ANumberTheBrokerDoesNotKnowShowsTheServersText)
{
    // Unlike the accepted number above, a refusal must change nothing but the alert: no number is
    // saved and screen 44 stays on top.
    firstStart();
    typeInto(initVerifed()->numberField(), "13811112222");
    ASSERT_TRUE(tapRow("验证"));
    ASSERT_TRUE(runUntilReplied(13028));
    EXPECT_EQ(std::vector<std::string> { "该手机号码尚未在本券商登记" }, alertMessages());
    EXPECT_EQ("", account().mobile);
    EXPECT_EQ("T44", stack());
}

TEST_F(Verification, BothScreensRefuseEmptyAndWrongLengthNumbers)
{
    // One empty entry, one of ten digits and one of twelve, so the length rule is tried on both
    // sides of eleven. The leading spaces belong to the alert texts, which are compared exactly.
    const struct {
        const char* typed;
        const char* alert;
    } cases[] = {
        { "", "  手机号码必须填写。" },
        { "1380013800", "  手机号码须为11位。" },
        { "138001380001", "  手机号码须为11位。" },
    };
    firstStart();
    for (int screen : { wtscreens::kInitVerifed, wtscreens::kMobileVerifed }) {
        if (screen == wtscreens::kMobileVerifed)
            openScreen5();
        auto* top = host.topViewController();
        ui::TextField* field = screen == wtscreens::kInitVerifed ? initVerifed()->numberField() : mobileVerifed()->numberField();
        // The cast gives both branches of the conditional a common pointer type; the two screen
        // classes would not convert to each other.
        ASSERT_EQ(screen == wtscreens::kInitVerifed ? static_cast<ui::ViewController*>(initVerifed()) : mobileVerifed(), top);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(screen) + " " + c.typed);
            field->setText(c.typed);
            ASSERT_TRUE(tapRow("验证"));
            EXPECT_EQ(std::vector<std::string> { c.alert }, alertMessages());
            // alertMessages() lists all open alerts, so one left here would join the next case's
            // and break the comparison with a single text.
            closeAlerts();
        }
    }
    // A second passes before counting, so that a request sent late would still be seen.
    settle(1);
    EXPECT_EQ(0u, sentCount("13028"));
    EXPECT_EQ(0, answers.count(1904));
}

TEST_F(Verification, ScreenFiveVerifiesThroughTheMarketServerAndDownloadsItsWatchList)
{
    storeServerWatchList("13700137000", "246810", { "SH600519", "SZ000002" });
    // The local list differs from the server's in each entry and holds an empty one, so the
    // comparison after the download shows a full replacement, not a merge.
    DataEngine::Instance().selfselstocklist = { "SH600000", "", "SZ000001" };
    MobileVerifed* screen = openScreen5();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ("输入手机号", screen->title());
    ASSERT_NE(nullptr, host.findViewWithText("请先发送短信8到400-000-0000,或拨打400-000-0000选9再选1"));
    ASSERT_NE(nullptr, host.findViewWithText("激活后方可使用。"));
    typeInto(screen->numberField(), "13700137000");
    // Taken before the tap, because the wait further down is for one more 1902 than had been
    // answered by then.
    const int downloads = answers.count(1902);
    ASSERT_TRUE(tapRow("验证"));
    ASSERT_TRUE(runUntilAnswered(1904));
    EXPECT_EQ("13700137000", account().mobile);
    EXPECT_EQ("246810", account().password);
    // The number only: the password never goes into the plain session buffer.
    EXPECT_STREQ("13700137000", MOBILEACCOUNT);
    // The string comparison stops at the first zero byte, so this range is searched byte by byte
    // for text behind the number.
    EXPECT_TRUE(std::all_of(MOBILEACCOUNT + 20, MOBILEACCOUNT + 120, [](char c) { return c == 0; }));
    // Nor does it stay in the engine once taken.
    EXPECT_EQ("", DataEngine::Instance().tLoginStr);

    ASSERT_TRUE(runUntilAnswered(1902, downloads + 1));
    // The downloading alert went with the answer.
    EXPECT_EQ(std::vector<std::string> { MobileVerifed::kDownloaded }, alertMessages());
    EXPECT_EQ((std::vector<std::string> { "SH600519", "SZ000002" }), DataEngine::Instance().selfselstocklist);
    ASSERT_TRUE(pressAlertButton("确定"));
    settle(0.4);
    EXPECT_EQ("M0", stack());
}

TEST_F(Verification, ARefusedNumberIsNeverStored)
{
    MobileVerifed* screen = openScreen5();
    typeInto(screen->numberField(), "13611112222");
    ASSERT_TRUE(tapRow("验证"));
    ASSERT_TRUE(runUntilAnswered(1904));
    EXPECT_EQ(std::vector<std::string> { "验证失败。该手机号码尚未开通手机证券" }, alertMessages());
    EXPECT_EQ("", account().mobile);
    EXPECT_EQ("", account().password);
    EXPECT_STREQ("", MOBILEACCOUNT);
    // The extra second gives a repeated request or a download time to show up: one 1904 and no
    // 1902 means that the refusal ended the sequence.
    settle(1);
    EXPECT_EQ(1, answers.count(1904));
    EXPECT_EQ(0, answers.count(1902));
}

TEST_F(Verification, ScreenFiveActsOnOneAnswerOfEachRequest)
{
    // With the market server offline, the answers handed in below are the only ones, and their
    // order is fixed.
    marketOffline();
    DataEngine& market = DataEngine::Instance();
    market.selfselstocklist = { "SH600000" };
    MobileVerifed* screen = openScreen5();
    screen->numberField()->setText("13700137000");
    ASSERT_TRUE(tapRow("验证"));
    // Another sender's answer, then the own one twice.
    passwordAnswer(1, "999999", 1);
    EXPECT_TRUE(alertMessages().empty());
    passwordAnswer(1, "246810");
    // The accepted answer has already used up the request, so this failure must neither raise an
    // alert nor undo the stored password.
    passwordAnswer(0, "不应出现");
    EXPECT_EQ(std::vector<std::string> { MobileVerifed::kDownloading }, alertMessages());
    EXPECT_EQ("246810", account().password);

    // A step of the watch-list synchronisation (that screen tells it), then the download twice.
    watchListAnswer(2, 1, { "SZ300001" });
    EXPECT_EQ(std::vector<std::string> { "SH600000" }, market.selfselstocklist);
    EXPECT_EQ((std::vector<std::string> { MobileVerifed::kDownloading, "  同步成功。" }), alertMessages());
    closeAlerts();
    // The failed download closes the request. The successful one after it comes too late, and the
    // old list with SH600000 stays.
    watchListAnswer(0, 0, {});
    watchListAnswer(0, 1, { "SZ300001" });
    EXPECT_EQ(std::vector<std::string> { "SH600000" }, market.selfselstocklist);
    EXPECT_EQ(std::vector<std::string> { MobileVerifed::kDownloadFailed }, alertMessages());
    // The verification itself stands.
    EXPECT_EQ("13700137000", account().mobile);
    closeAlerts();
    // A failed download leaves screen 5 open, whereas the successful one above ends on the home
    // screen.
    EXPECT_EQ("M0 T5", stack());
}

TEST_F(Verification, ADownloadReplacesTheWatchListUpToItsLimit)
{
    std::vector<std::string> many;
    // Gives SH600000 to SH600129, 30 more than are kept; the last one to survive is SH600099.
    for (int i = 0; i < 130; ++i)
        many.push_back("SH" + std::to_string(600000 + i));
    const struct {
        std::vector<std::string> server;
        size_t kept;
    } cases[] = { { {}, 0 }, { { "SZ000001", "" }, 2 }, { many, 100 } };
    marketOffline();
    DataEngine& market = DataEngine::Instance();
    MobileVerifed* screen = openScreen5();
    for (const auto& c : cases) {
        // Refilled for each case, so that the empty server list has something to clear.
        market.selfselstocklist = { "SH600000" };
        screen->numberField()->setText("13700137000");
        ASSERT_TRUE(tapRow("验证"));
        passwordAnswer(1, "246810");
        watchListAnswer(0, 1, c.server);
        // The size has to be right before the comparison below, which reads as many server entries
        // as the local list holds. An empty entry counts too: "SZ000001" and "" make 2.
        ASSERT_EQ(c.kept, market.selfselstocklist.size());
        EXPECT_TRUE(std::equal(market.selfselstocklist.begin(), market.selfselstocklist.end(), c.server.begin()));
        closeAlerts();
    }
}

TEST_F(Verification, ScreenFiveWithoutASavedAccountSendsNothing)
{
    MobileVerifed* screen = openScreen5();
    // openScreen5() fills an account, but index 3 selects none, so the check fails before anything
    // is sent.
    TradeDataEngine::Instance().entrustIndex = 3;
    screen->numberField()->setText("13700137000");
    ASSERT_TRUE(tapRow("验证"));
    EXPECT_EQ(std::vector<std::string> { "  没有选中的手机账户。" }, alertMessages());
    settle(1);
    EXPECT_EQ(0, answers.count(1904));
    // The engine is a singleton that outlives the test, so the index goes back to 0 for the tests
    // that follow.
    TradeDataEngine::Instance().entrustIndex = 0;
}

TEST_F(Verification, ScreenFourtyFourIgnoresTheMobileLoginsReply)
{
    firstStart();
    initVerifed()->numberField()->setText("13800138000");
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // The value 1 marks the reply as belonging to the mobile login; screen 44 must then neither
    // show the text nor save the number typed into its field.
    engine.TYPE13028 = 1;
    engine.NSS13029 = "另一屏幕";
    engine.observer.fireC(13029, nullptr);
    settle();
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ("", account().mobile);
    // A failure is told whoever sent it.
    engine.Str21009 = "服务器忙";
    // TYPE13028 is still 1 here, so the alert shows that the sender is not looked at when a
    // failure text is present.
    engine.observer.fireC(13028, nullptr);
    settle();
    EXPECT_EQ(std::vector<std::string> { "服务器忙" }, alertMessages());
}

TEST_F(Verification, ScreenFourtyFourRender)
{
    firstStart();
    initVerifed()->numberField()->setText("13800138000");
    settle();
    ASSERT_TRUE(host.renderPNG(renderPath("trade44_verification.png"), 2));
    // The "验证" button spans the width under the number row.
    ui::View* button = host.findViewWithText("验证");
    ASSERT_NE(nullptr, button);
    // Rows are 45 points high: the number takes 0 to 45 and the button 45 to 90.
    EXPECT_EQ(gfx::Rect(0, 45, 320, 45), button->frame());
}

} // namespace
