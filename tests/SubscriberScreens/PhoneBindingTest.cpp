/*
 * Covers binding a phone number: the binding screen sends the number with 2903, the verification
 * screen sends the code with 2904, and alerts report the results. The step from the first screen
 * to the second hangs on the alert's button, not on the answer itself. bindMobileNoTmp holds the
 * number between the two steps and reg_mobilephone takes it once the code is accepted, so a
 * refusal keeps the earlier binding. The tests compare the whole screen stack, because where the
 * flow returns to depends on where it began.
 */
#include "tests/SubscriberScreens/SubscriberFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/BindPhoneOKController.h"
#include "Market/ViewController/RegistController.h"
#include "Market/ViewController/VerifyCodeController.h"
#include "UI/Button.h"
#include "UI/Label.h"

#include <cstdio>

namespace {

using fnd::plist::Value;

constexpr const char* kNumber = "13912345678";

Bytes numberPayload(const std::string& number)
{
    Bytes p;
    putString(p, number);
    return p;
}

// A negative userid leaves the field out, so result(1) is the code alone, while result(0, 4321)
// carries 32 more bits.
Bytes result(int code, int32_t userid = -1)
{
    Bytes p;
    put8(p, code);
    if (userid >= 0)
        put32(p, userid);
    return p;
}

class PhoneBinding : public SubscriberTest {
protected:
    RegistController& bind() { return dynamic_cast<RegistController&>(*screen(screens::kBind)); }
    VerifyCodeController& verify() { return dynamic_cast<VerifyCodeController&>(*screen(screens::kVerifyCode)); }

    void openBindingFromSettings()
    {
        registry().switchCurView(screens::kSettings, 1);
        settle();
        open(screens::kBind);
    }
    void enterNumber(const std::string& number)
    {
        bind().phoneTF->setText(number);
        host.tap(bind().bindBtn);
        settle();
    }
    void enterCode(const std::string& code)
    {
        verify().numTF->setText(code);
        host.tap(verify().verifyBtn);
        settle();
    }
    void tapResend()
    {
        ui::TableView* table = verify().centerTV;
        table->scrollToRowAtIndexPath({ 1, 0 }, ui::TableViewScrollPosition::None, false);
        settle();
        host.tap(table->cellForRowAtIndexPath({ 1, 0 }));
        settle();
    }
    // Binding screen to verification screen with the code request answered.
    void reachVerification()
    {
        // The number must be sent first, because the code is later sent together with it. A failed
        // assertion in here ends this helper and not the calling test.
        enterNumber(kNumber);
        deliver(2903, result(0));
        ASSERT_TRUE(host.pressAlertButton("确定"));
        settle();
        ASSERT_EQ(topId(), screens::kVerifyCode);
    }
    // With no alert or several, the text becomes a count such as <2 alerts>, so a failed
    // comparison tells what was shown.
    std::string message()
    {
        const auto shown = alerts();
        return shown.size() == 1 ? shown[0].message : std::string("<" + std::to_string(shown.size()) + " alerts>");
    }
};

TEST_F(PhoneBinding, NumbersThatAreNotElevenDigitsAreRefusedAndNothingIsSent)
{
    struct Case {
        const char* typed;
        const char* alert;  // null: sent
    };
    // Fewer than 11 characters gives the short message, anything else wrong the format one: 12
    // digits, or 11 characters with a # or a + among them. The country code form +8613912345 is 11
    // characters long, so a length test alone would let it through.
    const Case cases[] = {
        { "", "\n手机号码不足11位" },
        { "1391234567", "\n手机号码不足11位" },
        { "139123456789", "\n输入格式不正确\n请输入11位数字手机号码" },
        { "1391234567#", "\n输入格式不正确\n请输入11位数字手机号码" },
        { "+8613912345", "\n输入格式不正确\n请输入11位数字手机号码" },
        { kNumber, nullptr },
    };
    openBindingFromSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        StubNet::reset();
        // A marker value: it must survive a refused number and be replaced by an accepted one.
        engine().bindMobileNoTmp = "earlier";
        enterNumber(c.typed);
        if (c.alert) {
            EXPECT_EQ(message(), c.alert);
            EXPECT_EQ(alerts()[0].buttons, std::vector<std::string> { "好" });
            EXPECT_TRUE(sent(2903).empty());
            EXPECT_EQ(engine().bindMobileNoTmp, "earlier");
            host.pressAlertButton("好");
        } else {
            ASSERT_EQ(sent(2903).size(), 1u);
            EXPECT_EQ(sent(2903)[0].payload, numberPayload(kNumber));
            EXPECT_EQ(engine().bindMobileNoTmp, kNumber);
        }
    }
}

