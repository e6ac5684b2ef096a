/*
 * Drives scroll views with simulated fingers, wheel turns and waits, and checks offsets, delegate
 * callbacks and which view ends up owning a touch. Input enters through the HeadlessHost, which
 * also moves time on: a glide, bounce, animated scroll or content delay gets further only when the
 * host steps, so tests step before reading a settled offset. PagingList plays a delegate that
 * changes the offset from inside its callbacks, while Pad stands in for content and logs its
 * touches. The later tests vary nested scrollers and delayed touches through tables of cases,
 * building a fresh host for each row.
 */
#include "Hosts/HeadlessHost.h"
#include "UI/ScrollView.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace ui;

namespace {

// The pull-to-page list: a pull more than 44 points past an edge loads a page while the list
// is held there.
struct PagingList : ScrollViewDelegate {
    // 0 when nothing is held, 1 while held at the top, 2 while held at the bottom. It is set only
    // when a drag ends.
    int state = 0;
    // Vertical offsets in the order reported, each stored before the hold below can change it, so
    // overscroll stays visible here.
    std::vector<double> offsets;
    int endDecelerating = 0;
    int willBegin = 0;
    // One entry for each lift: whether the scroller said it would go on moving by itself.
    std::vector<bool> endDragging;

    // The lowest offset that doesn't yet load a page. With 1000 points of content in a 400 point
    // view it is 1000 + 44 - 400 = 644.
    double limit(ScrollView& s) const { return s.contentSize().height + 44 - s.bounds().height(); }
    void scrollViewDidScroll(ScrollView& s) override
    {
        // Has to come before the hold. Setting the offset below can call back into this method,
        // and that ends by itself because setting an offset that is already in place gives no
        // callback.
        offsets.push_back(s.contentOffset().y);
        if (state == 2)
            s.setContentOffset({ 0, limit(s) });
        else if (state == 1)
            s.setContentOffset({ 0, -44 });
    }
    void scrollViewWillBeginDragging(ScrollView&) override { ++willBegin; }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override
    {
        endDragging.push_back(decelerate);
        // Read once, before either branch moves the offset. Both comparisons are strict, so a
        // release at exactly 644 or -44 loads nothing and ends in state 0.
        double y = s.contentOffset().y;
        if (y > limit(s)) {
            s.setContentOffset({ 0, limit(s) });
            state = 2;
        } else if (y < -44) {
            s.setContentOffset({ 0, -44 });
            state = 1;
        } else {
            // A shorter pull also releases a hold left by an earlier one.
            state = 0;
        }
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { ++endDecelerating; }
};

// Content that records what its touches did.
struct Pad : View {
    using View::View;
    std::vector<std::string> events;
    // These overrides don't call the base class, so what the pad hears isn't passed up to the
    // scroller around it.
    void touchesBegan(const Touches&, const Event&) override { events.push_back("began"); }
    void touchesMoved(const Touches&, const Event&) override { events.push_back("moved"); }
    void touchesEnded(const Touches&, const Event&) override { events.push_back("ended"); }
    void touchesCancelled(const Touches&, const Event&) override { events.push_back("cancelled"); }
};

// A 400 point high scroller over 1000 points of content, which makes 600 the last regular offset.
// It fills window y 20 to 420, so the fingers in the tests have to land there.
struct ScrollFixture : ::testing::Test {
    HeadlessHost host;
    PagingList list;
    ScrollView* scroll = nullptr;

    void SetUp() override
    {
        scroll = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 20, 320, 400 }));
        scroll->setContentSize({ 320, 1000 });
        scroll->setDelegate(&list);
        host.step();
    }
};

} // namespace

TEST_F(ScrollFixture, PullPastBottomReportsOverscrollAndHoldsWhileLoading)
{
    scroll->setContentOffset({ 0, 600 });  // the bottom
    // Drops the entry that the jump to the bottom has just made, leaving only those of the drag.
    list.offsets.clear();
    // The finger travels 280 points. Past the edge the content follows at half that rate, so the
    // pull can reach about 140 beyond 600, far more than the 44 needed.
    host.drag({ 160, 380 }, { 160, 100 }, 0.5, 10);
    ASSERT_FALSE(list.offsets.empty());
    EXPECT_GT(*std::max_element(list.offsets.begin(), list.offsets.end()), 644);  // rubber band past content − frame
    EXPECT_EQ(list.state, 2);
    EXPECT_EQ(scroll->contentOffset().y, 644);
    // Long enough for a bounce to run its course; without the hold the offset would return to 600.
    host.step(3);
    // The hold wins over the bounce back.
    EXPECT_EQ(scroll->contentOffset().y, 644);
}

