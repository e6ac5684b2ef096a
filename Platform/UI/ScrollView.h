#pragma once

#include "Core/Timer.h"
#include "UI/Button.h"
#include "UI/View.h"

namespace ui {

class ScrollView;

// Not owned; it must outlive the scroll view or be cleared first.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) { (void)scrollView, (void)willDecelerate; }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
    virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView) { (void)scrollView; return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& scrollView) { (void)scrollView; }
};

enum class ScrollIndicatorStyle { Default, Black, White };

// A window onto a larger content: the content offset is the bounds' origin. Drags past a small
// threshold scroll (taking the touch from the content, and from the scrollers inside that
// declined it), rubber-band past the edges, and a swipe decelerates on the run loop's clock.
class ScrollView : public View {
public:
    static constexpr double kDragThreshold = 10;
    static constexpr double kContentTouchDelay = 0.15;

    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    ScrollViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Programmatic: scrollViewDidScroll when the value changes, never end-decelerating.
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return m_inset; }
    void setContentInset(EdgeInsets inset) { m_inset = inset; }
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool on) { m_directionalLock = on; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontal = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVertical = shows; }
    ScrollIndicatorStyle indicatorStyle() const { return m_indicatorStyle; }
    void setIndicatorStyle(ScrollIndicatorStyle style) { m_indicatorStyle = style; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    // On: a finger on the content of a scroller that can move reaches the content only after
    // kContentTouchDelay, at its lift, or once it moves in a way this scroller does not scroll;
    // one that moves far enough first scrolls, and the content never hears of it. Off (unlike
    // the phone, the default: screens ask for it): the content has the touch at once, and a
    // drag later cancels it where canCancelContentTouches allows.
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool delays) { m_delaysContentTouches = delays; }
    bool canCancelContentTouches() const { return m_canCancelContentTouches; }
    void setCanCancelContentTouches(bool can) { m_canCancelContentTouches = can; }

    bool isTracking() const { return m_touch.get() != nullptr; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // The status bar was tapped: the single visible scroller that allows it goes to its top.
    static bool scrollToTopIn(View& root);

    void interceptTouch(Touch& touch, TouchPhase phase, const Event& event) override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;
    // The desktop's mouse wheel scrolls like code does: did-scroll, no dragging or decelerating.
    bool scrollWheel(Point point, double steps) override;

protected:
    Point minOffset() const;
    Point maxOffset() const;
    // Whether a drag along (dx, dy) would move this scroller.
    bool wouldDrag(double dx, double dy) const;
    // Whether a drag may take the touch from the content view it began on; a view that keeps
    // its finger until the lift (a chart's cursor) answers no.
    virtual bool touchesShouldCancelInContentView(View* view) const { (void)view; return true; }
    // The offset moved (before the delegate hears of it).
    virtual void offsetChanged() {}

private:
    void track(Touch& touch, TouchPhase phase);
    // Another scroller took the touch: this one hears no more of it and stops following it.
    void letGo(Touch& touch);
    // Keeps a touch that began on the content from it for a moment, when this scroller may move.
    void holdContentTouch(Touch& touch);
    // The held touch goes to its view now; drop: it ends without ever reaching it.
    void releaseHeldTouch(bool drop = false);
    void beginDrag(Touch& touch);
    void dragTo(Point location);
    void endDrag(bool cancelled);
    // Sets the offset and tells the delegate; a change made by the delegate meanwhile is a hold.
    void moveTo(Point offset);
    void startDeceleration();
    void stopDeceleration(bool notify);
    void tick();
    void startAnimation(Point target);
    void animationTick();
    bool canScrollX() const;
    bool canScrollY() const;
    Point clamped(Point offset) const;
    Point pageTarget() const;
    Point locationOf(const Touch& touch) const;

    ScrollViewDelegate* m_delegate { nullptr };
    Size m_contentSize;
    EdgeInsets m_inset;
    bool m_scrollEnabled { true };
    bool m_paging { false };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_alwaysBounceHorizontal { false };
    bool m_directionalLock { false };
    bool m_showsHorizontal { true };
    bool m_showsVertical { true };
    ScrollIndicatorStyle m_indicatorStyle { ScrollIndicatorStyle::Default };
    bool m_scrollsToTop { true };
    bool m_delaysContentTouches { false };
    bool m_canCancelContentTouches { true };

    // Weak: a finger that lifts unseen (taken over further out, or its view gone) leaves no
    // tracking behind to refuse the next one.
    Weak<Touch> m_touch;
    Weak<Touch> m_held;
    base::TimerHandle m_holdTimer;
    int m_finger { -1 };
    Point m_start;
    Point m_last;
    double m_lastTime { 0 };
    Point m_velocity;  // of the offset, points per second
    bool m_dragging { false };
    bool m_declined { false };
    int m_lockAxis { 0 };  // 0 none, 1 horizontal, 2 vertical
    bool m_decelerating { false };
    bool m_inCallback { false };
    bool m_toTop { false };
    uint64_t m_changes { 0 };
    double m_tickTime { 0 };
    Point m_target;
    Point m_animFrom;
    double m_animStart { 0 };
    base::TimerHandle m_timer;
    base::TimerHandle m_settle;
};

} // namespace ui
