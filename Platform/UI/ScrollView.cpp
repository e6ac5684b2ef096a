/*
 * Scrolls by moving the origin of the view's bounds. Touches on the content come through
 * interceptTouch and the scroller's own through the touches methods; both feed track, which turns
 * one finger into a drag, and endDrag then hands over to a timer that coasts, springs back or
 * settles on a page. Offset changes made here go through moveTo, which counts them and tells the
 * delegate. Deceleration and animated scrolling share m_timer and m_target, so one must be stopped
 * before the other starts. Delegate calls may destroy the view, hence the Weak checks before
 * members are used again.
 */
#include "UI/ScrollView.h"

#include "Core/RunLoop.h"
#include "UI/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kTick = 1.0 / 60;
constexpr double kDecay = 2.0;          // the swipe's speed falls by e^-2 a second
constexpr double kSpring = 12.0;        // back to the edge or onto the page
constexpr double kEdgeBrake = 25.0;     // a swipe past an edge stops quickly
constexpr double kRestSpeed = 5.0;      // points per second
constexpr double kMinFlick = 20.0;
constexpr double kPageFlick = 100.0;
constexpr double kAnimationDuration = 0.3;
constexpr double kRestBeforeRelease = 0.15;  // a finger held still this long lifts without a swipe

double now()
{
    return base::RunLoop::main().now();
}

// Covers a share of the remaining way that depends on the time passed, so late ticks do not slow
// the spring: at 1/60 s it is 1 - e^-0.2, about 18%, and 100 points become about 82. Within half a
// point it returns the target itself, which lets callers test for arrival with ==.
double springStep(double from, double to, double dt)
{
    double next = from + (to - from) * (1 - std::exp(-dt * kSpring));
    return std::abs(to - next) < 0.5 ? to : next;
}

} // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame)
{
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
}

ScrollView::~ScrollView() = default;

void ScrollView::setContentSize(Size size)
{
    m_contentSize = size;
    setNeedsLayout();
}

Point ScrollView::minOffset() const
{
    return { -m_inset.left, -m_inset.top };
}

Point ScrollView::maxOffset() const
{
    const Point lo = minOffset();
    // Content shorter than the view would put the end before the start: 300 points in a view of
    // 480 give -180 without insets. Raising it to the start leaves one resting offset and keeps
    // the range valid for std::clamp.
    return { std::max(lo.x, m_contentSize.width + m_inset.right - bounds().width()),
             std::max(lo.y, m_contentSize.height + m_inset.bottom - bounds().height()) };
}

Point ScrollView::clamped(Point p) const
{
    const Point lo = minOffset(), hi = maxOffset();
    return { std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y) };
}

// Always-bounce lets a short content be dragged only while it bounces: without the bounce there
// is nothing to move, and the drag belongs to the scroller around it.
bool ScrollView::canScrollX() const
{
    return m_scrollEnabled
        && (m_contentSize.width + m_inset.left + m_inset.right > bounds().width() || (m_alwaysBounceHorizontal && m_bounces));
}

bool ScrollView::canScrollY() const
{
    return m_scrollEnabled
        && (m_contentSize.height + m_inset.top + m_inset.bottom > bounds().height() || (m_alwaysBounceVertical && m_bounces));
}

bool ScrollView::wouldDrag(double dx, double dy) const
{
    if (!m_scrollEnabled)
        return false;
    // With the lock only the longer direction counts, and a tie goes to vertical. The distance is
    // not tested here, because the callers have already compared it with kDragThreshold.
    if (m_directionalLock)
        return std::abs(dx) > std::abs(dy) ? canScrollX() : canScrollY();
    return (std::abs(dx) >= kDragThreshold && canScrollX()) || (std::abs(dy) >= kDragThreshold && canScrollY());
}

