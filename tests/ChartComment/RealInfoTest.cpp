/*
 * Checks how an intraday chart polls for related information (type 2600), turns an answer into an
 * alert and reacts to the alert's buttons. A case sets flags on the engine and the owner screen,
 * then either fires a timer through the observer or delivers an answer, and looks at the packets
 * StubNet holds or the alerts the host shows. The id of the last handled comment lives in the
 * engine, so one answer decides what a later one does.
 */
#include "Core/RunLoop.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/MinuteView.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "UI/NavigationController.h"
#include "UI/Label.h"
#include "tests/MinuteChart/ChartFixture.h"

#include <algorithm>

namespace {

class RealInfoTest : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        auto& loop = base::RunLoop::main();
        // These timers have empty callbacks: the tests need their identity, not their ticks, and
        // pass their pointers to fireUpdate() themselves.
        engine().updatetimer1 = loop.scheduleTimer(15, true, [](base::Timer&) {});
        engine().updatetimer6 = loop.scheduleTimer(61.5, true, [](base::Timer&) {});
        engine().t6 = 61.5f;
        engine().isEnableRealInfo = true;
    }
    void TearDown() override
    {
        // Repeating timers run until they are invalidated, so they are stopped here, before the
        // base class takes its own set-up down.
        engine().updatetimer1.invalidate();
        engine().updatetimer6.invalidate();
        engine().stk_sid = 0;
        engine().stk_scontent.clear();
        ChartTest::TearDown();
    }

    static double now() { return base::RunLoop::main().now(); }
    static int relInfoRequests()
    {
        // Counts one type instead of comparing the whole list, so packets of other types don't
        // disturb the result.
        std::vector<int> types = sentTypes();
        return int(std::count(types.begin(), types.end(), 2600));
    }
    // The related-information answer: comment id, then its text.
    void sendComment(int32_t id, const std::string& text)
    {
        Bytes p;
        put32(p, id);
        putString(p, text);
        deliver(2600, p);
    }
};

} // namespace

TEST_F(RealInfoTest, TimerSixPollsOnlyThroughEveryGate)
{
    // The limit is 0.95 × 61.5 = 58.425 seconds, which the first two cases straddle with 58.5 and
    // 58.4. The others let 100 seconds pass, well over it, and shut one gate apiece, so a missing
    // poll can be laid to that gate.
    struct Case {
        const char* name;
        bool enabled, visible, busy, otherTimer;
        double sinceStamp;
        bool polls;
    } cases[] = {
        { "all gates open, just over 0.95 of t6", true, true, false, false, 58.5, true },
        { "just under the limit", true, true, false, false, 58.4, false },
        { "setting off", false, true, false, false, 100, false },
        { "screen not on display", true, false, false, false, 100, false },
        { "engine busy", true, true, true, false, 100, false },
        { "another timer", true, true, false, true, 100, false },
    };
    MinuteView* chart = makeChart<MinuteView>({ 0, 36, 201, 301 });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubNet::reset();
        engine().isEnableRealInfo = c.enabled;
        owner.isviewupdate = c.visible;
        engine().isbusy = c.busy;
        owner.savDistance = now() - c.sinceStamp;
        const double stamp = owner.savDistance;
        engine().observer.fireUpdate(c.otherTimer ? engine().updatetimer1.get() : engine().updatetimer6.get());
        EXPECT_EQ(relInfoRequests(), c.polls ? 1 : 0);
        // Firing the timer must not move the stamp, whether it polled or not.
        EXPECT_EQ(owner.savDistance, stamp);
        if (c.polls) {
            // "SH000001" as a market string, type 0, item 0.
            const Bytes& sent = StubNet::sent.back();
            Bytes payload(sent.begin() + DataEngine::kHeaderSize, sent.end());
            Bytes expected;
            putString(expected, "SH000001");
            put16(expected, 0);
            put32(expected, 0);
            EXPECT_EQ(payload, expected);
            // The low six bits of the first byte carry the request id; the two above them are zero
            // for this request.
            EXPECT_EQ(sent[0] >> 6, 0);
        }
    }
    (void)chart;
}