TEST_F(PhoneBinding, CodesAreCheckedForLengthAndSentAsTheirValueWithTheNumber)
{
    struct Case {
        const char* typed;
        int32_t sent;  // -1: the alert, nothing sent
    };
    // The limit is an upper one: 7 digits and an empty field are refused, while 3 digits pass. The
    // code travels as a number, so 000042 is sent as 42.
    const Case cases[] = { { "", -1 }, { "1234567", -1 }, { "123456", 123456 }, { "123", 123 }, { "000042", 42 } };
    openBindingFromSettings();
    reachVerification();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        StubNet::reset();
        enterCode(c.typed);
        if (c.sent < 0) {
            EXPECT_EQ(message(), "请输入6位验证码");
            EXPECT_TRUE(sent(2904).empty());
            host.pressAlertButton("确定");
            continue;
        }
        ASSERT_EQ(sent(2904).size(), 1u);
        Bytes expected;
        put32(expected, c.sent);
        putString(expected, kNumber);
        EXPECT_EQ(sent(2904)[0].payload, expected);
    }
}

TEST_F(PhoneBinding, SuccessFromSettingsReturnsThereAndTheBoundPageShowsTheNumber)
{
    openBindingFromSettings();
    reachVerification();
    // The verification screen has taken the place of the binding screen, so the settings lie
    // directly beneath it.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kSettings, screens::kVerifyCode }));
    enterCode("123456");
    deliver(2904, result(0, 4321));
    EXPECT_EQ(message(), "手机号码已成功绑定");
    host.pressAlertButton("确定");
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kSettings }));
    EXPECT_STREQ(engine().reg_mobilephone, kNumber);
    EXPECT_EQ(engine().vaild_userid, 4321);
    EXPECT_EQ(userInfo().getString("Phone"), kNumber);
    EXPECT_EQ(userInfo().getInt("userid"), 4321);

    open(screens::kBindOK);
    auto& bound = dynamic_cast<BindPhoneOKController&>(*screen(screens::kBindOK));
    EXPECT_EQ(bound.labelPhone->text(), std::string("已绑定手机号      ") + kNumber);
    // Its row binds another number in its place.
    bound.centerTV->scrollToRowAtIndexPath({ 1, 0 }, ui::TableViewScrollPosition::None, false);
    settle();
    host.tap(bound.centerTV->cellForRowAtIndexPath({ 1, 0 }));
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kSettings, screens::kBind }));
}

TEST_F(PhoneBinding, RefusedCodeKeepsTheNumberBoundBeforeAndGoesToSettingsByTheRoot)
{
    std::strcpy(engine().reg_mobilephone, "13800000000");
    engine().vaild_userid = 777;
    // Result codes run from 1 to 5, so the text for code n sits at n - 1; code 3 expects the one
    // at index 2.
    const std::array<const char*, 5> texts { "验证码错误", "手机号码没有注册", "验证重试次数太多", "手机号码不正确", "其它原因的错误" };
    for (int code = 1; code <= 5; ++code) {
        SCOPED_TRACE(code);
        openBindingFromSettings();
        reachVerification();
        enterCode("111111");
        deliver(2904, result(code));
        EXPECT_EQ(alerts().at(0).title, "注意");
        EXPECT_EQ(message(), texts[size_t(code - 1)]);
        host.pressAlertButton("确定");
        settle();
        EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kSettings }));
        EXPECT_STREQ(engine().reg_mobilephone, "13800000000");
        EXPECT_EQ(engine().vaild_userid, 777);
        // The number on trial is dropped with the refusal, and the earlier one stays bound.
        EXPECT_TRUE(engine().bindMobileNoTmp.empty());
        registry().popToRootView();
        settle();
    }
    // The engine outlives this test, so the id set above is cleared again.
    engine().vaild_userid = 0;
}

TEST_F(PhoneBinding, SuccessBegunFromABrowserPageLeavesOnlyTheRoot)
{
    open(screens::kBrowser);
    open(screens::kBind);
    reachVerification();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kBrowser, screens::kVerifyCode }));
    enterCode("123456");
    deliver(2904, result(0, 5));
    host.pressAlertButton("确定");
    settle();
    // Begun without the settings page, success unwinds past the browser to the root.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome }));
    engine().vaild_userid = 0;
}

