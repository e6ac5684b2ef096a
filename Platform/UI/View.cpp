/*
 * Keeps a tree of views: each parent owns its children, and each child points back at its parent.
 * Geometry is held as bounds, center and transform; the frame is computed from these, and
 * conversions between views multiply the same steps up to the root. Setters tell the animator
 * first where a value can animate, then store it and ask for layout, redraw or just a new
 * composite, which the renderer is scheduled to carry out. Moves within the tree run hooks before
 * and after the links change, and drawing layers are released once a view has no window.
 */
#include "UI/View.h"

#include "Graphics/Context.h"
#include "UI/Animator.h"
#include "UI/Application.h"
#include "UI/Renderer.h"
#include "UI/ViewController.h"
#include "UI/Window.h"

#include <algorithm>

namespace ui {

namespace {

// Counts the live guards, plus one while a sweep runs. Above zero, dropped views are queued
// instead of deleted.
int g_deletionDepth = 0;
std::vector<View*> g_pendingDeletes;

} // namespace

// A queued view stays a whole object until the outermost guard ends, so code still running in one
// of its methods can finish.
void ViewDeleter::operator()(View* view) const
{
    if (!view)
        return;
    if (g_deletionDepth > 0) {
        g_pendingDeletes.push_back(view);
        return;
    }
    delete view;
}

DeletionGuard::DeletionGuard()
{
    ++g_deletionDepth;
}

DeletionGuard::~DeletionGuard()
{
    // With nested guards, just the outermost one sweeps: at depth 2 the inner guard brings the
    // count to 1 and returns.
    if (--g_deletionDepth > 0)
        return;
    // Deleting may drop more views; they are deleted in the same sweep.
    ++g_deletionDepth;
    // The raised depth sends children dropped by these destructors back to the queue, which would
    // upset a loop running over it. Swapping the queue into a batch keeps the loop steady, and the
    // outer loop repeats until no destructor adds more.
    while (!g_pendingDeletes.empty()) {
        std::vector<View*> batch;
        batch.swap(g_pendingDeletes);
        for (View* view : batch)
            delete view;
    }
    --g_deletionDepth;
}

View::View() = default;

View::View(const Rect& frame)
{
    Rect f = frame.standardized();
    m_bounds = { 0, 0, f.width(), f.height() };
    m_center = f.center();
}

// Under a guard the children are queued, not deleted, and outlive this view for a while. Clearing
// their parent pointer first keeps them from holding one to a dead object.
View::~View()
{
    Animator::shared().viewGone(this);
    if (m_controller)
        m_controller->viewGone(this);
    // Children first learn they have no parent, so their own teardown does not reach back.
    for (auto& child : m_subviews)
        child->m_superview = nullptr;
    m_subviews.clear();
}

// The rectangle is built around the origin so the transform acts about the center. Bounds of 100
// by 50 with center (60, 45) and no transform give a frame at (10, 20), 100 by 50. The bounds
// origin plays no part.
Rect View::frame() const
{
    Rect local { -m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height() };
    if (!m_transform.isIdentity())
        local = m_transform.applyToRect(local);
    return local.offsetBy(m_center.x, m_center.y);
}

// Works back from a frame to center and size, leaving the bounds origin alone. Under a quarter
// turn, a frame of 320 by 480 is stored as bounds of 480 by 320.
void View::setFrame(const Rect& frame)
{
    Rect f = frame.standardized();
    Size size = f.size;
    if (!m_transform.isIdentity()) {
        // A quarter turn swaps the sides; other transforms keep the size.
        if (std::abs(m_transform.a) < 1e-9 && std::abs(m_transform.d) < 1e-9)
            size = { f.height(), f.width() };
        else
            size = m_bounds.size;
    }
    Animator::shared().willChange(*this);
    Size old = m_bounds.size;
    const Point oldCenter = m_center;
    m_center = f.center();
    m_bounds.size = size;
    if (!(old == size)) {
        resizeSubviews(old);
        setNeedsLayout();
        setNeedsDisplay();
    }
    // A layout that sets the frames it already has shows nothing new.
    if (!(old == size) || !(oldCenter == m_center))
        setNeedsComposite();
}

// The center stays put, so a new size grows or shrinks the view evenly on both sides. A new origin
// alone shifts the content and needs no layout or redraw, just a composite.
void View::setBounds(const Rect& bounds)
{
    // Standardizing a proper rectangle would round its size once the origin is fractional.
    Rect b = bounds.width() < 0 || bounds.height() < 0 ? bounds.standardized() : bounds;
    Animator::shared().willChange(*this);
    const Rect oldBounds = m_bounds;
    Size old = m_bounds.size;
    m_bounds = b;
    if (!(old == b.size)) {
        resizeSubviews(old);
        setNeedsLayout();
        setNeedsDisplay();
    }
    if (!(oldBounds == b))
        setNeedsComposite();
}

void View::setCenter(Point center)
{
    // Called before the equality test, so the animator hears of a set even when the value is the
    // same, and while the old value is still in place.
    Animator::shared().willChange(*this);
    if (m_center == center)
        return;
    m_center = center;
    setNeedsComposite();
}

void View::setTransform(const Transform& transform)
{
    Animator::shared().willChange(*this);
    if (m_transform == transform)
        return;
    m_transform = transform;
    setNeedsComposite();
}

void View::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    if (hidden) {
        // Input focus must not stay inside a hidden tree. The first responder may be null or not a
        // view; the cast yields null for both.
        Responder* first = Application::Instance().firstResponder();
        if (auto* view = dynamic_cast<View*>(first); view && view->isDescendantOf(this))
            view->resignFirstResponder();
    }
    setNeedsComposite();
}

