/*
 * Drives a navigation controller inside a headless host and checks which appearance signals its
 * screens get, what the stack holds and what the bar shows. Named screens append each signal to
 * one shared event list, so a test can compare the exact order across screens. The fixture puts
 * screen A at the root, lets it appear and empties the list before the test body runs. Animated
 * transitions move on only as a test steps the host's clock, finishes the animations or starts
 * another push. The last tests cover object lifetimes, with screens or the stack destroyed first,
 * and the room a long back title may take.
 */
#include "Hosts/HeadlessHost.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"
#include "UI/NavigationItem.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace ui;

namespace {

// Shared by all screens of a test, which is what makes the order between two screens visible. It
// outlives each test, so SetUp and some test bodies clear it before the steps they measure.
std::vector<std::string> g_events;

class NamedScreen : public ViewController {
public:
    // The title is taken from the member because the parameter has already been moved from.
    explicit NamedScreen(std::string name) : m_name(std::move(name)) { setTitle(m_name); }
    int loads { 0 };
    // Starts true and is overwritten at each didDisappear, so it tells whether the screen had
    // already left the stack when that signal came: true after being covered by a push, false
    // after a pop.
    bool onStackAtDidDisappear { true };

    void viewWillAppear(bool) override { g_events.push_back(m_name + " willAppear"); }
    void viewDidAppear(bool) override
    {
        g_events.push_back(m_name + " didAppear");
        // The hook is emptied before it is called, so a push made inside it cannot run it a second
        // time if this screen appears again.
        if (auto hook = std::exchange(onceDidAppear, nullptr))
            hook();
    }
    // What the screen does the next time it has appeared (opens another, as some screens do).
    std::function<void()> onceDidAppear;
    void viewWillDisappear(bool) override { g_events.push_back(m_name + " willDisappear"); }
    void viewDidDisappear(bool) override
    {
        g_events.push_back(m_name + " didDisappear");
        onStackAtDidDisappear = isOnNavigationStack();
    }

protected:
    void loadView() override { ++loads; }  // sets nothing: the platform gives an empty view

private:
    std::string m_name;
};

// Members are destroyed in reverse order: the controller goes first, then the screens it points
// to, then the host. Keep the controller declared after the screens, since it is built with the
// address of one.
class NavigationTest : public ::testing::Test {
protected:
    HeadlessHost host;
    NamedScreen a { "A" }, b { "B" }, c { "C" }, d { "D" };
    NavigationController navigation { &a };

    void SetUp() override
    {
        host.window().setRootViewController(&navigation);
        // The step lets the root finish appearing; its own signals are then dropped, so tests see
        // only what they cause.
        host.step();
        g_events.clear();
    }
    // Runs before the members are destroyed, so the window no longer refers to the controller when
    // it goes.
    void TearDown() override { host.window().setRootViewController(nullptr); }
};

} // namespace

TEST_F(NavigationTest, PushLoadsTheViewOnceAndSignalsOnlyTheTwoTops)
{
    navigation.pushViewController(&b, false);
    EXPECT_EQ(b.loads, 1);
    ASSERT_NE(b.view(), nullptr);
    // Asking for the view again must not load it again, so the count stays at 1.
    EXPECT_EQ(b.loads, 1);
    EXPECT_EQ(b.view()->superview() != nullptr, true);
    EXPECT_EQ(g_events, (std::vector<std::string> { "A willDisappear", "B willAppear", "A didDisappear", "B didAppear" }));
    // A covered screen disappears but remains on the stack, unlike a popped one.
    EXPECT_TRUE(a.onStackAtDidDisappear);
    EXPECT_EQ(host.navigationStack(), (std::vector<ViewController*> { &a, &b }));
}