TEST_F(PhoneBinding, ResendIsReportedByTheBindingScreenOverTheVerificationScreen)
{
    openBindingFromSettings();
    reachVerification();
    StubNet::reset();
    tapResend();
    ASSERT_EQ(sent(2903).size(), 1u);
    EXPECT_EQ(sent(2903)[0].payload, numberPayload(kNumber));
    deliver(2903, result(0));
    // The binding screen is no longer in the stack, yet it still handles the answer to 2903.
    EXPECT_EQ(message(), "操作成功,验证码已发出");
    host.pressAlertButton("确定");
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kSettings, screens::kVerifyCode }));

    std::strcpy(engine().reg_mobilephone, "13800000000");
    tapResend();
    deliver(2903, result(1));
    EXPECT_EQ(message(), "手机号码错误");
    host.pressAlertButton("确定");
    settle();
    // A refused resend leads back to the settings, as a refused code does.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kSettings }));
    EXPECT_STREQ(engine().reg_mobilephone, "13800000000");
    EXPECT_TRUE(engine().bindMobileNoTmp.empty());
}

TEST_F(PhoneBinding, VerificationWithoutANumberUnderBindingAsksForTheNumber)
{
    openBindingFromSettings();
    reachVerification();
    // With no number held there is nothing to send for either action, so the flow turns back and
    // the binding screen replaces the verification screen.
    engine().bindMobileNoTmp.clear();
    StubNet::reset();
    tapResend();
    enterCode("123456");
    EXPECT_TRUE(sent(2903).empty());
    EXPECT_TRUE(sent(2904).empty());
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kSettings, screens::kBind }));
}

TEST_F(PhoneBinding, OnlyTheLaterOfTwoAlertsLeadsOnAndUnknownResultsShowNothing)
{
    openBindingFromSettings();
    enterNumber(kNumber);
    enterNumber(kNumber);
    EXPECT_EQ(sent(2903).size(), 2u);
    deliver(2903, result(0));
    deliver(2903, result(0));
    ASSERT_EQ(alerts().size(), 2u);
    // The older one, under the newer, is closed first and does nothing.
    alerts()[0].alert->userClickedButton(0);
    settle();
    EXPECT_EQ(topId(), screens::kBind);
    host.pressAlertButton("确定");
    settle();
    EXPECT_EQ(topId(), screens::kVerifyCode);

    // Codes 9 and 7 lie outside the known results, so they raise no alert and leave the screen
    // where it is.
    deliver(2904, result(9));
    deliver(2903, result(7));
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(topId(), screens::kVerifyCode);
}

TEST_F(PhoneBinding, BarButtonsAndTelephone)
{
    for (int id : { screens::kBind, screens::kVerifyCode, screens::kBindOK }) {
        SCOPED_TRACE(id);
        open(id);
        StubNet::reset();
        host.tap(host.findViewWithTag(90));
        ASSERT_FALSE(host.openedURLs().empty());
        EXPECT_EQ(host.openedURLs().back().rfind("tel:", 0), 0u);
        // Bar buttons are hit by position in the screen's own view, at y = 460 - 111 + 10 = 359,
        // converted to the window. The one at x = 20 changes nothing here; the one at x = 300
        // opens the watch list and sends 2955.
        host.tap(screen(id)->view()->convertPointTo({ 20, 460 - 111 + 10 }, nullptr));
        settle();
        EXPECT_EQ(topId(), id);
        EXPECT_TRUE(sent(2955).empty());
        host.tap(screen(id)->view()->convertPointTo({ 300, 460 - 111 + 10 }, nullptr));
        settle();
        EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kWatchList }));
        EXPECT_EQ(sent(2955).size(), 1u);
        registry().popToRootView();
        settle();
    }
}

TEST_F(PhoneBinding, RendersTheBindingScreenWithTheKeyboardCloseButton)
{
    openBindingFromSettings();
    host.tap(bind().phoneTF);
    // The close button comes in with the keyboard, so time has to pass before it can be tapped.
    host.step(0.5);
    ASSERT_FALSE(bind().closeButton()->isHidden());
    const std::string png = testing::TempDir() + "phone-binding.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    host.tap(bind().closeButton());
    host.step(0.5);
    EXPECT_TRUE(bind().closeButton()->isHidden());
    EXPECT_FALSE(bind().phoneTF->isFirstResponder());

    reachVerification();
    const std::string code = testing::TempDir() + "phone-verification.png";
    ASSERT_TRUE(host.renderPNG(code, 2));
    std::printf("rendered %s\n", code.c_str());
}

} // namespace
