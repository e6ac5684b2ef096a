/*
 * Drives the app's start-up from launch to the first screen, with server answers delivered by hand
 * and time moved on by host.step. Launching sends request 1000, its answer brings out request
 * 2207, and the answers raise engine.progFlag towards 10. The answers change the engine at once,
 * while the progress widgets follow only on a tick, so the checks on them come after a step. The
 * tick that finds the step at 10 ends start-up, and a short delay then leads to an alert or to the
 * first screen. Other cases cover requests sent again, server lists that cannot be used and the
 * stored advert.
 */
#include "tests/Support/ShellFixture.h"

#include "UI/ActivityIndicatorView.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/ProgressView.h"

namespace {

using Startup = ShellTest;

const char* const kNotice = "系统维护通知";

TEST_F(Startup, ProgressScreenFollowsTheStepsUntilStartUpEnds)
{
    launch();
    ASSERT_NE(app->welcomeV, nullptr);
    EXPECT_EQ(engine.progFlag, 2) << "the registry is built during the launch";
    EXPECT_TRUE(engine.bInit);
    EXPECT_EQ(sentTypes(), std::vector<int> { 1000 });
    EXPECT_EQ(app->progTip->text(), "初始化中...");
    EXPECT_DOUBLE_EQ(app->progV->progress(), 0.0);
    EXPECT_TRUE(app->activityView->isAnimating());

    host.step(0.1);
    EXPECT_EQ(app->progTip->text(), "初始化中...") << "steps 1 and 2 keep the first text";
    // The bar shows progFlag / 10, so step 2 gives 0.2. It still read 0.0 above because no tick
    // had run since the launch.
    EXPECT_DOUBLE_EQ(app->progV->progress(), 0.2);

    deliver(1000, serverList(kNotice));
    EXPECT_EQ(engine.progFlag, 4);
    EXPECT_EQ(app->news, kNotice);
    EXPECT_EQ(sentTypes(), (std::vector<int> { 1000, 2207 })) << "the index quotes follow the server list";
    host.step(0.1);
    EXPECT_EQ(app->progTip->text(), "数据加载中...");
    EXPECT_DOUBLE_EQ(app->progV->progress(), 0.4);

    // This answer comes before the index quotes asked for above: it takes the step from 4 to 7 and
    // leaves start-up waiting for 2207.
    deliver(2945, Bytes { 'w', 'm', 'l' });
    EXPECT_EQ(engine.progFlag, 7);
    host.step(0.1);
    EXPECT_EQ(app->progTip->text(), "数据读取中...");
    EXPECT_NEAR(app->progV->progress(), 0.7, 1e-9);

    deliver(2207, indexAnswer());
    EXPECT_EQ(engine.progFlag, 10);
    EXPECT_TRUE(engine.bInit) << "start-up ends on the next tick";
    host.step(0.1);
    EXPECT_FALSE(engine.bInit);
    EXPECT_EQ(app->progTip->text(), "初始化完成...");
    EXPECT_DOUBLE_EQ(app->progV->progress(), 1.0);
    EXPECT_FALSE(app->activityView->isAnimating());
    EXPECT_TRUE(app->activityView->isHidden());
    ASSERT_TRUE(engine.updatetimer1.isValid()) << "the refresh timers start at the end";
    // Kept to compare identity later: a second start of the refresh timers would put another timer
    // object here.
    const base::Timer* refresh = engine.updatetimer1.get();

    // A late scrolling notice leaves the step at 10, and nothing starts twice.
    deliver(2945, Bytes { 'w', 'm', 'l' });
    EXPECT_EQ(engine.progFlag, 10);
    host.step(0.05);
    EXPECT_EQ(engine.updatetimer1.get(), refresh);
}

// One kind of start: firstStart goes into engine.bAnnouncement, and delay is the seconds from the
// tick that ends start-up to the alert.
struct DelayCase {
    bool firstStart;
    double delay;
};

class AlertDelay : public ShellTest, public testing::WithParamInterface<DelayCase> {};

TEST_P(AlertDelay, AlertComesAfterTheDelayOfItsStart)
{
    engine.bAnnouncement = GetParam().firstStart;
    startUp(kNotice);
    host.step(0.1);  // the tick that ends start-up
    ASSERT_FALSE(engine.bInit);
    // The two steps bracket the delay by 0.02 s on either side: for 0.1 the checks fall at 0.08
    // and 0.12, for 0.3 at 0.28 and 0.32.
    host.step(GetParam().delay - 0.02);
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_TRUE(stack().empty()) << "no first screen before the delay";
    host.step(0.04);
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].title, "公告");
}

INSTANTIATE_TEST_SUITE_P(Starts, AlertDelay, testing::Values(DelayCase { true, 0.1 }, DelayCase { false, 0.3 }),
                         [](const auto& info) { return info.param.firstStart ? "FirstStart" : "LaterStart"; });

// After the delay: the upgrade alert, the announcement over the first screen, or the first
// screen alone; each road ends with the welcome view gone and the pool alerts allowed.
TEST_F(Startup, AnnouncementLiesOverTheFirstScreenUntilAnswered)
{
    startUp(kNotice);
    // One second covers both the tick that ends start-up and the longer of the two delays, 0.3 s.
    host.step(1);
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].message, std::string("\n\n") + kNotice + "\n\n");
    EXPECT_EQ(host.alerts()[0].buttons, std::vector<std::string> { "确定" });
    EXPECT_FALSE(stack().empty()) << "the first screen is already in place";
    // The welcome view and the block on pool alerts last until the button is pressed, although the
    // first screen is already on the stack.
    EXPECT_NE(app->welcomeV, nullptr);
    EXPECT_EQ(app->progV, nullptr) << "the progress widgets went with the delay";
    EXPECT_FALSE(engine.isBulletinAlert);

    ASSERT_TRUE(host.pressAlertButton("确定"));
    EXPECT_EQ(app->welcomeV, nullptr);
    EXPECT_TRUE(engine.isBulletinAlert);
}

