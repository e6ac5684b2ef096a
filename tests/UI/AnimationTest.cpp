/*
 * Checks view animations by stepping the HeadlessHost's time and reading property values, delegate
 * calls or pixels. Changes made between beginAnimations and commitAnimations take their final
 * values at once; stepping time moves only what is drawn and brings the stop callback. The
 * duration, curve, delegate and transition belong to the open block, so they are set after it
 * begins and before it is committed. Snapshots are used where the picture itself matters.
 */
#include "Hosts/HeadlessHost.h"
#include "UI/ActivityIndicatorView.h"
#include "UI/Animator.h"
#include "UI/Window.h"
#include "Core/RunLoop.h"
#include "Graphics/Context.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

// Logs animation callbacks as text. The word "finished" is added only when the flag is true, so an
// animation cut short would read differently from one that ran out.
class StopLog : public AnimationDelegate {
public:
    std::vector<std::string> calls;
    void animationWillStart(const std::string& name, void*) override { calls.push_back("start " + name); }
    void animationDidStop(const std::string& name, bool finished, void*) override
    {
        calls.push_back("stop " + name + (finished ? " finished" : ""));
    }
};

} // namespace

TEST(Animation, ModelValuesChangeAtOnce)
{
    HeadlessHost host;
    View* view = host.window().addSubview(std::make_unique<View>(Rect { 0, 0, 100, 100 }));
    StopLog log;
    View::beginAnimations("move");
    View::setAnimationDuration(1.0);
    View::setAnimationDelegate(&log);
    View::setAnimationCurve(AnimationCurve::Linear);
    view->setFrame({ 100, 200, 50, 50 });
    view->setAlpha(0.5);
    view->setTransform(Transform::rotation(M_PI));
    View::commitAnimations();
    // A half turn about the centre maps the box onto itself, so the origin still reads 100, 200
    // with the transform set.
    EXPECT_EQ(view->frame().origin, (Point { 100, 200 }));
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_EQ(view->transform(), Transform::rotation(M_PI));
    EXPECT_EQ(log.calls, (std::vector<std::string> { "start move" }));
    host.step(0.5);
    EXPECT_TRUE(Animator::shared().isAnimating());
    EXPECT_EQ(log.calls.size(), 1u);
    // 0.5 and 0.6 add up to 1.1 seconds, just past the duration of 1, so the stop is due in this
    // step and not in the one before.
    host.step(0.6);
    EXPECT_EQ(log.calls, (std::vector<std::string> { "start move", "stop move finished" }));
    EXPECT_FALSE(Animator::shared().isAnimating());
}

// The five seconds are skipped, yet the completion still may not run inside animate itself: it
// waits for the next step, so callers see the same order as with a real animation.
TEST(Animation, InstantModeEndsOnTheNextPass)
{
    HeadlessHost host;
    host.setInstantAnimations(true);
    View* view = host.window().addSubview(std::make_unique<View>(Rect { 0, 0, 10, 10 }));
    bool done = false;
    View::animate(5, [view] { view->setCenter({ 50, 50 }); }, [&done](bool finished) { done = finished; });
    EXPECT_EQ(view->center(), (Point { 50, 50 }));
    EXPECT_FALSE(done);
    host.step();
    EXPECT_TRUE(done);
}

TEST(Animation, RepeatingAutoreversingBlockFinishesOnRequest)
{
    HeadlessHost host;
    View* view = host.window().addSubview(std::make_unique<View>(Rect { 0, 0, 10, 10 }));
    StopLog log;
    View::beginAnimations("blink");
    View::setAnimationDuration(0.5);
    View::setAnimationRepeatCount(INFINITY);
    View::setAnimationRepeatAutoreverses(true);
    View::setAnimationDelegate(&log);
    view->setAlpha(0);
    View::commitAnimations();
    // Ten seconds is twenty times the duration, and the infinite repeat must still be running.
    // Only finishAnimations ends it, and the delegate is told that it finished.
    host.step(10);
    EXPECT_TRUE(Animator::shared().isAnimating());
    host.finishAnimations();
    EXPECT_FALSE(Animator::shared().isAnimating());
    EXPECT_EQ(log.calls.back(), "stop blink finished");
}