void View::setAlpha(double alpha)
{
    Animator::shared().willChange(*this);
    // Clamped before comparing, so setting 1.5 on a view already at 1 changes nothing.
    const double clamped = std::clamp(alpha, 0.0, 1.0);
    if (m_alpha == clamped)
        return;
    m_alpha = clamped;
    setNeedsComposite();
}

void View::setBackgroundColor(Color color)
{
    if (m_backgroundColor == color)
        return;
    m_backgroundColor = color;
    setNeedsComposite();
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    setNeedsComposite();
}

// A snapshot of the list: the caller may add or remove children while walking it, but the pointers
// do not keep the views alive.
std::vector<View*> View::subviews() const
{
    std::vector<View*> out;
    out.reserve(m_subviews.size());
    for (auto& child : m_subviews)
        out.push_back(child.get());
    return out;
}

View* View::insertSubview(ViewPtr view, size_t index)
{
    if (!view || view.get() == this)
        return nullptr;
    View* raw = view.get();
    // Read before the links change; the window hooks run just when the old and new windows differ,
    // so a move within one window skips them.
    Window* oldWindow = raw->window();
    raw->willMoveToSuperview(this);
    if (window() != oldWindow)
        raw->notifyWillMoveToWindow(window());
    raw->m_superview = this;
    // An index past the end means the front.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), std::move(view));
    didAddSubview(raw);
    raw->didMoveToSuperview();
    if (raw->window() != oldWindow) {
        raw->notifyMovedToWindow();
        if (!raw->window())
            Renderer::releaseLayers(*raw);
    } else if (!oldWindow && Renderer::layers(*raw).count > 0) {
        // Moved between two trees out of the window before the pass that drops the left tree's
        // layers: that pass no longer reaches it.
        Renderer::releaseLayers(*raw);
    }
    setNeedsComposite();
    return raw;
}

// A sibling that is not a child of this view puts the new one at the front.
View* View::insertSubviewBelow(ViewPtr view, View* sibling)
{
    for (size_t i = 0; i < m_subviews.size(); ++i)
        if (m_subviews[i].get() == sibling)
            return insertSubview(std::move(view), i);
    return insertSubview(std::move(view), m_subviews.size());
}

View* View::insertSubviewAbove(ViewPtr view, View* sibling)
{
    for (size_t i = 0; i < m_subviews.size(); ++i)
        if (m_subviews[i].get() == sibling)
            return insertSubview(std::move(view), i + 1);
    return insertSubview(std::move(view), m_subviews.size());
}

ViewPtr View::removeFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return nullptr;
    // Focus is given up while the view is still attached, so the responder can still reach its
    // window and ancestors as it resigns.
    Responder* first = Application::Instance().firstResponder();
    if (auto* view = dynamic_cast<View*>(first); view && view->isDescendantOf(this))
        view->resignFirstResponder();
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow)
        notifyWillMoveToWindow(nullptr);
    parent->willRemoveSubview(this);
    // Looked up after the hooks have run, since they may have changed the list.
    auto it = std::find_if(parent->m_subviews.begin(), parent->m_subviews.end(),
                           [this](const ViewPtr& child) { return child.get() == this; });
    if (it == parent->m_subviews.end()) {
        m_superview = nullptr;  // an overlay child: not in the list
        return nullptr;
    }
    // Ownership is taken out before the erase; erasing the slot while it still held the view would
    // destroy it.
    ViewPtr self = std::move(*it);
    parent->m_subviews.erase(it);
    m_superview = nullptr;
    didMoveToSuperview();
    if (oldWindow) {
        notifyMovedToWindow();
        // Asked again because didMoveToSuperview may have put the view back into a window, in
        // which case it keeps its layers.
        if (!window())
            Renderer::releaseLayers(*this);
    } else if (Renderer::layers(*this).count > 0) {
        // Taken out of a tree that left the window before the pass that drops its layers (a
        // table's cell going to its reuse queue): that pass no longer reaches it.
        Renderer::releaseLayers(*this);
    }
    parent->setNeedsComposite();
    return self;
}

