/*
 * Drives the recommend-a-friend form from its opening to the alert the user reads, checking both
 * the packets sent and the view stack left behind. A test opens the screen through the registry,
 * fills the phone field and taps the OK button; accepted input ends up as a packet in
 * StubNet::sent. The answer() helper then feeds a reply straight into DataEngine, and shown()
 * reads back the alerts that result. StubNet and the engine are shared by the whole process, so
 * their state is reset before each test, and again for each round that counts packets.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "tests/Screens/ScreenFixture.h"

#include "Market/ViewController/RecommandController.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/Keyboard.h"
#include "UI/TableView.h"
#include "UI/TextField.h"
#include "UI/Toolbar.h"
#include "tests/Support/MarketWire.h"

#include <cmath>
#include <cstdlib>

namespace {

// Screen 9 over the program's shell, the market socket replaced by the stand-in that keeps what
// is sent.
class Recommend : public ScreenTest {
protected:
    void SetUp() override
    {
        StubNet::reset();
        DataEngine::Instance().setNetSocketCalls(StubNet::calls());
        // The engine is a singleton, so a busy flag left by an earlier test would carry over into
        // this one.
        DataEngine::Instance().isbusy = false;
    }
    void TearDown() override
    {
        // Index -1 stands for no button, so an alert left by a test that stopped early goes away
        // without a button being pressed.
        for (ui::AlertView* alert : ui::AlertView::shownAlerts())
            alert->dismissWithClickedButtonIndex(-1, false);
    }
    RecommandController* open()
    {
        registry().switchCurView(RecommandController::kScreenId);
        settle();
        host.step();
        // Null when another kind of screen is on top, which is why callers assert on the result
        // before using it.
        return dynamic_cast<RecommandController*>(navigation().topViewController());
    }
    void type(RecommandController* screen, const std::string& number)
    {
        host.tap(screen->phoneField());
        host.step();
        host.typeText(number);
        host.step();
    }
    // The recommendation packets sent so far, payloads only.
    static std::vector<Bytes> recommendations()
    {
        std::vector<Bytes> out;
        // Bytes 1 and 2 hold the packet type, low byte first: 2908 is 0x0B5C, so they read 5C 0B.
        // The size test comes first because it guards those reads and the cut after the 7-byte
        // header.
        for (const auto& p : StubNet::sent)
            if (p.size() >= 7 && (p[1] | (p[2] << 8)) == 2908)
                out.emplace_back(p.begin() + 7, p.end());
        return out;
    }
    void answer(int result)
    {
        // The reply carries the tag of the last packet sent, whatever its type, so call this after
        // the request it is meant to answer.
        const uint8_t tag = StubNet::sent.empty() ? 0 : StubNet::sent.back()[0];
        // The leading :: is needed because this member hides the free function of the same name.
        // The result travels as one byte, so -7 goes out as 249.
        const Bytes packet = ::answer(tag, 2908, { uint8_t(result) });
        DataEngine::Instance().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        for (const auto& alert : host.alerts())
            out.push_back(alert.title + " / " + alert.message);
        return out;
    }
};

TEST_F(Recommend, NumbersThatAreNotElevenCharactersAreRefusedOnThePhone)
{
    // Length alone does not decide. Ten characters or none are too short and twelve are a bad
    // format, but "+8613800138" has exactly eleven and is refused for its plus sign.
    const struct {
        const char* number;
        const char* alert;
    } cases[] = {
        { "", RecommandController::kTooShort },
        { "1380013800", RecommandController::kTooShort },
        { "138001380001", RecommandController::kBadFormat },
        { "+8613800138", RecommandController::kBadFormat },
        { "1380013800#", RecommandController::kBadFormat },
        { "138*0013800", RecommandController::kBadFormat },
        { "138,0013800", RecommandController::kBadFormat },
    };
    RecommandController* screen = open();
    ASSERT_NE(nullptr, screen);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        screen->phoneField()->setText(c.number);
        host.tap(screen->okButton());
        host.step();
        EXPECT_EQ((std::vector<std::string> { std::string("提示 / ") + c.alert }), shown());
        host.pressAlertButton("确定");
        host.step();
    }
    EXPECT_TRUE(recommendations().empty());
    EXPECT_EQ((std::vector<int> { screens::kHome, RecommandController::kScreenId }), stackIds());
}

// Eleven characters go out with an empty user name; the user waits for the answer and is told
// what it says; only a success goes back to the root.
TEST_F(Recommend, TheAnswerDecidesWhatTheUserIsTold)
{
    const struct {
        int result;
        const char* text;
        bool root;
    } cases[] = {
        { 0, "\n推荐成功\n您的好友将收到短信通知", true },
        { 1, "\n手机号码有误", false },
        { 2, "\n您未登录，请登录", false },
        { 3, "\n推荐过程中出现错误", false },
        { -7, "\n推荐过程中出现错误", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Drops the previous round's packets, so the comparison below sees exactly one
        // recommendation.
        StubNet::reset();
        RecommandController* screen = open();
        ASSERT_NE(nullptr, screen);
        type(screen, "13912345678");
        host.tap(screen->okButton());
        host.step();
        Bytes payload;
        putString(payload, "");
        put16(payload, 1);
        putString(payload, "13912345678");
        EXPECT_EQ((std::vector<Bytes> { payload }), recommendations());
        EXPECT_EQ((std::vector<std::string> { std::string("提示 / ") + RecommandController::kWaiting }), shown());
        EXPECT_EQ((std::vector<int> { screens::kHome, screens::kRecommend }), stackIds());
        answer(c.result);
        settle();
        // Comparing the whole list also proves that the waiting alert is gone, not merely covered
        // by the result.
        EXPECT_EQ((std::vector<std::string> { std::string("提示 / ") + c.text }), shown());
        EXPECT_EQ(c.root ? std::vector<int>({ screens::kHome }) : std::vector<int>({ screens::kHome, screens::kRecommend }), stackIds());
        EXPECT_EQ("13912345678", screen->phoneField()->text());
        host.pressAlertButton("确定");
        host.step();
        // An answer nobody waits for changes nothing.
        answer(0);
        EXPECT_TRUE(shown().empty());
        // A failure leaves the form on the stack; going back to the root lets the next round start
        // from the home screen.
        registry().popToRootView();
        settle();
    }
}

TEST_F(Recommend, NoAnswerWithinThirtySecondsIsAFailure)
{
    RecommandController* screen = open();
    type(screen, "13912345678");
    host.tap(screen->okButton());
    // Stops half a second short of the limit; the next step of one second ends half a second past
    // it.
    host.step(RecommandController::kAnswerTimeOut - 0.5);
    EXPECT_EQ((std::vector<std::string> { std::string("提示 / ") + RecommandController::kWaiting }), shown());
    host.step(1);
    EXPECT_EQ((std::vector<std::string> { std::string("提示 / ") + RecommandController::kNoAnswer }), shown());
    EXPECT_EQ((std::vector<int> { screens::kHome, screens::kRecommend }), stackIds());
    host.pressAlertButton("确定");
    host.step();
    // The late answer is not told.
    answer(0);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ((std::vector<int> { screens::kHome, screens::kRecommend }), stackIds());
}

TEST_F(Recommend, TheFormRendersItsRowsStripAndToolbar)
{
    RecommandController* screen = open();
    ASSERT_NE(nullptr, screen);
    const ui::TableView* table = screen->table();
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(4, table->numberOfRowsInSection(0));
    EXPECT_EQ((gfx::Rect { 80, 10, 190, 30 }), screen->phoneField()->frame());
    EXPECT_EQ((gfx::Rect { 80, 8, 120, 35 }), screen->okButton()->frame());
    EXPECT_EQ(ui::KeyboardType::NumberPad, screen->phoneField()->keyboardType());
    ASSERT_NE(nullptr, host.findViewWithText("手机号码"));
    ASSERT_NE(nullptr, host.findViewWithText("推荐好友"));
    // The strip's top is at 376 and its bottom at 416, which leaves 44 points below it in a height
    // of 460.
    EXPECT_EQ((gfx::Rect { 0, 460 - 84, 320, 40 }), screen->toolbar2->frame());
    EXPECT_TRUE(screen->closeButton()->isHidden());
    const char* dir = std::getenv("QEL_RENDER_DIR");
    // An unset or empty QEL_RENDER_DIR falls back to /tmp. The scale of 2 matches the @2x in the
    // file name.
    ASSERT_TRUE(host.renderPNG(std::string(dir && *dir ? dir : "/tmp") + "/recommend@2x.png", 2));
    // The keyboard brings the close button; it takes the keyboard away again.
    host.tap(screen->phoneField());
    host.step(0.5);
    EXPECT_FALSE(screen->closeButton()->isHidden());
    EXPECT_EQ((gfx::Rect { 4, 216 - 44, 25, 25 }), screen->closeButton()->frame());
    host.tap(screen->closeButton());
    host.step(0.5);
    EXPECT_TRUE(screen->closeButton()->isHidden());
    EXPECT_FALSE(screen->phoneField()->isFirstResponder());
}

} // namespace