bool ScrollView::scrollWheel(Point, double steps)
{
    if (!canScrollY() || isTracking() || steps == 0)
        return false;
    // A paging view moves one page whatever the size of steps; otherwise a step is 40 points, so 3
    // steps move 120.
    const double step = m_paging ? bounds().height() * (steps > 0 ? 1 : -1) : steps * 40;
    const Point target = clamped({ contentOffset().x, contentOffset().y + step });
    if (target == contentOffset())
        return false;  // at the edge: an outer scroller may take it
    setContentOffset(target, false);
    return true;
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    if (m_inCallback) {
        // The delegate holds the offset from inside a callback: it wins, without recursion.
        moveTo(offset);
        return;
    }
    // A coasting list ends its deceleration first, so the delegate hears of that end before the
    // new offset is set. The timer is then stopped separately, because it may be running an
    // animation instead.
    if (m_decelerating)
        stopDeceleration(true);
    m_timer.invalidate();
    // Animating to the present offset starts no timer, so no end of animation is reported for it.
    if (animated && !(offset == contentOffset())) {
        startAnimation(offset);
        return;
    }
    moveTo(offset);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    const Rect b = bounds();
    Point target = b.origin;
    if (rect.maxX() > b.maxX())
        target.x = rect.maxX() - b.width();
    // The near edges are tested last and win when the rect is larger than the view. With bounds
    // from 0 to 480 and a rect from 400 to 1000, the far edge asks for 520 and the near edge
    // brings it back to 400.
    if (rect.minX() < target.x)
        target.x = rect.minX();
    if (rect.maxY() > b.maxY())
        target.y = rect.maxY() - b.height();
    if (rect.minY() < target.y)
        target.y = rect.minY();
    setContentOffset(clamped(target), animated);
}

