/*
 * Checks view geometry, the order and ownership of subviews, hit testing, and the way touches
 * reach a view. The first two tests work on views without a window; the others build a
 * HeadlessHost, hang views in its window and either convert or hit-test points or inject numbered
 * fingers. An injected touch goes through the window's own choice of target, so the frames given
 * to the views decide who hears it. TouchLog views record what they hear, and the tests using them
 * compare that record once the gesture is over.
 */
#include "Hosts/HeadlessHost.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

// None of the overrides calls the base class, so a touch heard here stops here instead of passing
// on to the next responder.
class TouchLog : public View {
public:
    using View::View;
    std::vector<std::string> events;
    // Grows in step with events: counts[i] is the number of touches in the call that events[i]
    // names.
    std::vector<size_t> counts;

    void touchesBegan(const Touches& t, const Event& e) override { log("began", t); (void)e; }
    void touchesMoved(const Touches& t, const Event& e) override { log("moved", t); (void)e; }
    void touchesEnded(const Touches& t, const Event& e) override { log("ended", t); (void)e; }
    void touchesCancelled(const Touches& t, const Event& e) override { log("cancelled", t); (void)e; }

private:
    void log(const char* what, const Touches& t)
    {
        events.push_back(what);
        counts.push_back(t.size());
    }
};

} // namespace

TEST(View, FrameBoundsAndCenterFollowEachOther)
{
    // The centre is the origin plus half the size: 10 + 50 and 20 + 25 give (60, 45).
    View v({ 10, 20, 100, 50 });
    EXPECT_EQ(v.bounds(), (Rect { 0, 0, 100, 50 }));
    EXPECT_EQ(v.center(), (Point { 60, 45 }));
    // Moving the centre keeps the size, so the origin follows: 160 - 50 and 240 - 25 give (110,
    // 215).
    v.setCenter({ 160, 240 });
    EXPECT_EQ(v.frame(), (Rect { 110, 215, 100, 50 }));
    // Under a transform the frame is the box around the turned view. A quarter turn about (160,
    // 240) makes it 50 wide and 100 tall, from (135, 190), while the bounds keep their 100 by 50.
    v.setTransform(Transform::rotation(M_PI / 2));
    EXPECT_EQ(v.frame(), (Rect { 135, 190, 50, 100 }));
    EXPECT_EQ(v.bounds().size, (Size { 100, 50 }));
    v.setTransform(Transform::identity());
    // New bounds resize about the centre, which stays at (160, 240), so a 20 by 20 view starts at
    // (150, 230).
    v.setBounds({ 0, 0, 20, 20 });
    EXPECT_EQ(v.frame(), (Rect { 150, 230, 20, 20 }));
}

TEST(View, SubviewOrderAndOwnership)
{
    View parent({ 0, 0, 100, 100 });
    View* a = parent.addSubview(std::make_unique<View>(Rect { 0, 0, 10, 10 }));
    View* c = parent.addSubview(std::make_unique<View>());
    View* b = parent.insertSubviewBelow(std::make_unique<View>(), c);
    // With no sibling to go above, the view lands at the end of the list, which is the front.
    View* first = parent.insertSubviewAbove(std::make_unique<View>(), nullptr);
    EXPECT_EQ(parent.subviews(), (std::vector<View*> { a, b, c, first }));
    // Sending first to the back gives first, a, b, c; bringing a to the front then gives first, b,
    // c, a.
    parent.sendSubviewToBack(first);
    parent.bringSubviewToFront(a);
    EXPECT_EQ(parent.subviews(), (std::vector<View*> { first, b, c, a }));
    EXPECT_EQ(b->superview(), &parent);
    // Removal hands ownership to the caller. The result has to be kept, because b is still read
    // below through its raw pointer.
    ViewPtr taken = b->removeFromSuperview();
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(parent.subviewCount(), 3u);
    c->setTag(7);
    EXPECT_EQ(parent.viewWithTag(7), c);
    EXPECT_TRUE(c->isDescendantOf(&parent));
}