TEST_F(ScrollFixture, PullPastTopIsReportedBelowZero)
{
    // The same at the other end: 240 points of pull give up to 120 past the top, well beyond -44.
    host.drag({ 160, 60 }, { 160, 300 }, 0.5, 10);
    EXPECT_LT(*std::min_element(list.offsets.begin(), list.offsets.end()), -44);
    EXPECT_EQ(list.state, 1);
    host.step(3);
    EXPECT_EQ(scroll->contentOffset().y, -44);
}

TEST_F(ScrollFixture, ShortPullBouncesBackAndSettlesOnce)
{
    // Even half of the full 60 points is only 30, short of the 44 that would start a load, so the
    // state stays 0.
    host.drag({ 160, 60 }, { 160, 120 }, 1.0, 10);  // 25 points past the top, slowly
    EXPECT_EQ(list.state, 0);
    // The bounce takes time: right after the lift the content is still past the edge.
    EXPECT_LT(scroll->contentOffset().y, 0);
    host.step(3);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // The way back from a bounce counts as deceleration and reports its end once.
    EXPECT_EQ(list.endDecelerating, 1);
}

TEST_F(ScrollFixture, SwipeEndsDeceleratingExactlyOnceAndCodeNever)
{
    // 200 points in a tenth of a second, fast enough for the content to glide on after the lift.
    host.drag({ 160, 350 }, { 160, 150 }, 0.1, 5);
    ASSERT_EQ(list.endDragging, (std::vector<bool> { true }));
    EXPECT_EQ(list.willBegin, 1);
    EXPECT_TRUE(scroll->isDecelerating());
    // Kept so that the offset after the glide can be shown to have passed the point of release.
    const double released = scroll->contentOffset().y;
    host.step(6);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(scroll->contentOffset().y, released);
    EXPECT_LE(scroll->contentOffset().y, 600);
    // Scrolling moves only the origin of the bounds; the size must stay that of the frame.
    EXPECT_EQ(scroll->bounds().height(), 400);
    EXPECT_EQ(list.endDecelerating, 1);

    list.offsets.clear();
    scroll->setContentOffset({ 0, 100 });
    scroll->setContentOffset({ 0, 100 });  // no change, no callback
    // The animated form needs the step that follows to arrive. It reports offsets on its way to
    // 300 but no end of deceleration, so that count stays at 1 from the swipe.
    scroll->setContentOffset({ 0, 300 }, true);
    host.step(1);
    EXPECT_EQ(list.offsets.front(), 100);
    EXPECT_EQ(std::count(list.offsets.begin(), list.offsets.end(), 100.0), 1);
    EXPECT_EQ(list.offsets.back(), 300);
    EXPECT_EQ(list.endDecelerating, 1);
}

TEST_F(ScrollFixture, SlowDragThatStopsDoesNotDecelerate)
{
    host.touchDown({ 160, 300 });
    // Five moves of 20 points follow the finger one for one and leave the offset at 100.
    for (int i = 1; i <= 5; ++i) {
        host.step(0.05);
        host.touchMove({ 160, 300 - 20.0 * i });
    }
    // The pause is what takes the speed out of the gesture; lifting straight after the last move
    // could start a glide.
    host.step(0.5);  // the finger rests before it lifts
    host.touchUp({ 160, 200 });
    EXPECT_EQ(list.endDragging, (std::vector<bool> { false }));
    host.step(2);
    EXPECT_EQ(list.endDecelerating, 0);
    EXPECT_EQ(scroll->contentOffset().y, 100);
}