void View::bringSubviewToFront(View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [view](const ViewPtr& c) { return c.get() == view; });
    if (it == m_subviews.end())
        return;
    // The last child is frontmost. Bringing B forward in A, B, C, D gives A, C, D, B; the others
    // keep their order and no ownership changes hands.
    std::rotate(it, it + 1, m_subviews.end());
    setNeedsComposite();
}

void View::sendSubviewToBack(View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [view](const ViewPtr& c) { return c.get() == view; });
    if (it == m_subviews.end())
        return;
    // Sending C back in A, B, C, D gives C, A, B, D.
    std::rotate(m_subviews.begin(), it, it + 1);
    setNeedsComposite();
}

// A view counts as its own descendant, which the focus checks above rely on. A null argument gives
// false.
bool View::isDescendantOf(const View* view) const
{
    for (const View* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

// Searches depth first, this view before its children and back children before front ones. Tags
// start at 0, so asking for 0 usually returns the view itself.
View* View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (auto& child : m_subviews)
        if (View* found = child->viewWithTag(tag))
            return found;
    return nullptr;
}

// Walks to the topmost ancestor on every call. The result is null when that is not a window; a
// window without a superview is its own.
Window* View::window() const
{
    const View* top = this;
    while (top->m_superview)
        top = top->m_superview;
    return dynamic_cast<Window*>(const_cast<View*>(top));
}

Transform View::toSuperview() const
{
    // Moves the bounds center to the origin, applies the transform there, then moves to the center
    // in the superview. With bounds at (0, 40), 100 by 50, and center (60, 45), the point (0, 40)
    // becomes (-50, -25), then (10, 20), the frame's corner.
    Transform t = Transform::translation(-m_bounds.x() - m_bounds.width() / 2, -m_bounds.y() - m_bounds.height() / 2);
    t = t.concat(m_transform);
    return t.concat(Transform::translation(m_center.x, m_center.y));
}

namespace {

// From a view's bounds to the coordinates of its topmost ancestor (the window's).
Transform toRoot(const View* view)
{
    Transform t;
    // Stops before the topmost view, whose own center and transform are left out: root coordinates
    // are that view's bounds coordinates.
    for (const View* v = view; v && v->superview(); v = v->superview())
        t = t.concat(v->toSuperviewTransform());
    return t;
}

} // namespace

// Goes by way of the root, so both views must share one. A null view stands for the root itself.
Point View::convertPointTo(Point point, const View* view) const
{
    Point root = toRoot(this).apply(point);
    return view ? toRoot(view).inverted().apply(root) : root;
}

Point View::convertPointFrom(Point point, const View* view) const
{
    Point root = view ? toRoot(view).apply(point) : point;
    return toRoot(this).inverted().apply(root);
}

Rect View::convertRectTo(const Rect& rect, const View* view) const
{
    // Both legs are joined into one transform so the rectangle is mapped once, letting rotations
    // shared by the two views cancel first.
    Transform t = toRoot(this);
    if (view)
        t = t.concat(toRoot(view).inverted());
    return t.applyToRect(rect);
}

Rect View::convertRectFrom(const Rect& rect, const View* view) const
{
    Transform t = view ? toRoot(view) : Transform {};
    t = t.concat(toRoot(this).inverted());
    return t.applyToRect(rect);
}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    Renderer::schedule();
}

void View::layoutIfNeeded()
{
    if (!m_needsLayout)
        return;
    // Cleared before the call, so a layout request made during layoutSubviews is kept for a later
    // pass.
    m_needsLayout = false;
    layoutSubviews();
}

void View::setNeedsDisplay()
{
    m_needsDisplay = true;
    m_dirtyAll = true;
    Renderer::schedule();
}