TEST_F(NavigationTest, AnimatedPushSeparatesWillAndDidAppearInClockTime)
{
    navigation.pushViewController(&b, true);
    EXPECT_EQ(g_events, (std::vector<std::string> { "A willDisappear", "B willAppear" }));
    // The clock stands at 0.2 s here with the push still running, and at 0.4 s after the second
    // step with it done. A transition must therefore last longer than the first step and no longer
    // than both together.
    host.step(0.2);
    EXPECT_EQ(g_events.size(), 2u);
    EXPECT_TRUE(navigation.isTransitioning());
    host.step(0.2);
    EXPECT_EQ(g_events, (std::vector<std::string> { "A willDisappear", "B willAppear", "A didDisappear", "B didAppear" }));
    EXPECT_EQ(b.view()->frame(), navigation.contentFrame());
    // The covered screen's view leaves the hierarchy only once the push has ended; the screen
    // itself is still on the stack.
    EXPECT_EQ(a.view()->superview(), nullptr);
}

TEST_F(NavigationTest, TestsCanFinishATransitionAtOnce)
{
    navigation.pushViewController(&b, true);
    host.finishAnimations();
    EXPECT_FALSE(navigation.isTransitioning());
    EXPECT_EQ(g_events.back(), "B didAppear");
}

// A screen that opens another as it appears, while the next push begins: the push that ends the
// first transition starts a second, which is ended too before the new one goes on. Every screen
// told it disappears is told it has, and the stack holds all three pushes.
TEST_F(NavigationTest, ATransitionStartedWhileAnotherEndsIsEndedTooBeforeTheNext)
{
    b.onceDidAppear = [this] { navigation.pushViewController(&c, true); };
    navigation.pushViewController(&b, true);
    host.step(0.1);
    // At 0.1 s the push of B is still running, so this call ends it first. B's didAppear then runs
    // the hook, which pushes C, and that transition is ended as well before D starts. D must land
    // above C, giving A, B, C, D.
    navigation.pushViewController(&d, true);
    host.finishAnimations();
    EXPECT_EQ(g_events, (std::vector<std::string> { "A willDisappear", "B willAppear", "A didDisappear", "B didAppear",
                                                    "B willDisappear", "C willAppear", "B didDisappear", "C didAppear",
                                                    "C willDisappear", "D willAppear", "C didDisappear", "D didAppear" }));
    EXPECT_EQ(host.navigationStack(), (std::vector<ViewController*> { &a, &b, &c, &d }));
    EXPECT_FALSE(navigation.isTransitioning());
}

TEST_F(NavigationTest, PopToRootSkipsTheControllersInBetween)
{
    navigation.setViewControllers({ &a, &b, &c, &d });
    g_events.clear();
    auto popped = navigation.popToRootViewControllerAnimated(false);
    // The popped screens come back in stack order from the bottom up, without the root.
    EXPECT_EQ(popped, (std::vector<ViewController*> { &b, &c, &d }));
    // Only the old top and the new top are signalled; B and C were covered already and hear
    // nothing.
    EXPECT_EQ(g_events, (std::vector<std::string> { "D willDisappear", "A willAppear", "D didDisappear", "A didAppear" }));
    // The stack is cut before didDisappear is sent, so the screen can tell that it was removed
    // rather than covered.
    EXPECT_FALSE(d.onStackAtDidDisappear);
}

TEST_F(NavigationTest, StackRebuildIsOneTransition)
{
    navigation.pushViewController(&b, false);
    g_events.clear();
    // Going from A, B to C, D signals just the change of top, from B to D. A leaves and C enters
    // unseen, with no signals.
    navigation.setViewControllers({ &c, &d });
    EXPECT_EQ(g_events, (std::vector<std::string> { "B willDisappear", "D willAppear", "B didDisappear", "D didAppear" }));
    EXPECT_EQ(host.navigationStack(), (std::vector<ViewController*> { &c, &d }));
    EXPECT_FALSE(a.isOnNavigationStack());
    EXPECT_FALSE(b.isOnNavigationStack());
    EXPECT_FALSE(b.onStackAtDidDisappear);
    EXPECT_TRUE(c.isOnNavigationStack());
}

TEST_F(NavigationTest, PopSignalsOnlyTheOutgoingAndIncomingTops)
{
    navigation.setViewControllers({ &a, &b, &c });
    g_events.clear();
    EXPECT_EQ(navigation.popViewControllerAnimated(false), &c);
    EXPECT_EQ(g_events, (std::vector<std::string> { "C willDisappear", "B willAppear", "C didDisappear", "B didAppear" }));
    g_events.clear();
    navigation.popToViewController(&a, false);
    EXPECT_EQ(g_events, (std::vector<std::string> { "B willDisappear", "A willAppear", "B didDisappear", "A didAppear" }));
    EXPECT_EQ(navigation.popViewControllerAnimated(false), nullptr);  // the root stays
}