TEST(ScrollView, PagingSettlesOnAWholePage)
{
    HeadlessHost host;
    auto* pager = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 20, 320, 200 }));
    pager->setContentSize({ 320 * 5, 200 });
    pager->setPagingEnabled(true);
    // Used here for its counters. The content is as high as the view, so the vertical offset stays
    // 0 and no hold sets in.
    PagingList d;
    pager->setDelegate(&d);
    // 100 points is less than half a page of 320, so it is the speed that turns the page.
    host.drag({ 250, 100 }, { 150, 100 }, 0.1, 4);
    host.step(2);
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(d.endDecelerating, 1);
    // Sliding back to page one is a deceleration as well, which brings the count to 2 though the
    // page didn't change.
    host.drag({ 150, 100 }, { 110, 100 }, 1.0, 4);  // slow and short: back to the same page
    host.step(2);
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(d.endDecelerating, 2);
}

TEST(ScrollPaging, SwipeOverPlainContentTurnsThePage)
{
    HeadlessHost host;
    auto* pager = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 20, 320, 200 }));
    pager->setContentSize({ 320 * 3, 200 });
    pager->setPagingEnabled(true);
    // Plain views pass their touches' cancel up to the scroller that takes the touch over.
    for (int page = 0; page < 3; ++page)
        pager->addSubview(std::make_unique<View>(Rect { 320.0 * page, 0, 320, 200 }));
    // Each swipe starts where the last one settled: 0 to 320, then to 640, the start of the third
    // and last page.
    for (double expected : { 320, 640 }) {
        host.drag({ 250, 100 }, { 150, 100 }, 0.1, 4);
        host.step(2);
        EXPECT_EQ(pager->contentOffset().x, expected);
    }
}

TEST_F(ScrollFixture, StillPressStaysWithTheContentAndADragCancelsIt)
{
    auto* pad = scroll->addSubview(std::make_unique<Pad>(Rect { 0, 0, 320, 1000 }));
    host.touchDown({ 160, 200 });
    // 3 across and 4 down is a distance of 5 points. The pad hears the move, and the scroller
    // leaves the touch alone even after a long wait.
    host.touchMove({ 163, 204 });  // within the threshold: the chart keeps its cursor
    host.step(1);
    host.touchUp({ 163, 204 });
    EXPECT_EQ(pad->events, (std::vector<std::string> { "began", "moved", "ended" }));
    EXPECT_EQ(scroll->contentOffset().y, 0);

    pad->events.clear();
    host.drag({ 160, 300 }, { 160, 200 }, 0.3, 6);
    ASSERT_GE(pad->events.size(), 2u);
    EXPECT_EQ(pad->events.front(), "began");
    // A touch that the scroller takes over ends for the content with "cancelled"; the lift is not
    // sent to it as well.
    EXPECT_EQ(pad->events.back(), "cancelled");
    EXPECT_GT(scroll->contentOffset().y, 50);
}

TEST_F(ScrollFixture, UncancellableContentKeepsItsTouch)
{
    // The pad has heard the start of the touch, and with cancelling forbidden the scroller can't
    // take it back, so the same drag that scrolls in the test above now moves nothing.
    scroll->setCanCancelContentTouches(false);
    auto* pad = scroll->addSubview(std::make_unique<Pad>(Rect { 0, 0, 320, 1000 }));
    host.drag({ 160, 300 }, { 160, 200 }, 0.3, 6);
    EXPECT_EQ(pad->events.back(), "ended");
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST(ScrollView, NestedHorizontalScrollerWithDirectionalLock)
{
    HeadlessHost host;
    auto* outer = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 20, 320, 400 }));
    outer->setContentSize({ 320, 1200 });
    auto* inner = outer->addSubview(std::make_unique<ScrollView>(Rect { 0, 0, 320, 200 }));
    // Three widths across but only as high as its frame, so there is nothing to scroll up or down
    // inside.
    inner->setContentSize({ 960, 200 });
    inner->setDirectionalLockEnabled(true);
    auto* pad = inner->addSubview(std::make_unique<Pad>(Rect { 0, 0, 960, 200 }));

    // 200 points across and 10 down: the inner scroller takes the drag, and the lock drops the
    // small vertical part.
    host.drag({ 300, 100 }, { 100, 110 }, 1.0, 8);
    EXPECT_GT(inner->contentOffset().x, 150);
    EXPECT_EQ(inner->contentOffset().y, 0);  // locked to the axis
    EXPECT_EQ(outer->contentOffset().y, 0);
    EXPECT_EQ(pad->events.back(), "cancelled");

    // Lets any glide finish first; otherwise the offset stored next could still change during the
    // second drag.
    host.step(3);
    const double x = inner->contentOffset().x;
    // Mostly vertical, begun on the inner scroller, which has no use for it. The outer one moves
    // and the 10 points sideways are lost.
    host.drag({ 160, 200 }, { 170, 50 }, 1.0, 8);
    EXPECT_GT(outer->contentOffset().y, 100);
    EXPECT_EQ(inner->contentOffset().x, x);
}