TEST_F(RealInfoTest, ACommentPopsUpOncePerNewId)
{
    // The id decides, not the text: only one above lastHandled is taken up, so 4 after 6 is
    // dropped although its text is new. An id taken up is recorded even when its text is empty.
    // With the setting off or the screen hidden nothing is recorded, so id 8 still counts as new
    // afterwards.
    struct Case {
        const char* name;
        int lastHandled, id;
        std::string text;
        bool enabled, visible;
        bool popsUp;
        int handledAfter;
    } cases[] = {
        { "first comment after start-up", -1, 0, "大盘震荡", true, true, true, 0 },
        { "newer id", 5, 6, "午后放量", true, true, true, 6 },
        { "same id again", 6, 6, "午后放量", true, true, false, 6 },
        { "lower id with another text", 6, 4, "旧评论", true, true, false, 6 },
        { "newer id, empty text: handled, nothing shown", 6, 7, "", true, true, false, 7 },
        { "setting off", 6, 8, "x", false, true, false, 6 },
        { "screen not on display", 6, 8, "x", true, false, false, 6 },
    };
    MinuteView* chart = makeChart<MinuteView>({ 0, 36, 201, 301 });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew in each pass, so no case depends on the id the one before it left.
        engine().curRealInfoId = c.lastHandled;
        engine().isEnableRealInfo = c.enabled;
        owner.isviewupdate = c.visible;
        sendComment(c.id, c.text);
        host.step();
        auto alerts = host.alerts();
        ASSERT_EQ(alerts.size(), c.popsUp ? 1u : 0u);
        EXPECT_EQ(engine().curRealInfoId, c.handledAfter);
        if (c.popsUp) {
            EXPECT_EQ(alerts[0].title, "实时解盘提示");
            EXPECT_EQ(alerts[0].message, c.text);
            EXPECT_EQ(alerts[0].buttons, (std::vector<std::string> { "更多", "关闭" }));
            EXPECT_EQ(alerts[0].alert->messageLabel()->textAlignment(), gfx::TextAlignment::Left);
            EXPECT_EQ(chart->realInfoAlert(), alerts[0].alert);
            // Closing the alert leaves the next case an empty list to count from.
            ASSERT_TRUE(host.pressAlertButton("关闭"));
        }
    }
}

TEST_F(RealInfoTest, ANewerCommentReplacesTheOpenAlertAndAnEmptyOneOnlyClosesIt)
{
    makeChart<MinuteView>({ 0, 36, 201, 301 });
    // Both answers arrive before the host steps, yet only one alert, with the second text,
    // remains.
    sendComment(1, "第一条");
    sendComment(2, "第二条");
    host.step();
    auto alerts = host.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "第二条");
    // Emptied here so that a request sent by closing the alert would be seen.
    StubNet::reset();
    sendComment(3, "");
    host.step();
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ(relInfoRequests(), 0) << "closing from code runs no button handler";
}

TEST_F(RealInfoTest, OnlyTheNewestVisibleChartShowsTheComment)
{
    ViewBaseController otherScreen;
    // This screen is on display too, so it is not visibility that keeps the older chart silent.
    otherScreen.isviewupdate = true;
    MinuteView* older = makeChart<MinuteView>({ 0, 36, 201, 301 }, &otherScreen);
    MinuteView* newer = makeChart<MinuteView>({ 0, 36, 201, 301 });
    sendComment(9, "只弹一次");
    host.step();
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_NE(newer->realInfoAlert(), nullptr);
    EXPECT_EQ(older->realInfoAlert(), nullptr);
}

TEST_F(RealInfoTest, MoreAsksForTheCommentAgainAndCloseOnlyCloses)
{
    makeChart<MinuteView>({ 0, 36, 201, 301 });
    sendComment(1, "更多内容");
    StubNet::reset();
    ASSERT_TRUE(host.pressAlertButton("关闭"));
    EXPECT_EQ(relInfoRequests(), 0);
    // The text is the same as before but the id is higher than the handled 1, so an alert opens
    // again.
    sendComment(2, "更多内容");
    ASSERT_TRUE(host.pressAlertButton("更多"));
    EXPECT_EQ(relInfoRequests(), 1);
    EXPECT_TRUE(host.alerts().empty());
}

TEST_F(RealInfoTest, AChartGoneWithItsAlertOpenLeavesAHarmlessAlert)
{
    MinuteView* chart = makeChart<MinuteView>({ 0, 36, 201, 301 });
    sendComment(1, "x");
    host.step();
    ASSERT_EQ(host.alerts().size(), 1u);
    (void)chart->removeFromSuperview();
    StubNet::reset();
    // The button that sends one request while the chart is there sends none once it is gone.
    ASSERT_TRUE(host.pressAlertButton("更多"));
    EXPECT_EQ(relInfoRequests(), 0);
}

TEST_F(RealInfoTest, MoreOpensTheRelatedInformationScreen)
{
    Qel_IphoneAppDelegate app(host.window());
    host.setInstantAnimations(true);
    host.launch(&app);
    host.finishAnimations();
    makeChart<MinuteView>({ 0, 36, 201, 301 });
    sendComment(1, "盘中点评");
    ASSERT_TRUE(host.pressAlertButton("更多"));
    // The animations are finished before the top controller is read, as the push may still be
    // under way.
    host.finishAnimations();
    EXPECT_EQ(app.NavController()->topViewController(), QelViewControllerMgr::Instance().view_array[screens::kRelatedInfo]);
    // Comes after the comparison, which still reads view_array from the instance.
    QelViewControllerMgr::releaseInstance();
}