TEST_F(NavigationTest, PushingAControllerAlreadyOnTheStackIsRefused)
{
    navigation.pushViewController(&b, false);
    g_events.clear();
    EXPECT_FALSE(navigation.pushViewController(&a, false));
    // Being the current top is refused in the same way as lying beneath it, and asking for
    // animation makes no difference.
    EXPECT_FALSE(navigation.pushViewController(&b, true));
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(host.navigationStack(), (std::vector<ViewController*> { &a, &b }));
}

TEST_F(NavigationTest, BackButtonShowsTheTitleBeneathAsItWasAtPushAndPops)
{
    navigation.pushViewController(&b, false);
    // The back title is taken when B is pushed, so renaming A afterwards leaves the button at "A".
    // The new name shows once A is on top again and supplies the bar's own title.
    a.setTitle("Renamed");
    host.step();
    Button* back = navigation.navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->currentTitle(), "A");
    EXPECT_EQ(navigation.navigationBar()->titleLabel()->text(), "B");
    host.tap(back);
    EXPECT_TRUE(navigation.isTransitioning());  // popped animated
    host.finishAnimations();
    EXPECT_EQ(host.navigationStack(), (std::vector<ViewController*> { &a }));
    EXPECT_EQ(navigation.navigationBar()->backButton(), nullptr);
    EXPECT_EQ(navigation.navigationBar()->titleLabel()->text(), "Renamed");
}

TEST_F(NavigationTest, BackButtonOverAScreenWithoutATitleSaysReturnAndPops)
{
    a.setTitle("");
    navigation.pushViewController(&b, false);
    host.step();
    Button* back = navigation.navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->currentTitle(), "返回");
    host.tap(back);
    host.finishAnimations();
    EXPECT_EQ(host.navigationStack(), (std::vector<ViewController*> { &a }));
}

TEST_F(NavigationTest, BarButtonItemsAndTitleViewsShowAndGoBack)
{
    int taps = 0;
    b.navigationItem().setRightBarButtonItem(
        std::make_unique<BarButtonItem>("Edit", BarButtonItemStyle::Bordered, [&taps](BarButtonItem&) { ++taps; }));
    // The navigation item takes ownership and hands back a plain pointer. That pointer stays good
    // after the pop because the item still holds the view while the bar has let go of it.
    View* titleView = b.navigationItem().setTitleView(std::make_unique<View>(Rect { 0, 0, 100, 30 }));
    navigation.pushViewController(&b, false);
    host.step();
    EXPECT_EQ(titleView->superview(), navigation.navigationBar());
    // The middle of a bar 320 wide and 44 high: 320 / 2 = 160 and 44 / 2 = 22.
    EXPECT_EQ(titleView->center(), (Point { 160, 22 }));
    Button* right = navigation.navigationBar()->rightButton();
    ASSERT_NE(right, nullptr);
    host.tap(right);
    EXPECT_EQ(taps, 1);
    navigation.popViewControllerAnimated(false);
    EXPECT_EQ(titleView->superview(), nullptr);
    EXPECT_EQ(b.navigationItem().titleView(), titleView);
}

TEST_F(NavigationTest, HiddenBarGivesTheWholeHeight)
{
    // The visible bar takes 44 points of the height: 460 - 44 = 416. Hiding it gives them back.
    EXPECT_EQ(navigation.contentFrame(), (Rect { 0, 0, 320, 416 }));
    navigation.setNavigationBarHidden(true, false);
    EXPECT_TRUE(navigation.navigationBar()->isHidden());
    EXPECT_EQ(navigation.contentFrame(), (Rect { 0, 0, 320, 460 }));
    // The view already on show is resized by the call itself, with no host step in between.
    EXPECT_EQ(a.view()->frame(), (Rect { 0, 0, 320, 460 }));
}