// The quote lists' grid: a sideways scroller as tall as its content inside a vertical one. An
// up-and-down drag begun on the inner's content is the outer's; the inner, which declined it,
// lets the finger go there and then, so that the next sideways drag slides it. A finger whose
// view goes as it lands, its moves and lift heard by no scroller, leaves none waiting for it.
TEST(ScrollView, AnInnerScrollerThatDeclinedADragSlidesOnTheNextOne)
{
    struct Case {
        const char* name;
        bool delays;    // the lists that ask for delayed, exclusive content touches
        bool viewGoes;  // the row under the finger is taken away as it lands
    };
    const Case cases[] = {
        { "content at once", false, false },
        { "delayed content touches", true, false },
        { "the row under the finger gone", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        auto* outer = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 20, 320, 400 }));
        outer->setContentSize({ 320, 800 });
        outer->setDirectionalLockEnabled(true);
        // As high as its content, so a vertical drag finds nothing to move here. It starts at x
        // 80, which puts all the fingers below on it.
        auto* inner = outer->addSubview(std::make_unique<ScrollView>(Rect { 80, 0, 240, 800 }));
        inner->setContentSize({ 480, 800 });
        inner->setDirectionalLockEnabled(true);
        inner->setBounces(false);
        for (ScrollView* s : { outer, inner }) {
            s->setDelaysContentTouches(c.delays);
            s->setExclusiveTouch(c.delays);
        }
        auto* pad = inner->addSubview(std::make_unique<Pad>(Rect { 0, 0, 480, 800 }));

        // Repeated on the same views because what is at stake is state left over from an earlier
        // drag, such as a finger the inner scroller still waits for.
        for (int turn = 0; turn < 3; ++turn) {
            SCOPED_TRACE(turn);
            // Up and down on the inner's content: the outer scrolls.
            outer->setContentOffset({ 0, 100 });
            host.touchDown({ 200, 300 });
            // Owns the removed pad until the turn is over, when it is put back for the sideways
            // drag.
            ViewPtr gone;
            if (c.viewGoes)
                gone = pad->removeFromSuperview();
            for (int i = 1; i <= 6; ++i) {
                host.step(0.03);
                host.touchMove({ 200, 300 - 12.0 * i });
            }
            // Six moves of 12 points make 72, so the offset goes from 100 to 172. With the row
            // gone no scroller hears the moves and it stays at 100.
            EXPECT_EQ(outer->contentOffset().y, c.viewGoes ? 100 : 172);
            if (!c.viewGoes) {
                EXPECT_FALSE(inner->isTracking()) << "the outer has the finger";
            }
            // Resting before the lift keeps the outer scroller from gliding on.
            host.step(0.2);
            host.touchUp({ 200, 228 });
            host.step(2);
            if (gone)
                inner->addSubview(std::move(gone));
            // Taken after everything has settled, to show that the sideways drag leaves the outer
            // scroller where it was.
            const double y = outer->contentOffset().y;

            // Sideways on the same content: the inner slides, the outer stays.
            inner->setContentOffset({ 0, 0 });
            host.drag({ 300, 300 }, { 150, 300 }, 0.4, 8);
            host.step(2);
            EXPECT_GT(inner->contentOffset().x, 100);
            EXPECT_EQ(outer->contentOffset().y, y);
            // Neither scroller may keep the finger once it has lifted, or the next turn would
            // start from a stale touch.
            EXPECT_FALSE(inner->isTracking());
            EXPECT_FALSE(outer->isTracking());
        }
    }
}