void View::setNeedsDisplayInRect(const Rect& rect)
{
    Rect r = rect.standardized().intersection(m_bounds);
    if (r.isEmpty())
        return;
    // Skipped when the whole view is already due. Otherwise the area joins the one pending, or
    // replaces a leftover from an earlier draw.
    if (!m_dirtyAll || !m_needsDisplay) {
        m_dirtyAll = false;
        m_dirty = m_needsDisplay ? m_dirty.united(r) : r;
    }
    m_needsDisplay = true;
    Renderer::schedule();
}

void View::setNeedsComposite()
{
    Renderer::markChanged();
    Renderer::schedule();
}

Size View::sizeThatFits(Size) const
{
    return m_bounds.size;
}

// Keeps the frame's origin, so the center moves. The default sizeThatFits returns the current size
// and changes nothing.
void View::sizeToFit()
{
    Size size = sizeThatFits(m_bounds.size);
    Rect f = frame();
    setFrame({ f.origin, size });
}

View* View::hitTest(Point point, const Event* event)
{
    if (m_hidden || !m_userInteraction || m_alpha <= 0.01)
        return nullptr;
    if (!pointInside(point, event))
        return nullptr;
    // Front to back, so the topmost child wins. A point outside this view has already been
    // refused, so by default children cannot be hit where they stick out.
    for (size_t i = m_subviews.size(); i-- > 0;) {
        View* child = m_subviews[i].get();
        Point local = child->toSuperview().inverted().apply(point);
        if (View* hit = child->hitTest(local, event))
            return hit;
    }
    return this;
}

bool View::pointInside(Point point, const Event*) const
{
    return m_bounds.contains(point);
}

Responder* View::nextResponder() const
{
    // A controller comes between its view and the superview in the chain.
    if (m_controller)
        return m_controller;
    return m_superview;
}

// True means no editing is left here, including when the first responder was elsewhere to begin
// with.
bool View::endEditing(bool force)
{
    auto* view = dynamic_cast<View*>(Application::Instance().firstResponder());
    if (!view || !view->isDescendantOf(this))
        return true;
    if (!force)
        return view->resignFirstResponder();
    view->forceResignFirstResponder();
    return true;
}

void View::drawRect(const Rect&)
{
    // Draws nothing; the flag stays untouched when an override does not call the base.
    m_baseDrawCalled = true;
}

void View::resizeSubviews(Size old)
{
    if (!m_autoresizesSubviews)
        return;
    const double dw = m_bounds.width() - old.width, dh = m_bounds.height() - old.height;
    auto share = [](double delta, bool a, bool b, bool c, double va, double vb, double vc, double& ra, double& rb) {
        // The flexible parts take the change in proportion to their sizes, or evenly.
        double total = (a ? va : 0) + (b ? vb : 0) + (c ? vc : 0);
        int count = int(a) + int(b) + int(c);
        ra = rb = 0;
        if (count == 0)
            return;
        // Width growing from 100 to 130 with a child at x 10, 60 wide, leaves 30 on the right. If
        // width and right margin flex, width gains 30 * 60 / 90 = 20 and the margin the other 10.
        // Parts that are all zero split the change evenly.
        auto part = [&](bool on, double v) { return !on ? 0.0 : total > 0 ? delta * v / total : delta / count; };
        ra = part(a, va);
        rb = part(b, vb);
        (void)vc;
    };
    for (auto& child : m_subviews) {
        unsigned mask = child->m_autoresizing;
        if (mask == AutoresizingNone)
            continue;
        Rect f = child->frame();
        double left, width, top, height;
        share(dw, mask & FlexibleLeftMargin, mask & FlexibleWidth, mask & FlexibleRightMargin, f.x(), f.width(),
              old.width - f.maxX(), left, width);
        share(dh, mask & FlexibleTopMargin, mask & FlexibleHeight, mask & FlexibleBottomMargin, f.y(), f.height(),
              old.height - f.maxY(), top, height);
        // The far margin takes what remains, so it is not computed. Sizes stop at zero when the
        // parent shrinks a lot, and setFrame carries a size change on to the child's own subviews.
        child->setFrame({ f.x() + left, f.y() + top, std::max(0.0, f.width() + width), std::max(0.0, f.height() + height) });
    }
}

void View::notifyWillMoveToWindow(Window* window)
{
    willMoveToWindow(window);
    // Indexed with the size read on each turn, because a hook may add or remove subviews, which
    // would invalidate iterators. The parent is told before its children.
    for (size_t i = 0; i < m_subviews.size(); ++i)
        m_subviews[i]->notifyWillMoveToWindow(window);
}

void View::notifyMovedToWindow()
{
    didMoveToWindow();
    for (size_t i = 0; i < m_subviews.size(); ++i)
        m_subviews[i]->notifyMovedToWindow();
}

} // namespace ui