TEST_F(NavigationTest, ADestroyedControllerLeavesTheStack)
{
    {
        // The inner scope destroys the screen while it is the top of the stack, without a pop. Its
        // destruction alone must take it off, and the later step and push show that the controller
        // still works afterwards.
        NamedScreen temporary("T");
        navigation.pushViewController(&temporary, false);
    }
    EXPECT_EQ(host.navigationStack(), (std::vector<ViewController*> { &a }));
    host.step();
    navigation.pushViewController(&b, true);
    host.finishAnimations();
    EXPECT_EQ(host.topViewController(), &b);
}

namespace {

// A screen that, as many do, writes into a subview of its own view when it goes.
class LabelScreen : public ViewController {
public:
    // Runs before the base class is torn down, so the label is still alive as long as the view was
    // left whole with its controller. The pointer is null if the view was never loaded.
    ~LabelScreen() override
    {
        if (m_label)
            m_label->setText("gone");
    }
    Label* label() const { return m_label; }

protected:
    void loadView() override
    {
        // The base call comes first because it provides the view the label is added to. The view
        // owns the label; the member only points at it.
        ViewController::loadView();
        m_label = view()->addSubview(std::make_unique<Label>(Rect { 0, 0, 100, 20 }));
    }

private:
    Label* m_label { nullptr };
};

} // namespace

// The screens outlive the stack: whatever the stack showed when it went, mid-push included,
// each view is its controller's again, whole, out of every hierarchy.
TEST(NavigationEnd, AStackEndingBeforeItsScreensGivesTheirViewsBack)
{
    for (const bool midPush : { false, true }) {
        SCOPED_TRACE(midPush ? "mid-push" : "settled");
        HeadlessHost host;
        // Declared outside the controller's lifetime: the controller is reset by hand below, while
        // these live to the end of the pass. Their destructors then write to their labels, which
        // also exercises the views they were given back.
        LabelScreen root, middle, top;
        auto navigation = std::make_unique<NavigationController>(&root);
        host.window().setRootViewController(navigation.get());
        host.step();
        navigation->pushViewController(&middle, false);
        navigation->pushViewController(&top, midPush);
        // Makes sure the pass really tests its case: a push still running for "mid-push", none for
        // "settled".
        ASSERT_EQ(navigation->isTransitioning(), midPush);
        host.window().setRootViewController(nullptr);
        navigation.reset();
        for (LabelScreen* screen : { &root, &middle, &top }) {
            ASSERT_TRUE(screen->isViewLoaded());
            EXPECT_EQ(screen->view()->superview(), nullptr);
            // The label must still be inside its screen's view; a returned view stripped of its
            // subviews would not do.
            EXPECT_EQ(screen->label()->superview(), screen->view());
            EXPECT_FALSE(screen->isOnNavigationStack());
        }
    }
}

// A long back title over a screen with a 190-point title view: the button ends short of the
// title view, and its title is cut at its end, not in its middle.
TEST_F(NavigationTest, ALongBackTitleIsCutAtItsEndAndLeavesTheTitleViewItsRoom)
{
    a.setTitle("中国云岫证券股份有限公司证券账户");
    View* titleView = b.navigationItem().setTitleView(std::make_unique<View>(Rect { 0, 0, 190, 44 }));
    navigation.pushViewController(&b, false);
    host.step();
    Button* back = navigation.navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    // The title view is centred, so its left edge is at (320 - 190) / 2 = 65. With a gap of 5, the
    // button may reach no further than 60.
    EXPECT_LE(back->frame().maxX(), titleView->frame().minX() - 5);
    EXPECT_EQ(titleView->frame(), (Rect { 65, 0, 190, 44 }));
    EXPECT_EQ(back->titleLabel()->lineBreakMode(), LineBreakMode::TailTruncation);
    // A short title keeps its own width.
    navigation.popViewControllerAnimated(false);
    a.setTitle("A");
    // B can be pushed again because the pop took it off the stack, and this push picks up the new
    // short title.
    navigation.pushViewController(&b, false);
    host.step();
    ASSERT_NE(navigation.navigationBar()->backButton(), nullptr);
    EXPECT_LT(navigation.navigationBar()->backButton()->frame().width(), 50);
}