TEST(View, ConvertsPointsThroughTransformsAndBoundsOrigins)
{
    HeadlessHost host;
    View* outer = host.window().addSubview(std::make_unique<View>(Rect { 100, 100, 100, 100 }));
    outer->setBounds({ 0, 30, 100, 100 });  // scrolled down 30
    View* inner = outer->addSubview(std::make_unique<View>(Rect { 10, 40, 20, 10 }));
    // A null view stands for the window. Across it is 100 + 10; down it is 100 + 40 less the
    // bounds origin of 30, so both come to 110.
    EXPECT_EQ(inner->convertPointTo({ 0, 0 }, nullptr), (Point { 110, 110 }));
    EXPECT_EQ(inner->convertPointFrom({ 110, 110 }, nullptr), (Point { 0, 0 }));
    // The half turn goes about the outer view's centre, (150, 150), which carries (110, 110) to
    // (190, 190). The comparison allows a tiny error because M_PI is itself rounded.
    outer->setTransform(Transform::rotation(M_PI));
    Point p = inner->convertPointTo({ 0, 0 }, nullptr);
    EXPECT_NEAR(p.x, 190, 1e-9);
    EXPECT_NEAR(p.y, 190, 1e-9);
}

TEST(View, HitTestingHonoursHiddenAlphaInteractionAndTransforms)
{
    HeadlessHost host;
    Window& w = host.window();
    View* base = w.addSubview(std::make_unique<View>(Rect { 0, 0, 320, 480 }));
    View* clear = base->addSubview(std::make_unique<View>(Rect { 0, 0, 50, 50 }));
    // A clear background doesn't take a view out of hit testing, unlike an alpha of 0.
    clear->setBackgroundColor(Color::clear());
    View* hidden = base->addSubview(std::make_unique<View>(Rect { 100, 0, 50, 50 }));
    hidden->setHidden(true);
    View* faded = base->addSubview(std::make_unique<View>(Rect { 200, 0, 50, 50 }));
    faded->setAlpha(0);
    View* inert = base->addSubview(std::make_unique<View>(Rect { 0, 100, 50, 50 }));
    inert->setUserInteractionEnabled(false);
    // Covers its parent entirely and is itself enabled, so the hit at (10, 110) shows that a
    // disabled parent shuts out its whole subtree.
    View* inertChild = inert->addSubview(std::make_unique<View>(Rect { 0, 0, 50, 50 }));
    View* turned = base->addSubview(std::make_unique<View>(Rect { 100, 100, 100, 20 }));
    turned->setTransform(Transform::rotation(M_PI / 2));  // now 20 wide, 100 tall around (150, 110)
    View* outside = clear->addSubview(std::make_unique<View>(Rect { 60, 60, 10, 10 }));

    EXPECT_EQ(w.hitTest({ 10, 10 }, nullptr), clear);
    EXPECT_EQ(w.hitTest({ 110, 10 }, nullptr), base);
    EXPECT_EQ(w.hitTest({ 210, 10 }, nullptr), base);
    EXPECT_EQ(w.hitTest({ 10, 110 }, nullptr), base);
    // The turned view covers x 140 to 160 and y 60 to 160. This point lies outside the frame it
    // had before the turn, and the next one, (110, 110), lies only inside that old frame.
    EXPECT_EQ(w.hitTest({ 150, 150 }, nullptr), turned);
    EXPECT_EQ(w.hitTest({ 110, 110 }, nullptr), base);
    EXPECT_EQ(w.hitTest({ 65, 65 }, nullptr), base);  // outside its parent: not reachable
    (void)inertChild;
    (void)outside;
}

TEST(View, SecondFingerArrivesAloneAndTwoFingerMovesCarryBoth)
{
    HeadlessHost host;
    auto* view = host.window().addSubview(std::make_unique<TouchLog>(Rect { 0, 0, 320, 480 }));
    view->setMultipleTouchEnabled(true);
    host.touchDown({ 10, 10 }, 0);
    host.touchDown({ 100, 100 }, 1);
    // Both fingers move in a single event, which is why the log gets one "moved" with a count of 2
    // rather than two entries.
    host.touches(TouchPhase::Moved, { { 0, { 12, 12 } }, { 1, { 90, 90 } } });
    host.touchUp({ 12, 12 }, 0);
    host.touchUp({ 90, 90 }, 1);
    EXPECT_EQ(view->events, (std::vector<std::string> { "began", "began", "moved", "ended", "ended" }));
    EXPECT_EQ(view->counts, (std::vector<size_t> { 1, 1, 2, 1, 1 }));
}

