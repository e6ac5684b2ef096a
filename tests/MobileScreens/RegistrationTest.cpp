/*
 * Covers registration in two layers. The first tests call the text helpers directly, with tables
 * of input and expected output and no server. The others open the two registration screens: one
 * shows SMS instructions (13056) and then verifies a typed number (13054), while the other
 * registers on opening with no input (13064). Both end with a number and password in the first
 * mobile account, and confirming the alert returns to the root screen.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/MobileScreens/MobileScreenFixture.h"

#include "Foundation/Text.h"
#include "Graphics/Font.h"
#include "Trade/View/CCVerifed.h"
#include "Trade/View/MobileVerifyTexts.h"
#include "Trade/View/QJVerifed.h"
#include "Trade/View/WTFormParts.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/TextField.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

namespace {

TEST(RegistrationTexts, Descrambling)
{
    // The rows fit an exclusive or of each hex pair with the digit at the same place of the
    // number, written out in decimal. In "0a0b0" with "11", 10 with 1 gives 11 and 11 with 1 gives
    // 10, hence "1110"; the last 0 has no partner. In "01020304" with "12", the first two places
    // cancel to 0, and 3 and 4 stay as they are.
    const struct {
        const char* hex;
        const char* mobile;
        const char* password;
    } cases[] = {
        { "00010b040507", "13800138000", "123456" },
        { "00010203", "0000", "0123" },
        { "0a0F", "00", "1015" },         // elements of two digits, either case of hex
        { "0a0b0", "11", "1110" },        // the odd last character is left out
        { "01020304", "12", "0034" },     // places past the number count 0
        { "zz01", "1a", "11" },           // no hex pair reads 0, no digit counts 0
        { "", "13800138000", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.password, wt::descramble(c.hex, c.mobile)) << c.hex;
}

TEST(RegistrationTexts, SmsAddresses)
{
    // The rows mark the limits: two digits are refused and three accepted, and 21 are too many.
    // One leading plus is allowed and becomes %2B in the address. A semicolon, a space or a letter
    // refuses the whole number; such characters are not just dropped.
    const struct {
        const char* number;
        const char* address; // "" when refused
    } cases[] = {
        { "106570001", "sms:106570001" },
        { "+8613800138000", "sms:%2B8613800138000" },
        { "100", "sms:100" },
        { "10", "" },
        { "123456789012345678901", "" },
        { "10657;rm", "" },
        { "1065 0001", "" },
        { "", "" },
        { "+", "" },
        { "++100", "" },
        { "sms:100", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.address, wt::smsAddress(c.number)) << c.number;
}

TEST(RegistrationTexts, InstructionsSplitPastThirtySixCharacters)
{
    const gfx::Font font = Util::GetSysFont2(20);
    // Six characters but more bytes, so six copies make exactly 36 only when characters are
    // counted, which the assertion confirms before the limit is tested.
    const std::string six = "注册方法:用";
    std::string thirtySix;
    for (int i = 0; i < 6; ++i)
        thirtySix += six;
    ASSERT_EQ(36u, fnd::characterCount(thirtySix));
    EXPECT_EQ(std::make_pair(thirtySix, std::string()), wt::splitInstruction(thirtySix, font));

    // These have 37 and 39 characters, just past the limit. Both parts together must give the
    // whole text back, and the cut is expected at the character index that getCenterIndex finds
    // for the font.
    for (const std::string& longer : { thirtySix + "户", "abc" + thirtySix }) {
        const auto [head, tail] = wt::splitInstruction(longer, font);
        EXPECT_EQ(longer, head + tail);
        EXPECT_EQ(size_t(Gdip::getCenterIndex(longer, font)), fnd::characterCount(head)) << longer;
        EXPECT_FALSE(tail.empty());
    }
}

class Registration : public MobileScreens {
protected:
    QJVerifed* qj() { return dynamic_cast<QJVerifed*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kQJVerifed)); }
};

TEST_F(Registration, SmsRegistrationShowsTheInstructionsAndStoresTheNumberSent)
{
    // Number and password start empty, so whatever they hold later came from the registration. The
    // third value is the broker's name, which the screen uses as its title.
    account() = { "", "", "云岫证券" };
    open(wtscreens::kQJVerifed);
    ASSERT_NE(nullptr, qj());
    EXPECT_EQ("云岫证券", qj()->title());
    // Opening the screen sends nothing yet; the request for the instructions follows after
    // kInstructionsDelay.
    EXPECT_EQ(0u, sentCount("13056"));
    settle(QJVerifed::kInstructionsDelay);
    ASSERT_TRUE(runUntilReplied(13056));
    EXPECT_EQ("8=QEL1.0|21004=13056|", lastSent("13056"));
    const std::string instructions = "注册方法:用户需发送短信“ZC”至以下号码进行注册,注册成功后,在上方输入框中输入您的手机号码点击验证即可登录软件";
    // The expected halves come from the same split function, so the check does not depend on where
    // the font puts the cut.
    const auto [first, second] = wt::splitInstruction(instructions, Util::GetSysFont2(20));
    EXPECT_NE(nullptr, host.findViewWithText(first));
    EXPECT_NE(nullptr, host.findViewWithText(second));
    for (const char* row : { "移动 : 106570001", "联通 : 106560001", "电信 : 106590001" })
        EXPECT_NE(nullptr, host.findViewWithText(row)) << row;

    // The search returns the buttons of the whole view, so those titled "发送" are picked out in the
    // order found. Index 1 is then expected to be the second network's row.
    auto sends = host.findViews<ui::Button>(qj()->view());
    std::vector<ui::Button*> sendButtons;
    for (ui::Button* b : sends)
        if (b->title() == "发送")
            sendButtons.push_back(b);
    ASSERT_EQ(3u, sendButtons.size());
    host.tap(sendButtons[1]);
    settle();
    ASSERT_FALSE(host.openedURLs().empty());
    EXPECT_EQ("sms:106560001", host.openedURLs().back());

    typeInto(qj()->numberField(), "13800138000");
    ASSERT_TRUE(tapRow("验证"));
    // The field changes before the reply: the digits of the number sent count.
    qj()->numberField()->setText("13911112222");
    ASSERT_TRUE(runUntilReplied(13054));
    EXPECT_EQ("8=QEL1.0|21004=13054|2002=13800138000|", lastSent("13054"));
    EXPECT_EQ(std::vector<std::string> { QJVerifed::kRegistered }, alertMessages());
    // The stored number is the one that was sent, although the field shows another by the time the
    // reply comes.
    EXPECT_EQ("13800138000", account().mobile);
    EXPECT_EQ("123456", account().password);
    EXPECT_EQ("", TradeDataEngine::Instance().STR13055);
    ASSERT_TRUE(pressAlertButton("确定"));
    settle(0.4);
    EXPECT_EQ("M0", stack());
}

TEST_F(Registration, FewerThanThreeNetworksLeaveTheRowsEmptyAndSilent)
{
    marketOffline();
    open(wtscreens::kQJVerifed);
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // The literal is split after each \x01 because a hex escape takes in all the hex digits that
    // follow it, so "\x0121004" would be read as one escape. Tag 2007 names a single network here,
    // which leaves two rows without a number.
    const std::string text = "8=QEL1.0\x01" "21004=13057\x01" "1208=ZC\x01" "2007=移动,+10657;0001\x01";
    engine.ExplanFixString(text.c_str(), text.size(), nullptr);
    settle();
    ASSERT_NE(nullptr, host.findViewWithText("移动 : +10657;0001"));
    std::vector<ui::Button*> sendButtons;
    for (ui::Button* b : host.findViews<ui::Button>(qj()->view()))
        if (b->title() == "发送")
            sendButtons.push_back(b);
    ASSERT_EQ(3u, sendButtons.size());
    EXPECT_TRUE(sendButtons[0]->isEnabled());
    EXPECT_FALSE(sendButtons[1]->isEnabled());
    EXPECT_FALSE(sendButtons[2]->isEnabled());
    // The row shows the number as received, but the semicolon makes it unfit for an sms address,
    // so the tap opens no URL and brings up the alert.
    host.tap(sendButtons[0]);
    settle();
    EXPECT_TRUE(host.openedURLs().empty());
    EXPECT_EQ(std::vector<std::string> { QJVerifed::kNoSmsNumber }, alertMessages());
}

TEST_F(Registration, RegistrationWithoutInputStoresAWorkingPassword)
{
    account() = { "", "", "云岫证券" };
    open(wtscreens::kCCVerifed);
    EXPECT_EQ("云岫证券", host.topViewController()->title());
    // Nothing is typed or pressed: opening the screen is enough to send the request.
    ASSERT_TRUE(runUntilReplied(13064));
    EXPECT_EQ("8=QEL1.0|21004=13064|1205=15|", lastSent("13064"));
    EXPECT_EQ(std::vector<std::string> { CCVerifed::kRegistered }, alertMessages());
    ASSERT_EQ(11u, account().mobile.size());
    // A find result of 0 means that the number begins with these digits, not merely that it
    // contains them.
    EXPECT_EQ(0u, account().mobile.find("137001"));
    EXPECT_EQ(6u, account().password.size());
    ASSERT_TRUE(pressAlertButton("确定"));
    settle(0.4);
    EXPECT_EQ("M0", stack());
    // The server takes the number and the password it handed out.
    replies.functions.clear();
    TradeDataEngine::Instance().requestD("云岫证券", 0, account().mobile.c_str(), 2);
    ASSERT_TRUE(runUntilReplied(kKeyExchange));
    // Judgekey 1 is the agreed exchange, the same value on which the login screen goes on.
    EXPECT_EQ(1, TradeDataEngine::Instance().Judgekey);
}

} // namespace
