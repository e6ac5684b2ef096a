/*
 * Checks when the network failure alert appears, which text it carries and what closing it does to
 * later failures. Most cases set a status and call the alert rule directly, while two enter
 * through recvDataFunc and drain the main loop before looking. The rule works on a failure count
 * and a limit kept in the health object, so the order of failures and taps within a case matters.
 * The last case leaves the engine out and drives the real alert view on a headless host.
 */
#include "LifecycleFixture.h"

#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/NetworkAlertView.h"
#include "UI/AlertView.h"

namespace {

const std::string kNoServer = "似乎无法连接到服务器，正在尝试切换服务器，请检查网络是否畅通";
const std::string kNoProxy = "似乎代理服务器无法连接，程序正在尝试重新连接,请检查网络代理设置是否正确.";
const std::string kLost = "似乎网络无法链接，数据通信失败，客户端将重新与服务器建立连接...";

struct NetworkTip : LifecycleFixture {
    // One failure as the receive path reports it: status, then the alert rule.
    void fail(int status = 4)
    {
        engine().health().nNetWorkStatus = status;
        engine().health().showNetWorkTip();
    }
    // Counts calls to show, including those made while the alert is already up.
    size_t shown() const { return alert->shown.size(); }
};

// The steps fit a count that restarts at 0 after a tap but at 1 after a showing. With limit 3,
// failures 4 to 7 count 1, 2, 3, 4 and the last one shows; failures 8 to 10 then count 2, 3, 4.
TEST_F(NetworkTip, CountsAgainstTheLimitAndCloseTriplesIt)
{
    // failure number → whether the alert shows; "关闭" after the third and the seventh.
    struct Step {
        bool close;
        bool shows;
    };
    const Step steps[] = {
        { false, false }, { false, true }, { false, true },  // limit 1: first silent, then every one
        { true, false },  { false, false }, { false, false }, { false, true },  // limit 3: the fourth
        { false, false }, { false, false }, { false, true },                    // then every third
        { true, false },  { false, false },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (steps[i].close) {
            ASSERT_TRUE(alert->visible);
            alert->tap(0);
        }
        // Compared by count because visible may still be true from an earlier failure.
        size_t before = shown();
        fail();
        EXPECT_EQ(shown() > before, steps[i].shows) << "failure " << i + 1;
    }
    // Two taps on the starting limit: 1 * 3 * 3.
    EXPECT_EQ(engine().health().requestMaxFailCount, 9);
}

TEST_F(NetworkTip, MessagePerStatusUnderTheOneTitle)
{
    for (auto [status, message] : { std::pair { 1, kNoServer }, std::pair { 2, kLost }, std::pair { 3, kNoProxy },
                                    std::pair { 4, kLost } }) {
        // With count and limit both 1 the very next failure shows, so each status needs a single
        // call.
        engine().health().requestFailureCount = 1;
        engine().health().requestMaxFailCount = 1;
        fail(status);
        ASSERT_FALSE(alert->shown.empty());
        EXPECT_EQ(alert->shown.back().title, "提示");
        EXPECT_EQ(alert->shown.back().message, message) << status;
    }
}

TEST_F(NetworkTip, StatusZeroChangesNothing)
{
    engine().health().requestFailureCount = 5;
    // A count of 5 is already past the starting limit of 1, so only the status can keep the alert
    // away.
    fail(0);
    EXPECT_TRUE(alert->shown.empty());
    EXPECT_EQ(engine().health().requestFailureCount, 5);
}

TEST_F(NetworkTip, GoodAnswerDismissesWithoutTheCloseRule)
{
    fail();
    fail();
    ASSERT_TRUE(alert->visible);
    // An answer in time: the intake's pass dismisses the alert from code.
    const std::vector<uint8_t> packet { 0x7B, 0x9D, 0x08, 0, 0, 0, 0 };  // an empty 2205 answer
    // The same seven bytes serve as request and answer: 0x9D, 0x08 is 0x089D, or 2205, and the
    // length field is 0.
    engine().sendRequest(packet.data(), int(packet.size()));
    DataEngine::recvDataFunc(packet.data(), uint32_t(packet.size()));
    drain();
    EXPECT_FALSE(alert->visible);
    EXPECT_EQ(alert->dismissals, 1);
    EXPECT_EQ(engine().health().requestMaxFailCount, 1) << "a dismissal from code is no \"关闭\"";
    EXPECT_EQ(engine().health().requestFailureCount, 0);
}

TEST_F(NetworkTip, NotifyCodeReachesTheAlertOnTheMainLoop)
{
    engine().bInitStatus = false;
    // With a null buffer the second argument is a code, not a length. Two calls are needed because
    // the first failure stays silent.
    DataEngine::recvDataFunc(nullptr, 1);
    DataEngine::recvDataFunc(nullptr, 1);
    drain();
    ASSERT_EQ(shown(), 1u);
    EXPECT_EQ(alert->shown[0].message, kNoServer);
}

TEST(NetworkAlertOnScreen, SecondShowingUpdatesTheOneAlertAndCodeDismissalSkipsTheButton)
{
    ui::HeadlessHost host;
    NetworkAlertView view;
    int taps = 0;
    // Adding 1 + index makes a tap on button 0 count as 1, which tells it apart from no tap.
    view.onButton = [&](NetworkAlert&, int index) { taps += 1 + index; };
    view.show("提示", kLost);
    view.show("提示", kNoProxy);
    ASSERT_EQ(ui::AlertView::shownAlerts().size(), 1u);
    ui::AlertView* shown = view.alertView();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message(), kNoProxy);
    EXPECT_EQ(shown->buttonTitleAtIndex(0), "关闭");
    EXPECT_EQ(shown->numberOfButtons(), 1);

    view.dismiss();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(taps, 0);

    view.show("提示", kNoServer);
    ASSERT_NE(view.alertView(), nullptr);
    // Takes the user's way of closing, so unlike dismiss it has to reach onButton, exactly once.
    view.alertView()->userClickedButton(0);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(view.isVisible());
}

} // namespace