// A short inner scroller that always bounces moves only while it bounces: without the bounce a
// drag on it belongs to the scroller around it.
TEST(ScrollView, AlwaysBounceWithoutBounceLeavesTheDragToTheOuterScroller)
{
    struct Case {
        bool bounces;
        // Offsets expected while the finger is still down after 60 points. Without bounce the
        // outer scroller follows fully, 60 and 0; with it the inner takes the drag at half rate, 0
        // and 30.
        double outerMoved, innerMoved;
    };
    for (const Case c : { Case { false, 60, 0 }, Case { true, 0, 30 } }) {
        HeadlessHost host;
        auto* outer = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 20, 320, 400 }));
        outer->setContentSize({ 320, 1200 });
        auto* inner = outer->addSubview(std::make_unique<ScrollView>(Rect { 0, 0, 80, 1200 }));
        // Exactly the size of the frame, so bouncing is the only way this scroller can move.
        inner->setContentSize({ 80, 1200 });
        inner->setAlwaysBounceVertical(true);
        inner->setBounces(c.bounces);
        inner->addSubview(std::make_unique<Pad>(Rect { 0, 0, 80, 1200 }));

        host.touchDown({ 40, 300 });
        for (int i = 1; i <= 6; ++i) {
            host.step(0.05);
            host.touchMove({ 40, 300 - 10.0 * i });
        }
        // Checked before the lift, as a bounced offset would start to return afterwards.
        EXPECT_EQ(outer->contentOffset().y, c.outerMoved) << c.bounces;
        EXPECT_EQ(inner->contentOffset().y, c.innerMoved) << c.bounces;  // rubber band: half the finger
        host.touchUp({ 40, 240 });
    }
}

TEST(ScrollView, StatusBarTapScrollsTheOneScrollerThatAllowsIt)
{
    HeadlessHost host;
    auto* a = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 20, 320, 200 }));
    auto* b = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 220, 320, 200 }));
    a->setContentSize({ 320, 800 });
    b->setContentSize({ 320, 800 });
    a->setContentOffset({ 0, 300 });
    b->setContentOffset({ 0, 300 });
    // y 10 lies above both scrollers, which begin at y 20, so neither is hit by the tap itself.
    host.tap({ 160, 10 });
    host.step(1);
    EXPECT_EQ(a->contentOffset().y, 300);  // two allow it: neither moves
    // Leaves a as the only candidate, and the same tap now brings it from 300 to 0 while b stays.
    b->setScrollsToTop(false);
    host.tap({ 160, 10 });
    host.step(1);
    EXPECT_EQ(a->contentOffset().y, 0);
    EXPECT_EQ(b->contentOffset().y, 300);
}

TEST(ScrollView, NoBounceClampsTheDrag)
{
    HeadlessHost host;
    auto* s = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 20, 320, 400 }));
    s->setContentSize({ 320, 800 });
    s->setBounces(false);
    PagingList d;
    s->setDelegate(&d);
    host.drag({ 160, 60 }, { 160, 300 }, 0.3, 6);
    // Looks at every reported offset, not just the last, so a brief overshoot would show. A list
    // with no entries passes too, since a clamped drag need not report anything.
    EXPECT_TRUE(std::all_of(d.offsets.begin(), d.offsets.end(), [](double y) { return y >= 0; }));
    EXPECT_EQ(s->contentOffset().y, 0);
    host.drag({ 160, 300 }, { 160, 60 }, 0.3, 6);
    // The finger's 240 points exactly, short of the limit of 800 - 400 = 400, and read with no
    // further step in which a glide could add to it.
    EXPECT_EQ(s->contentOffset().y, 240);
}

