#pragma once

#include "Graphics/Color.h"
#include "Graphics/Geometry.h"
#include "UI/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Context;
}

namespace ui {

using gfx::Color;
using gfx::Point;
using gfx::Rect;
using gfx::Size;
using gfx::Transform;

class ViewController;
class Window;
class AnimationDelegate;

class View;

// Views dropped during an event, a pass or an animation callback are deleted once it ends, so
// a control may remove its own screen from its action (the phone's autorelease).
struct ViewDeleter {
    ViewDeleter() = default;
    template <class U>
    ViewDeleter(const std::default_delete<U>&) {}
    void operator()(View* view) const;
};
using ViewPtr = std::unique_ptr<View, ViewDeleter>;

class DeletionGuard {
public:
    DeletionGuard();
    ~DeletionGuard();
    DeletionGuard(const DeletionGuard&) = delete;
    DeletionGuard& operator=(const DeletionGuard&) = delete;
};

enum Autoresizing : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right };
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };
enum class AnimationTransition { None, FlipFromLeft, FlipFromRight, CurlUp, CurlDown };

// A rectangle of the screen: geometry, appearance, children (owned), drawing and touches.
// Drawing is deferred: setNeedsDisplay asks for drawRect on the next run-loop pass.
class View : public Responder {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return m_bounds; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    Transform transform() const { return m_transform; }
    void setTransform(const Transform& transform);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Color color);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    bool clearsContextBeforeDrawing() const { return m_clearsContext; }
    void setClearsContextBeforeDrawing(bool clears) { m_clearsContext = clears; }
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return m_userInteraction; }
    void setUserInteractionEnabled(bool enabled) { m_userInteraction = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouch; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouch = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }
    unsigned autoresizingMask() const { return m_autoresizing; }
    void setAutoresizingMask(unsigned mask) { m_autoresizing = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode) { m_contentMode = mode; }

    View* superview() const { return m_superview; }
    std::vector<View*> subviews() const;
    size_t subviewCount() const { return m_subviews.size(); }
    View* subviewAt(size_t index) const { return index < m_subviews.size() ? m_subviews[index].get() : nullptr; }
    template <class T, class D>
    T* addSubview(std::unique_ptr<T, D> view)
    {
        T* raw = view.get();
        insertSubview(ViewPtr(view.release()), m_subviews.size());
        return raw;
    }
    View* insertSubview(ViewPtr view, size_t index);
    View* insertSubviewBelow(ViewPtr view, View* sibling);
    View* insertSubviewAbove(ViewPtr view, View* sibling);
    // Hands the view back to the caller; dropping it destroys the view and its children.
    virtual ViewPtr removeFromSuperview();
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    bool isDescendantOf(const View* view) const;
    View* viewWithTag(int tag);
    Window* window() const;
    ViewController* viewController() const { return m_controller; }

    Point convertPointTo(Point point, const View* view) const;
    Point convertPointFrom(Point point, const View* view) const;
    Rect convertRectTo(const Rect& rect, const View* view) const;
    Rect convertRectFrom(const Rect& rect, const View* view) const;
    // From this view's bounds to its superview's bounds coordinates.
    Transform toSuperviewTransform() const { return toSuperview(); }

    void setNeedsLayout();
    void layoutIfNeeded();
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect& rect);
    bool needsDisplay() const { return m_needsDisplay; }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    virtual View* hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;
    // A scroller sees the touches bound for views inside it before they do, and may take one
    // over with Window::claimTouch (the view it was bound for is then cancelled).
    virtual void interceptTouch(Touch& touch, TouchPhase phase, const Event& event) { (void)touch, (void)phase, (void)event; }

    // A mouse wheel over the view, in its coordinates; false passes it to the superview.
    virtual bool scrollWheel(Point point, double steps) { (void)point, (void)steps; return false; }

    Responder* nextResponder() const override;
    // Ends editing in this view or below; force skips the field's should-end-editing answer.
    bool endEditing(bool force);

    // Animation blocks: the model value changes at once, the screen follows over the duration.
    static void beginAnimations(const std::string& name = {}, void* context = nullptr);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    static void setAnimationRepeatCount(double count);
    static void setAnimationRepeatAutoreverses(bool autoreverses);
    static void setAnimationDelegate(AnimationDelegate* delegate);
    static void setAnimationBeginsFromCurrentState(bool fromCurrent);
    static void setAnimationTransition(AnimationTransition transition, View* view, bool cache);
    static void commitAnimations();
    static void animate(double duration, std::function<void()> changes, std::function<void(bool)> completion = {});
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

protected:
    virtual void drawRect(const Rect& rect);
    // What the view lays over its background as it is composited, in drawRect's coordinates,
    // while no layer holds its drawing: a line needs no layer of its own.
    virtual void drawOverBackground(gfx::Context& context) const { (void)context; }
    virtual void layoutSubviews() {}
    virtual void didAddSubview(View* view) { (void)view; }
    virtual void willRemoveSubview(View* view) { (void)view; }
    virtual void willMoveToSuperview(View* superview) { (void)superview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* window) { (void)window; }
    virtual void didMoveToWindow() {}
    // Changes of the whole view's look that need a redraw and a new frame on screen.
    void setNeedsComposite();

private:
    friend class Animator;
    friend class Renderer;
    friend class ViewController;
    friend class Window;

    struct Presentation {
        bool active { false };
        Point center;
        Size size;
        Transform transform;
        double alpha { 1 };
    };

    void resizeSubviews(Size oldSize);
    void notifyWillMoveToWindow(Window* window);
    void notifyMovedToWindow();
    Transform toSuperview() const;

    Rect m_bounds;
    Point m_center;
    Transform m_transform;
    Presentation m_presentation;
    int m_tag { 0 };
    bool m_hidden { false };
    double m_alpha { 1 };
    Color m_backgroundColor { Color::clear() };
    bool m_opaque { true };
    bool m_clearsContext { true };
    bool m_clipsToBounds { false };
    bool m_userInteraction { true };
    bool m_multipleTouch { false };
    bool m_exclusiveTouch { false };
    unsigned m_autoresizing { AutoresizingNone };
    bool m_autoresizesSubviews { true };
    ContentMode m_contentMode { ContentMode::ScaleToFill };

    View* m_superview { nullptr };
    std::vector<ViewPtr> m_subviews;
    ViewController* m_controller { nullptr };

    bool m_needsLayout { true };
    bool m_needsDisplay { true };
    Rect m_dirty { Rect::null() };
    bool m_dirtyAll { true };
    bool m_baseDrawCalled { false };
    std::unique_ptr<gfx::Context> m_layer;
};

} // namespace ui