TEST(View, SingleTouchViewIgnoresASecondFinger)
{
    HeadlessHost host;
    auto* view = host.window().addSubview(std::make_unique<TouchLog>(Rect { 0, 0, 320, 480 }));
    // Multiple touch is left at its default here. Finger 1 is dropped for its whole life, so its
    // lift isn't reported either, and finger 0 still gets its own end.
    host.touchDown({ 10, 10 }, 0);
    host.touchDown({ 100, 100 }, 1);
    host.touchUp({ 100, 100 }, 1);
    host.touchUp({ 10, 10 }, 0);
    EXPECT_EQ(view->events, (std::vector<std::string> { "began", "ended" }));
}

TEST(View, UnhandledTouchesGoToTheNextResponder)
{
    HeadlessHost host;
    auto* parent = host.window().addSubview(std::make_unique<TouchLog>(Rect { 0, 0, 320, 480 }));
    // A plain view that is hit first and handles nothing, so both halves of the tap reach the
    // parent's log.
    View* child = parent->addSubview(std::make_unique<View>(Rect { 0, 0, 50, 50 }));
    host.tap({ 10, 10 });
    EXPECT_EQ(parent->events, (std::vector<std::string> { "began", "ended" }));
    (void)child;
}

TEST(View, TouchLocationsAreInTheViewsCoordinates)
{
    HeadlessHost host;
    struct Where : View {
        using View::View;
        Point at;
        void touchesBegan(const Touches& t, const Event&) override { at = t.front()->locationInView(this); }
    };
    auto* view = host.window().addSubview(std::make_unique<Where>(Rect { 100, 200, 50, 50 }));
    host.touchDown({ 110, 230 });
    // The window point less the view's origin: 110 - 100 and 230 - 200.
    EXPECT_EQ(view->at, (Point { 10, 30 }));
    host.touchUp({ 110, 230 });
}

TEST(View, ControlRemovingItsOwnParentFromItsActionIsSafe)
{
    HeadlessHost host;
    View* screen = host.window().addSubview(std::make_unique<View>(Rect { 0, 0, 320, 480 }));
    struct Remover : View {
        using View::View;
        // The pointer returned by the removal is dropped at once, and with it the ownership of the
        // screen that holds this view. The override therefore uses no member after this call.
        void touchesEnded(const Touches&, const Event&) override { superview()->removeFromSuperview(); }
    };
    screen->addSubview(std::make_unique<Remover>(Rect { 0, 0, 100, 100 }));
    host.tap({ 50, 50 });
    EXPECT_EQ(host.window().subviewCount(), 0u);
}

TEST(View, ExclusiveTouchViewKeepsOtherFingersAway)
{
    HeadlessHost host;
    auto* exclusive = host.window().addSubview(std::make_unique<TouchLog>(Rect { 0, 0, 160, 480 }));
    exclusive->setExclusiveTouch(true);
    auto* other = host.window().addSubview(std::make_unique<TouchLog>(Rect { 160, 0, 160, 480 }));
    host.touchDown({ 10, 10 }, 0);
    // Lands on the other view while the exclusive one still has finger 0, so neither its start nor
    // its lift is heard there.
    host.touchDown({ 200, 10 }, 1);
    host.touchUp({ 200, 10 }, 1);
    host.touchUp({ 10, 10 }, 0);
    host.tap({ 200, 10 });
    EXPECT_EQ(exclusive->events, (std::vector<std::string> { "began", "ended" }));
    EXPECT_EQ(other->events, (std::vector<std::string> { "began", "ended" }));  // only the later, lone tap
}