TEST_F(ScrollFixture, MouseWheelScrollsLikeCodeAndStopsAtTheEdges)
{
    // One unit of the wheel is 40 points, so 3 units give 120. The result tells whether anything
    // moved.
    EXPECT_TRUE(host.scrollWheel({ 160, 200 }, 3));
    EXPECT_EQ(scroll->contentOffset().y, 120);
    EXPECT_TRUE(host.scrollWheel({ 160, 200 }, 100));
    EXPECT_EQ(scroll->contentOffset().y, 600);  // content 1000 less the 400 shown
    // Already at the bottom, so nothing moves and the call says so.
    EXPECT_FALSE(host.scrollWheel({ 160, 200 }, 1));
    EXPECT_TRUE(host.scrollWheel({ 160, 200 }, -2));
    host.step(2);
    // One callback for each turn that moved something, with no steps between: 600 - 2 * 40 = 520
    // comes at once. No drag or deceleration is reported, as with an offset set by code.
    EXPECT_EQ(list.offsets, (std::vector<double> { 120, 600, 520 }));
    EXPECT_EQ(list.endDecelerating, 0);
    EXPECT_EQ(list.willBegin, 0);
    // At 520 there is still room to scroll, so it is the switch that makes the next call return
    // false.
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(host.scrollWheel({ 160, 200 }, 1));
}

namespace {

// A scroller like the chart pages': what began on its content stays there once delivered.
struct KeepingScroller : ScrollView {
    using ScrollView::ScrollView;
    // Matters only once the content has heard the touch. While a touch is still held back there is
    // nothing to cancel, so a quick swipe scrolls even here.
    bool touchesShouldCancelInContentView(View*) const override { return false; }
};

// DownTwo puts both fingers down in one event, whereas two Down steps make two events. CancelAll
// ends all touches from the window's side.
enum class Act { Down, DownTwo, Move, Up, Wait, CancelAll };

struct GestureStep {
    Act act;
    Point at;       // for Wait: x is the seconds waited
    // Used by Down, Move and Up only; the other acts ignore it.
    int finger;
    // Cumulative, not just the news of this step: the same text twice in a row means that the step
    // delivered nothing.
    const char* heard;  // what the content has heard so far, space separated
};

struct DelayCase {
    const char* name;
    bool keeping;       // the content keeps a touch it has seen
    bool scrollable;    // the content is taller than the scroller
    std::vector<GestureStep> steps;
    // Whether the offset ends up more than 50 points down.
    bool scrolls;
};

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

} // namespace