// Ends two kinds of running work early: an animation whose delegate is destroyed and whose view is
// removed, and a spinner destroyed while turning. The final step runs past the animation's one
// second, when its stop callback would be due, and no timer may be left behind.
TEST(Animation, NothingFiresOnDestroyedObjects)
{
    HeadlessHost host;
    {
        auto delegate = std::make_unique<StopLog>();
        View* view = host.window().addSubview(std::make_unique<View>(Rect { 0, 0, 10, 10 }));
        View::beginAnimations("gone");
        View::setAnimationDuration(1);
        View::setAnimationDelegate(delegate.get());
        view->setAlpha(0.2);
        View::commitAnimations();
        view->removeFromSuperview();
    }
    {
        auto spinner = std::make_unique<ActivityIndicatorView>();
        spinner->startAnimating();
        EXPECT_FALSE(spinner->isHidden());
        host.step(0.2);
        EXPECT_GT(spinner->phase(), 0);
    }
    host.step(2);  // the sanitizers catch any call on freed memory
    EXPECT_EQ(base::RunLoop::main().timerCount(), 0u);
}

TEST(Animation, GrowingFromNothingCompositesCleanly)
{
    HeadlessHost host;
    struct Box : View {
        using View::View;
        void drawRect(const Rect& r) override
        {
            gfx::Context::current()->setFillColor(Color::red());
            gfx::Context::current()->fillRect(r);
        }
    };
    View* box = host.window().addSubview(std::make_unique<Box>(Rect { 10, 30, 100, 100 }));
    host.step();
    View::beginAnimations("grow");
    View::setAnimationDuration(1);
    // Two blocks run back to back, so the second grows the box from zero size.
    box->setBounds({ 0, 0, 0, 0 });
    View::commitAnimations();
    View::beginAnimations("grow");
    View::setAnimationDuration(1);
    box->setBounds({ 0, 0, 100, 100 });
    View::commitAnimations();
    host.step(0.02);
    // Taken 0.02 seconds into a one second growth, while the box has almost no size. Drawing this
    // frame without trouble is the check; its pixels are not compared.
    auto frame = host.window().snapshot(1);
    host.step(1.5);
    frame = host.window().snapshot(1);
    // The box spans 10 to 110 across and 30 to 130 down, so (60, 80) is its centre and must be red
    // at full size.
    EXPECT_EQ(frame->pixel(60, 80).hex(), 0xff0000u);
}

TEST(Animation, FlipTransitionShowsTheOldFaceThenTheNew)
{
    HeadlessHost host;
    struct Panel : View {
        using View::View;
        Color color { Color::red() };
        void drawRect(const Rect& r) override
        {
            gfx::Context::current()->setFillColor(color);
            gfx::Context::current()->fillRect(r);
        }
    };
    auto* panel = host.window().addSubview(std::make_unique<Panel>(Rect { 0, 100, 320, 200 }));
    host.step();
    View::beginAnimations("animationID");
    View::setAnimationDuration(0.6);
    View::setAnimationCurve(AnimationCurve::EaseInOut);
    View::setAnimationTransition(AnimationTransition::FlipFromLeft, panel, true);
    // The colour changes after the transition is set, so red belongs to the old face and blue to
    // the new one.
    panel->color = Color::blue();
    panel->setNeedsDisplay();
    View::commitAnimations();
    // 0.1 of 0.6 seconds is before the halfway point, so the centre still shows red, while the
    // pixel 2 in from the left edge is already bare. The next step brings the total to 0.7, past
    // the end, and blue must reach that edge again.
    host.step(0.1);
    auto early = host.window().snapshot(1);
    EXPECT_EQ(early->pixel(160, 200).hex(), 0xff0000u);  // the old face, narrowing
    EXPECT_EQ(early->pixel(2, 200).hex(), 0x000000u);
    host.step(0.6);
    auto late = host.window().snapshot(1);
    EXPECT_EQ(late->pixel(2, 200).hex(), 0x0000ffu);
    EXPECT_FALSE(Animator::shared().isAnimating());
}