void ScrollView::moveTo(Point offset)
{
    Rect b = bounds();
    if (b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
    // Moves made by the delegate inside a callback are counted too; endDrag and tick compare this
    // count to learn that the delegate took over the offset.
    ++m_changes;
    offsetChanged();
    if (m_inCallback || !m_delegate)
        return;
    Weak<View> self(this);
    // While this is set, setContentOffset moves at once and the nested moveTo returns before
    // calling the delegate again.
    m_inCallback = true;
    m_delegate->scrollViewDidScroll(*this);
    if (self)
        m_inCallback = false;
}

Point ScrollView::locationOf(const Touch& touch) const
{
    // Measured in the superview, because scrolling shifts this view's own coordinates under a
    // finger that stays still.
    return touch.locationInView(superview());
}

// Watches a touch that belongs to the content and decides, once it has moved far enough, whether
// it becomes a scroll. Until then it may be held back from the content; afterwards it is either
// claimed for this scroller or declined and left to the content.
void ScrollView::interceptTouch(Touch& touch, TouchPhase phase, const Event&)
{
    Weak<View> self(this);
    // A second finger makes it the content's gesture (a pinch): the first goes to it too.
    if (phase == TouchPhase::Began && m_held.get() && m_held.get() != &touch) {
        releaseHeldTouch();
        if (!self)
            return;
    }
    const bool held = m_held.get() == &touch;
    if (phase == TouchPhase::Moved && !m_dragging && m_touch.get() == &touch && !m_declined) {
        const Point p = locationOf(touch);
        const double dx = p.x - m_start.x, dy = p.y - m_start.y;
        if (std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold)
            return;
        bool keep = true;
        // A scroller nearer the finger that moves this way keeps the touch.
        for (View* v = touch.view(); v && v != this; v = v->superview()) {
            auto* inner = dynamic_cast<ScrollView*>(v);
            // An inner scroller wins if it is already dragging, or if it follows this touch and
            // could move this way. A vertical list without sideways scrolling thus leaves a
            // sideways swipe to the scroller around it.
            if (inner && (inner->m_dragging || (inner->m_touch.get() == &touch && !inner->m_declined && inner->wouldDrag(dx, dy))))
                keep = false;
        }
        // A touch the content has not seen needs no cancelling.
        if (keep && wouldDrag(dx, dy)
            && (held || (m_canCancelContentTouches && touchesShouldCancelInContentView(touch.view())))) {
            // The hold ends without a release, and its timer with it, so the content is not handed
            // a touch that is about to be claimed.
            m_held = {};
            m_holdTimer.invalidate();
            // The scrollers inside that declined it: past here the touch's phases come to this
            // one alone, its lift too.
            for (View* v = touch.view(); v && v != this; v = v->superview())
                if (auto* inner = dynamic_cast<ScrollView*>(v))
                    inner->letGo(touch);
            if (Window* w = window())
                w->claimTouch(touch, this);
            // The touch now comes to touchesMoved, which starts the drag.
            return;
        }
        // The decision lasts until the next touch begins, so a later change of direction does not
        // start a scroll. The content now gets the touch if it was being held.
        m_declined = true;
        if (held)
            releaseHeldTouch();
        return;
    }
    // A touch that lifts while still held is given to the content first, so a quick tap is not
    // lost; a cancelled one is dropped.
    if (held)
        releaseHeldTouch(phase == TouchPhase::Cancelled);
    if (!self)
        return;
    track(touch, phase);
    // Held only if track accepted it as the scrolling finger.
    if (phase == TouchPhase::Began && m_touch.get() == &touch)
        holdContentTouch(touch);
}

void ScrollView::holdContentTouch(Touch& touch)
{
    Window* w = window();
    // Nothing is held back when the touch is on the scroller itself, already has a holder, or
    // could not become a scroll in either direction.
    if (!w || !m_delaysContentTouches || touch.view() == this || touch.holder() || !(canScrollX() || canScrollY()))
        return;
    w->holdTouch(touch, this);
    m_held = &touch;
    // A finger that neither moves nor lifts reaches the content after this delay.
    m_holdTimer = base::RunLoop::main().afterDelay(kContentTouchDelay, [this] { releaseHeldTouch(); });
}

void ScrollView::releaseHeldTouch(bool drop)
{
    Touch* touch = m_held.get();
    // Emptied before the window is asked to release the touch, so a call that comes back here
    // finds nothing left to release.
    m_held = {};
    m_holdTimer.invalidate();
    // Dropped, it stays held: the window tells its view nothing of a touch it never saw.
    if (!touch || drop)
        return;
    if (Window* w = window(); w && w->hasTouch(touch))
        w->releaseTouch(*touch);
}

// Called by an outer scroller that claims the touch. The hold is forgotten without delivering the
// touch, and tracking ends as a cancel, which also ends a drag if one had begun.
void ScrollView::letGo(Touch& touch)
{
    if (m_held.get() == &touch) {
        m_held = {};
        m_holdTimer.invalidate();
    }
    track(touch, TouchPhase::Cancelled);
}

void ScrollView::touchesBegan(const Touches& touches, const Event&)
{
    // Touches of the content can come up the responder chain to here; the view test leaves those
    // to interceptTouch.
    for (Touch* touch : touches)
        if (touch->view() == this)
            track(*touch, TouchPhase::Began);
}

void ScrollView::touchesMoved(const Touches& touches, const Event&)
{
    for (Touch* touch : touches)
        if (touch->view() == this)
            track(*touch, TouchPhase::Moved);
}

void ScrollView::touchesEnded(const Touches& touches, const Event&)
{
    for (Touch* touch : touches)
        if (touch->view() == this)
            track(*touch, TouchPhase::Ended);
}

void ScrollView::touchesCancelled(const Touches& touches, const Event&)
{
    // The cancel of the content it takes a touch from may come up the responder chain: the
    // touch is still this scroller's.
    for (Touch* touch : touches)
        if (m_touch.get() == touch && touch->claimant() != this)
            track(*touch, TouchPhase::Cancelled);
}

// Follows one finger from Began to Ended or Cancelled; phases of other touches are ignored. The
// finger stays undecided until it passes kDragThreshold, and then either drags or is declined for
// good.
void ScrollView::track(Touch& touch, TouchPhase phase)
{
    switch (phase) {
    case TouchPhase::Began:
        if (isTracking() || !m_scrollEnabled)
            return;
        // A finger on a moving list catches it.
        if (m_decelerating) {
            // Cleared directly and not through stopDeceleration, so catching the list sends no
            // scrollViewDidEndDecelerating.
            m_decelerating = false;
            m_velocity = {};
        }
        m_timer.invalidate();
        m_touch = &touch;
        m_start = m_last = locationOf(touch);
        m_lastTime = now();
        m_velocity = {};
        m_dragging = m_declined = false;
        m_lockAxis = 0;
        return;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: {
        if (m_touch.get() != &touch)
            return;
        const Point p = locationOf(touch);
        if (!m_dragging) {
            const double dx = p.x - m_start.x, dy = p.y - m_start.y;
            if (m_declined || (std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold))
                return;
            if (!wouldDrag(dx, dy)) {
                m_declined = true;
                return;
            }
            // 1 keeps the drag horizontal and 2 vertical, chosen once at its start; 0 leaves both
            // free.
            if (m_directionalLock)
                m_lockAxis = std::abs(dx) > std::abs(dy) ? 1 : 2;
            m_dragging = true;
            if (m_delegate) {
                Weak<View> self(this);
                m_delegate->scrollViewWillBeginDragging(*this);
                if (!self)
                    return;
            }
        }
        // On the first step m_last is still where the finger came down, so the distance spent
        // reaching the threshold is scrolled too.
        dragTo(p);
        return;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (m_touch.get() != &touch)
            return;
        m_touch = {};
        // A touch that never became a drag ends without any delegate call.
        if (m_dragging)
            endDrag(phase == TouchPhase::Cancelled);
        return;
    }
}

void ScrollView::dragTo(Point location)
{
    const double t = now();
    const double dt = t - m_lastTime;
    double dx = location.x - m_last.x, dy = location.y - m_last.y;
    if (m_lockAxis == 2 || !canScrollX())
        dx = 0;
    if (m_lockAxis == 1 || !canScrollY())
        dy = 0;
    const Point lo = minOffset(), hi = maxOffset();
    auto axis = [this](double o, double d, double lo, double hi) {
        double next = o - d;
        if (next >= lo && next <= hi)
            return next;
        if (!m_bounces)
            return std::clamp(next, lo, hi);
        // Rubber band: past the edge the content follows the finger at half its pace.
        const double edge = next < lo ? lo : hi;
        const double inside = (o >= lo && o <= hi) ? edge - o : 0;
        // The way up to the edge counts in full and the rest by half. At offset 10 with the edge
        // at 0, a finger moving 30 gives inside = -10 and 10 - 10 + (-30 + 10) * 0.5 = -10.
        return o + inside + (-d - inside) * 0.5;
    };
    const Point o = contentOffset();
    const Point next { axis(o.x, dx, lo.x, hi.x), axis(o.y, dy, lo.y, hi.y) };
    // Two moves at the same time give no speed and would divide by zero.
    if (dt > 0) {
        const Point v { -dx / dt, -dy / dt };
        // The first sample is taken whole; later ones weigh 80% against 20% of the old value,
        // which evens out jitter. The sign is opposite to the finger's, as the offset moves
        // against it.
        m_velocity = m_velocity == Point {} ? v : Point { v.x * 0.8 + m_velocity.x * 0.2, v.y * 0.8 + m_velocity.y * 0.2 };
    }
    m_last = location;
    m_lastTime = t;
    moveTo(next);
}

Point ScrollView::pageTarget() const
{
    const Point o = contentOffset();
    const Rect b = bounds();
    auto page = [](double offset, double size, double content, double v, bool can) {
        if (!can || size <= 0)
            return offset;
        const double at = offset / size;
        // For pages 320 wide, offset 400 is page 1.25: a fast swipe forward goes to page 2, a fast
        // one back to page 1, and a slow lift to the nearest, also 1.
        double p = v > kPageFlick ? std::floor(at) + 1 : v < -kPageFlick ? std::ceil(at) - 1 : std::round(at);
        // The small subtraction keeps a rounding error from adding a page. Content of 960 in pages
        // of 320 gives a last index of 2, and 961 gives 3.
        const double last = std::max(0.0, std::ceil(content / size - 1e-9) - 1);
        return std::clamp(p, 0.0, last) * size;
    };
    return { page(o.x, b.width(), m_contentSize.width, m_velocity.x, canScrollX()),
             page(o.y, b.height(), m_contentSize.height, m_velocity.y, canScrollY()) };
}

void ScrollView::endDrag(bool cancelled)
{
    m_dragging = false;
    // The speed was measured at the last move, so it is stale once the finger has rested.
    if (cancelled || now() - m_lastTime > kRestBeforeRelease)
        m_velocity = {};
    if (!canScrollX())
        m_velocity.x = 0;
    if (!canScrollY())
        m_velocity.y = 0;
    const Point o = contentOffset();
    bool willDecelerate;
    if (m_paging) {
        m_target = pageTarget();
        willDecelerate = !(m_target == o);
    } else {
        const bool flick = std::abs(m_velocity.x) > kMinFlick || std::abs(m_velocity.y) > kMinFlick;
        // Even without a swipe, a list left past its edge needs the timer to spring back.
        willDecelerate = flick || !(clamped(o) == o);
    }
    if (m_delegate) {
        Weak<View> self(this);
        const uint64_t before = m_changes;
        // With the flag set, an offset the delegate sets here is applied at once and shows up in
        // m_changes.
        m_inCallback = true;
        m_delegate->scrollViewDidEndDragging(*this, willDecelerate);
        if (!self)
            return;
        m_inCallback = false;
        if (m_changes != before) {
            // The delegate holds the list where it put it: no bounce back, but a promised
            // deceleration still ends once.
            m_velocity = {};
            if (willDecelerate) {
                // stopDeceleration reports an end only while this is set. The zero delay leaves
                // that report to the run loop, after the drag's own callback has returned.
                m_decelerating = true;
                m_settle = base::RunLoop::main().afterDelay(0, [this] { stopDeceleration(true); });
            }
            return;
        }
    }
    if (!willDecelerate)
        return;
    if (m_delegate) {
        Weak<View> self(this);
        m_delegate->scrollViewWillBeginDecelerating(*this);
        if (!self)
            return;
    }
    startDeceleration();
}

void ScrollView::startDeceleration()
{
    m_decelerating = true;
    // The first tick measures from here and not from an earlier movement.
    m_tickTime = now();
    m_timer = base::RunLoop::main().scheduleTimer(kTick, true, [this](base::Timer&) { tick(); });
}

void ScrollView::stopDeceleration(bool notify)
{
    m_settle.invalidate();
    if (!m_decelerating)
        return;
    // Cleared before the delegate is told, so a setContentOffset from that callback does not
    // report the end again.
    m_decelerating = false;
    m_timer.invalidate();
    m_velocity = {};
    if (notify && m_delegate)
        m_delegate->scrollViewDidEndDecelerating(*this);
}

void ScrollView::tick()
{
    const double t = now();
    const double dt = t - m_tickTime;
    m_tickTime = t;
    if (dt <= 0)
        return;
    const Point o = contentOffset();
    const Point lo = minOffset(), hi = maxOffset();
    Point next = o;
    bool done;
    if (m_paging) {
        next = { springStep(o.x, m_target.x, dt), springStep(o.y, m_target.y, dt) };
        // Equality is reached because springStep returns the target itself at the end.
        done = next == m_target;
    } else {
        auto axis = [&](double p, double& v, double l, double h) {
            const bool outside = p < l || p > h;
            if (outside) {
                // Speed heading further out is braked; speed heading back in is dropped, since the
                // spring brings the content home. Below 30 points per second the outward speed
                // ends too and the spring takes over.
                v = (p < l) == (v < 0) ? v * std::exp(-dt * kEdgeBrake) : 0;
                if (std::abs(v) < kRestSpeed * 6)
                    v = 0;
                return v != 0 ? p + v * dt : springStep(p, std::clamp(p, l, h), dt);
            }
            const double decay = std::exp(-dt * kDecay);
            // The exact distance under a decaying speed, so the path does not depend on the tick
            // rate. A swipe of 600 points per second travels about 600 / 2 = 300 points in all.
            double q = p + v * (1 - decay) / kDecay;
            v *= decay;
            if (std::abs(v) < kRestSpeed)
                v = 0;
            if (!m_bounces && (q < l || q > h)) {
                q = std::clamp(q, l, h);
                v = 0;
            }
            return q;
        };
        next.x = axis(o.x, m_velocity.x, lo.x, hi.x);
        next.y = axis(o.y, m_velocity.y, lo.y, hi.y);
        // Rest alone is not enough: past an edge the speed can be zero while the spring is still
        // working.
        done = m_velocity == Point {} && clamped(next) == next;
    }
    Weak<View> self(this);
    const uint64_t before = m_changes;
    moveTo(next);
    if (!self)
        return;
    // A hold set by the delegate while the list moves ends the movement where it put it.
    if (done || m_changes > before + 1)
        stopDeceleration(true);
}

void ScrollView::startAnimation(Point target)
{
    m_animFrom = contentOffset();
    m_target = target;
    m_animStart = now();
    // Replaces the timer that setContentOffset has just stopped.
    m_timer = base::RunLoop::main().scheduleTimer(kTick, true, [this](base::Timer&) { animationTick(); });
}

void ScrollView::animationTick()
{
    double f = std::min(1.0, (now() - m_animStart) / kAnimationDuration);
    // Eases in and out: a quarter of the time covers about 16% of the way and half the time covers
    // 50%. Capping f at 1 keeps a late tick from overshooting.
    const double e = f * f * (3 - 2 * f);
    Weak<View> self(this);
    moveTo({ m_animFrom.x + (m_target.x - m_animFrom.x) * e, m_animFrom.y + (m_target.y - m_animFrom.y) * e });
    if (!self || f < 1)
        return;
    m_timer.invalidate();
    if (m_delegate)
        m_delegate->scrollViewDidEndScrollingAnimation(*this);
    // Checked again because the callback just made may have destroyed the view.
    if (self && m_toTop) {
        m_toTop = false;
        if (m_delegate)
            m_delegate->scrollViewDidScrollToTop(*this);
    }
}

bool ScrollView::scrollToTopIn(View& root)
{
    std::vector<ScrollView*> found;
    std::vector<View*> stack { &root };
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        // A hidden view takes its whole subtree out of the search.
        if (v->isHidden())
            continue;
        if (auto* s = dynamic_cast<ScrollView*>(v); s && s->m_scrollsToTop)
            found.push_back(s);
        for (View* child : v->subviews())
            stack.push_back(child);
    }
    // Only when exactly one allows it, as on the phone.
    if (found.size() != 1)
        return false;
    ScrollView* s = found.front();
    if (s->m_delegate && !s->m_delegate->scrollViewShouldScrollToTop(*s))
        return false;
    // Only the vertical offset changes; the top includes the inset, so with an inset of 20 it is
    // -20.
    const Point target { s->contentOffset().x, s->minOffset().y };
    // Already at the top: setContentOffset would start no animation, and m_toTop would stay set
    // with no final tick to clear it.
    if (target == s->contentOffset())
        return false;
    s->m_toTop = true;
    s->setContentOffset(target, true);
    return true;
}

} // namespace ui