// A delaying vertical scroller over a pad: a quick swipe is the scroller's alone, a still finger
// or a tap reaches the pad, and a move the scroller does not make goes to the pad at once.
TEST(ScrollDelay, ContentTouchesWaitForTheScrollerToDecline)
{
    // The waits are written as multiples of the delay, so the table holds if its length changes:
    // one wait of 0.6 is too short, and the second makes 1.2 and lets the touch through.
    const double wait = ScrollView::kContentTouchDelay;
    // A lift within the delay delivers "began" and "ended" together, so a tap isn't lost. A second
    // finger releases the held first one, giving two "began"; two fingers landing at once share
    // one event and skip the delay. The sideways move goes 100 across and 2 down, which this
    // scroller can't follow, so the pad gets the touch without waiting. A cancel during the delay
    // discards it: waiting twice as long afterwards brings nothing.
    const std::vector<DelayCase> cases {
        { "quick swipe", false, true,
          { { Act::Down, { 160, 300 }, 0, "" }, { Act::Move, { 160, 280 }, 0, "" },
            { Act::Move, { 160, 200 }, 0, "" }, { Act::Up, { 160, 200 }, 0, "" } }, true },
        { "tap", false, true,
          { { Act::Down, { 160, 300 }, 0, "" }, { Act::Up, { 160, 300 }, 0, "began ended" } }, false },
        { "still finger, then a drag", false, true,
          { { Act::Down, { 160, 300 }, 0, "" }, { Act::Wait, { wait * 0.6, 0 }, 0, "" },
            { Act::Wait, { wait * 0.6, 0 }, 0, "began" }, { Act::Move, { 160, 305 }, 0, "began moved" },
            { Act::Move, { 160, 200 }, 0, "began moved cancelled" }, { Act::Up, { 160, 200 }, 0, "began moved cancelled" } }, true },
        { "still finger on content that keeps it", true, true,
          { { Act::Down, { 160, 300 }, 0, "" }, { Act::Wait, { wait * 1.2, 0 }, 0, "began" },
            { Act::Move, { 160, 200 }, 0, "began moved" }, { Act::Up, { 160, 200 }, 0, "began moved ended" } }, false },
        { "quick swipe on content that keeps it", true, true,
          { { Act::Down, { 160, 300 }, 0, "" }, { Act::Move, { 160, 200 }, 0, "" }, { Act::Up, { 160, 200 }, 0, "" } }, true },
        { "sideways move of a vertical scroller", false, true,
          { { Act::Down, { 100, 300 }, 0, "" }, { Act::Move, { 200, 302 }, 0, "began moved" },
            { Act::Up, { 200, 302 }, 0, "began moved ended" } }, false },
        { "a second finger", false, true,
          { { Act::Down, { 100, 300 }, 0, "" }, { Act::Down, { 200, 300 }, 1, "began began" } }, false },
        { "two fingers at once", false, true, { { Act::DownTwo, { 100, 300 }, 0, "began" } }, false },
        { "cancelled while held", false, true,
          { { Act::Down, { 160, 300 }, 0, "" }, { Act::CancelAll, { 0, 0 }, 0, "" }, { Act::Wait, { wait * 2, 0 }, 0, "" } }, false },
        { "nothing to scroll", false, false,
          { { Act::Down, { 160, 300 }, 0, "began" }, { Act::Up, { 160, 300 }, 0, "began ended" } }, false },
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        std::unique_ptr<ScrollView> made = c.keeping ? std::make_unique<KeepingScroller>(Rect { 0, 20, 320, 400 })
                                                     : std::make_unique<ScrollView>(Rect { 0, 20, 320, 400 });
        auto* scroll = host.window().addSubview(std::move(made));
        scroll->setDelaysContentTouches(true);
        // 400 equals the height of the frame. With nothing to scroll there is no reason to hold
        // touches back, and the pad hears them immediately.
        scroll->setContentSize({ 320, c.scrollable ? 1000.0 : 400.0 });
        auto* pad = scroll->addSubview(std::make_unique<Pad>(Rect { 0, 0, 320, 1000 }));
        // Without this the pad would ignore the second finger, and the case that expects two
        // "began" would fail.
        pad->setMultipleTouchEnabled(true);
        for (const GestureStep& s : c.steps) {
            switch (s.act) {
            case Act::Down: host.touchDown(s.at, s.finger); break;
            // The second finger lands 100 points to the right of the first, still on the pad.
            case Act::DownTwo: host.touches(TouchPhase::Began, { { 0, s.at }, { 1, { s.at.x + 100, s.at.y } } }); break;
            case Act::Move: host.touchMove(s.at, s.finger); break;
            case Act::Up: host.touchUp(s.at, s.finger); break;
            case Act::Wait: host.step(s.at.x); break;
            // The step afterwards gives a late delivery the chance to show up before the log is
            // compared.
            case Act::CancelAll: host.window().cancelAllTouches(); host.step(); break;
            }
            // Compared after every step, because the cases are about when the pad hears a touch as
            // much as about what it hears.
            EXPECT_EQ(joined(pad->events), s.heard);
        }
        // The scrolling cases drag 100 points, so 50 leaves room for distance lost at the start.
        // The offset is printed because the comparison itself would show only true or false.
        EXPECT_EQ(scroll->contentOffset().y > 50, c.scrolls) << scroll->contentOffset().y;
    }
}

// Off, the content has the touch at once (and the existing cancel rules apply).
TEST(ScrollDelay, WithoutTheDelayTheContentHearsAtOnce)
{
    HeadlessHost host;
    auto* scroll = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 20, 320, 400 }));
    scroll->setContentSize({ 320, 1000 });
    // Pins the default: the delay has to be asked for.
    EXPECT_FALSE(scroll->delaysContentTouches());
    auto* pad = scroll->addSubview(std::make_unique<Pad>(Rect { 0, 0, 320, 1000 }));
    host.touchDown({ 160, 300 });
    EXPECT_EQ(joined(pad->events), "began");
    // A single move of 100 points is enough for the scroller to take over, so the pad gets
    // "cancelled" with no "moved" before it, and nothing for the lift.
    host.touchMove({ 160, 200 });
    host.touchUp({ 160, 200 });
    EXPECT_EQ(joined(pad->events), "began cancelled");
}