TEST_F(Startup, EmptyNoticeOpensTheFirstScreenAlone)
{
    startUp("");
    host.step(1);
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_FALSE(stack().empty());
    EXPECT_EQ(app->welcomeV, nullptr);
    EXPECT_TRUE(engine.isBulletinAlert);
}

TEST_F(Startup, UpgradeAlertHoldsTheFirstScreenBack)
{
    startUp(kNotice, true);
    host.step(1);
    ASSERT_EQ(host.alerts().size(), 1u) << "the upgrade alert replaces the announcement";
    const auto alert = host.alerts()[0];
    EXPECT_EQ(alert.title, "系统提示");
    EXPECT_EQ(alert.message, "  当前版本：1.0.0 \n  最新版本：2.0.0 \n  是否升级您当前使用的版本");
    EXPECT_EQ(alert.buttons, (std::vector<std::string> { "升级", "取消" }));
    EXPECT_TRUE(stack().empty());
    EXPECT_NE(app->welcomeV, nullptr);
}

class UpgradeButtons : public ShellTest, public testing::WithParamInterface<const char*> {};

// "升级" hands the address to the desktop's opener and then goes on as "取消" does, so the user
// is not left on the welcome view.
TEST_P(UpgradeButtons, EitherButtonOpensTheFirstScreen)
{
    const std::string button = GetParam();
    startUp(kNotice, true);
    host.step(1);
    ASSERT_TRUE(host.pressAlertButton(button));
    EXPECT_FALSE(stack().empty());
    EXPECT_EQ(app->welcomeV, nullptr);
    EXPECT_TRUE(engine.isBulletinAlert);
    const std::vector<std::string> opened = host.openedURLs();
    if (button == "升级")
        EXPECT_EQ(opened, std::vector<std::string> { "https://example.com/qel.deb" });
    else
        EXPECT_TRUE(opened.empty());
}

// The cases go by gtest's default index names, as a parameter name may hold only ASCII letters,
// digits and underscores, which these titles do not.
INSTANTIATE_TEST_SUITE_P(Buttons, UpgradeButtons, testing::Values("升级", "取消"));

TEST_F(Startup, WatchdogRepeatsTheCurrentStep)
{
    launch();
    // Long enough for one repeat and too short for two: the list below must hold exactly two
    // requests.
    host.step(30.5);
    EXPECT_EQ(sentTypes(), (std::vector<int> { 1000, 1000 })) << "no server list: it is asked again";
    deliver(1000, serverList(""));
    // Delivering the server list has already sent a 2207, so the last type alone would prove
    // nothing. The count must grow past this size to show a repeat.
    const size_t before = StubNet::sent.size();
    host.step(25.5);
    ASSERT_GT(StubNet::sent.size(), before);
    EXPECT_EQ(sentTypes().back(), 2207) << "after the server list the index quotes are asked again";
}

TEST_F(Startup, ServerListWithoutMarketServersKeepsTheDispatchPhase)
{
    launch();
    // Both answers go to the same launch, so the second also shows that the first left the
    // dispatch phase as it was.
    for (const Bytes& lying : { Bytes { 1, 0, 9, 0 }, serverListWithoutMarkets() }) {
        deliver(1000, lying);
        EXPECT_EQ(engine.progFlag, 2);
        EXPECT_TRUE(engine.bInitStatus);
        EXPECT_EQ(sentTypes(), std::vector<int> { 1000 }) << "no index request yet";
    }
    host.step(30.5);
    EXPECT_EQ(sentTypes(), (std::vector<int> { 1000, 1000 })) << "the server list is asked for again";
    deliver(1000, serverList(""));
    EXPECT_EQ(engine.progFlag, 4);
    EXPECT_EQ(sentTypes().back(), 2207);
}

} // namespace

namespace {

// The first tick puts a stored advert in place of the splash and the title; ids below 1 mean none.
TEST_F(ShellTest, StoredAdvertReplacesTheSplash)
{
    // Set before the launch so that the id is there when the first tick looks for an advert.
    engine.imageid = 3;
    launch();
    ASSERT_NE(app->underView, nullptr);
    host.step(0.1);
    EXPECT_EQ(app->underView->superview(), nullptr) << "splash and title leave the screen";
    EXPECT_EQ(app->progV->superview(), app->welcomeV) << "the bar moves above the advert";
    bool advertShown = false;
    for (ui::View* view : app->welcomeV->subviews())
        if (auto* image = dynamic_cast<ui::ImageView*>(view))
            advertShown = image->frame() == gfx::Rect { 20, 40, 280, 360 };
    EXPECT_TRUE(advertShown);
}

TEST_F(ShellTest, NoStoredAdvertKeepsTheSplash)
{
    engine.imageid = 0;
    launch();
    host.step(0.1);
    EXPECT_EQ(app->underView->superview(), app->welcomeV);
    // Without an advert the bar stays a direct child of the window, where the advert case moves it
    // into the welcome view.
    EXPECT_EQ(app->progV->superview(), &host.window());
}

} // namespace
