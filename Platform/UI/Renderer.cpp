#include "UI/Renderer.h"

#include "Core/RunLoop.h"
#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "UI/Animator.h"
#include "UI/View.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
bool g_scheduled = false;
uint64_t g_changes = 1;
constexpr int kLayoutRounds = 4;
} // namespace

void Renderer::schedule()
{
    g_changes++;
    if (g_scheduled)
        return;
    g_scheduled = true;
    base::RunLoop::main().post([] {});
}

void Renderer::passStarted()
{
    g_scheduled = false;
}

void Renderer::markChanged()
{
    g_changes++;
}

uint64_t Renderer::changeCount()
{
    return g_changes;
}

bool Renderer::layoutAndDisplay(View& root, double scale)
{
    DeletionGuard guard;
    bool any = false;
    for (int round = 0; round < kLayoutRounds; ++round) {
        if (!layoutPass(root))
            break;
        any = true;
    }
    any |= displayPass(root, scale, true);
    return any;
}

bool Renderer::layoutPass(View& root)
{
    std::vector<Weak<View>> pending;
    std::vector<View*> stack { &root };
    while (!stack.empty()) {
        View* view = stack.back();
        stack.pop_back();
        if (view->m_needsLayout)
            pending.emplace_back(view);
        for (auto& child : view->m_subviews)
            stack.push_back(child.get());
    }
    for (auto& ref : pending)
        if (View* view = ref.get())
            view->layoutIfNeeded();
    return !pending.empty();
}

bool Renderer::displayPass(View& root, double scale, bool onlyShown)
{
    // Collected first: a view may change the tree while it draws; what it dirties waits for the next pass.
    // A view its ancestors clip away entirely stays pending until it is scrolled or moved into sight.
    struct Visit {
        View* view;
        Rect shown;    // the part of the view's bounds space its ancestors let show
        bool limited;  // false: no limit known
    };
    std::vector<Weak<View>> pending;
    std::vector<Visit> stack { { &root, root.m_bounds, onlyShown } };
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        View* view = visit.view;
        if (view->m_hidden)
            continue;
        if (view->m_needsDisplay && (!visit.limited || visit.shown.intersects(view->m_bounds)))
            pending.emplace_back(view);
        Rect inner = visit.shown;
        bool limited = visit.limited;
        if (onlyShown && view->m_clipsToBounds && !view->m_presentation.active) {
            inner = limited ? inner.intersection(view->m_bounds) : view->m_bounds;
            limited = true;
        }
        for (auto& child : view->m_subviews) {
            const Transform t = child->toSuperview();
            // While an animation or a flat transform places a child, it is taken as shown.
            if (!limited || child->m_presentation.active || t.a * t.d - t.b * t.c == 0)
                stack.push_back({ child.get(), {}, false });
            else
                stack.push_back({ child.get(), inner.isEmpty() ? Rect::null() : t.inverted().applyToRect(inner), true });
        }
    }
    for (auto& ref : pending)
        if (View* view = ref.get())
            drawLayer(*view, scale);
    if (!pending.empty())
        markChanged();
    return !pending.empty();
}

void Renderer::drawLayer(View& view, double scale)
{
    const Rect bounds = view.m_bounds;
    const int w = int(std::ceil(bounds.width() * scale)), h = int(std::ceil(bounds.height() * scale));
    bool full = view.m_dirtyAll;
    Rect dirty = full ? bounds : view.m_dirty;
    view.m_needsDisplay = false;
    view.m_dirtyAll = false;
    view.m_dirty = Rect::null();
    if (w <= 0 || h <= 0) {
        view.m_layer.reset();
        return;
    }
    if (!view.m_layer || view.m_layer->pixelWidth() != w || view.m_layer->pixelHeight() != h
        || view.m_layer->scale() != scale) {
        view.m_layer = std::make_unique<gfx::Context>(bounds.size, scale);
        full = true;
        dirty = bounds;
    }
    gfx::Context& context = *view.m_layer;
    context.save();
    context.translate(-bounds.x(), -bounds.y());
    context.clipToRect(dirty);
    if (view.m_clearsContext)
        context.clearRect(dirty);
    view.m_baseDrawCalled = false;
    {
        gfx::Context::CurrentScope scope(context);
        view.drawRect(dirty);
    }
    context.restore();
    // A view that only has the default drawing keeps no layer.
    if (full && view.m_baseDrawCalled)
        view.m_layer.reset();
}

namespace {

Transform presentationToSuperview(const View& view, Point center, Size size, const Transform& transform)
{
    (void)view;
    Transform t = Transform::translation(-size.width / 2, -size.height / 2);
    t = t.concat(transform);
    return t.concat(Transform::translation(center.x, center.y));
}

} // namespace

void Renderer::composite(View& root, gfx::Context& context, bool black)
{
    cairo_t* cr = context.native();
    // A turned first view covers the whole frame, black where it shows nothing.
    const bool turned = black && !root.m_subviews.empty() && compositeTurned(*root.m_subviews.front(), context);
    cairo_save(cr);
    if (black && !turned) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    for (auto& child : root.m_subviews)
        if (!turned || child != root.m_subviews.front())
            compositeView(*child, context);
    cairo_restore(cr);
}

namespace {

bool near(double value, double target)
{
    return std::fabs(value - target) < 1e-9;
}

cairo_matrix_t toCairo(const Transform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

} // namespace

// A view turned a quarter (the interface held sideways) is composited upright into a kept buffer
// that starts black, then turned once into the whole frame: every layer turned on its own takes
// the slow path of the pixel library, and an exact quarter turn moves whole pixels, so the frame
// comes out the same.
bool Renderer::compositeTurned(View& view, gfx::Context& context)
{
    if (view.m_hidden || view.m_presentation.active || view.m_alpha < 0.999 || Animator::shared().transitionFor(&view))
        return false;
    cairo_t* cr = context.native();
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const Size size = view.m_bounds.size;
    const cairo_matrix_t place = toCairo(presentationToSuperview(view, view.m_center, size, view.m_transform));
    cairo_matrix_t device, turned;  // superview to frame pixels; view to frame pixels
    cairo_get_matrix(cr, &device);
    cairo_matrix_multiply(&turned, &place, &device);
    const double scale = std::fabs(turned.yx);
    if (!near(turned.xx, 0) || !near(turned.yy, 0) || scale < 0.5 || !near(std::fabs(turned.xy), scale)
        || !near(turned.x0, std::round(turned.x0)) || !near(turned.y0, std::round(turned.y0)))
        return false;
    // The frame seen from the view, in upright pixels.
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    cairo_matrix_t back = turned;
    if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS)
        return false;
    double x0 = 0, y0 = 0, x1 = width, y1 = height;
    cairo_matrix_transform_point(&back, &x0, &y0);
    cairo_matrix_transform_point(&back, &x1, &y1);
    const double left = std::round(std::min(x0, x1) * scale), top = std::round(std::min(y0, y1) * scale);
    if (!near(left, std::min(x0, x1) * scale) || !near(top, std::min(y0, y1) * scale))
        return false;

    static std::unique_ptr<gfx::Context> upright;
    if (!upright || upright->pixelWidth() != height || upright->pixelHeight() != width)
        upright = std::make_unique<gfx::Context>(Size { double(height), double(width) }, 1);
    cairo_t* ur = upright->native();
    cairo_save(ur);
    cairo_identity_matrix(ur);
    cairo_reset_clip(ur);
    cairo_set_operator(ur, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(ur, 0, 0, 0);
    cairo_paint(ur);
    cairo_set_operator(ur, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(ur, CAIRO_ANTIALIAS_DEFAULT);
    // Superview to upright pixels: undo the view's placement, then scale and move.
    cairo_matrix_t unplace = place, pixels, toUpright;
    cairo_matrix_invert(&unplace);
    cairo_matrix_init(&pixels, scale, 0, 0, scale, -left, -top);
    cairo_matrix_multiply(&toUpright, &unplace, &pixels);
    cairo_set_matrix(ur, &toUpright);
    compositeView(view, *upright);
    cairo_restore(ur);
    cairo_surface_flush(cairo_get_target(ur));

    // Frame pixels to upright pixels, for the source pattern.
    cairo_matrix_t pattern;
    cairo_matrix_multiply(&pattern, &back, &pixels);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, cairo_get_target(ur), 0, 0);
    cairo_pattern_set_matrix(cairo_get_source(cr), &pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

std::shared_ptr<gfx::Context> Renderer::snapshot(View& view, double scale)
{
    // The picture holds the whole subtree, parts its ancestors clip away included.
    DeletionGuard guard;
    displayPass(view, scale, false);
    const Size size = view.m_bounds.size;
    auto context = std::make_shared<gfx::Context>(size, scale);
    cairo_t* cr = context->native();
    // Undo the view's own placement so that it lands at the origin.
    const auto& p = view.m_presentation;
    Transform t = presentationToSuperview(view, p.active ? p.center : view.m_center, p.active ? p.size : size,
                                          p.active ? p.transform : view.m_transform).inverted();
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
    compositeView(view, *context, false);
    return context;
}

void Renderer::compositeView(View& view, gfx::Context& context, bool transitions)
{
    const auto& p = view.m_presentation;
    const double alpha = p.active ? p.alpha : view.m_alpha;
    if (view.m_hidden || alpha <= 0.001)
        return;
    const Point center = p.active ? p.center : view.m_center;
    const Size size = p.active ? p.size : view.m_bounds.size;
    const Transform transform = p.active ? p.transform : view.m_transform;

    cairo_t* cr = context.native();
    cairo_save(cr);
    Transform t = presentationToSuperview(view, center, size, transform);
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
    const Animator::Transition* transition = transitions ? Animator::shared().transitionFor(&view) : nullptr;
    if (transition && transition->before) {
        const double p = transition->progress;
        const bool flip = transition->kind == AnimationTransition::FlipFromLeft
            || transition->kind == AnimationTransition::FlipFromRight;
        auto paintBefore = [&](double alphaBefore) {
            cairo_save(cr);
            const double s = transition->before->scale();
            cairo_scale(cr, 1 / s, 1 / s);
            cairo_set_source_surface(cr, cairo_get_target(transition->before->native()), 0, 0);
            cairo_paint_with_alpha(cr, alphaBefore);
            cairo_restore(cr);
        };
        if (flip) {
            // The old face turns away edge-on, then the new one turns in.
            const double sx = p < 0.5 ? 1 - 2 * p : 2 * p - 1;
            cairo_translate(cr, size.width / 2, 0);
            cairo_scale(cr, std::max(sx, 0.001), 1);
            cairo_translate(cr, -size.width / 2, 0);
            if (p < 0.5) {
                paintBefore(alpha);
                cairo_restore(cr);
                return;
            }
        }
    }
    // Wholly outside the clip (a row scrolled away): nothing of it shows, nor of what it clips.
    bool outside = false;
    if (!transition) {
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        outside = x2 <= 0 || y2 <= 0 || x1 >= size.width || y1 >= size.height;
        if (outside && view.m_clipsToBounds) {
            cairo_restore(cr);
            return;
        }
    }
    const bool group = alpha < 0.999;
    if (group)
        cairo_push_group(cr);
    if (!outside && !view.m_backgroundColor.isClear()) {
        const Color& c = view.m_backgroundColor;
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_rectangle(cr, 0, 0, size.width, size.height);
        cairo_fill(cr);
    }
    if (!outside && view.m_layer && size.width > 0 && size.height > 0 && view.m_bounds.width() > 0
        && view.m_bounds.height() > 0) {
        cairo_save(cr);
        const double s = view.m_layer->scale();
        // Stretched while a size animation runs; the model size redraws at the end.
        cairo_scale(cr, size.width / view.m_bounds.width() / s, size.height / view.m_bounds.height() / s);
        cairo_set_source_surface(cr, cairo_get_target(view.m_layer->native()), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    if (view.m_clipsToBounds) {
        cairo_rectangle(cr, 0, 0, size.width, size.height);
        cairo_clip(cr);
    }
    cairo_translate(cr, -view.m_bounds.x(), -view.m_bounds.y());
    for (auto& child : view.m_subviews)
        compositeView(*child, context, transitions);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    if (transition && transition->before && (transition->kind == AnimationTransition::CurlUp
                                             || transition->kind == AnimationTransition::CurlDown)) {
        // A curl lifts the old page off (up or down) over the new one.
        const double p = transition->progress;
        const double dy = (transition->kind == AnimationTransition::CurlUp ? -1 : 1) * p * size.height;
        cairo_translate(cr, view.m_bounds.x(), view.m_bounds.y());
        cairo_rectangle(cr, 0, 0, size.width, size.height);
        cairo_clip(cr);
        cairo_translate(cr, 0, dy);
        const double s = transition->before->scale();
        cairo_scale(cr, 1 / s, 1 / s);
        cairo_set_source_surface(cr, cairo_get_target(transition->before->native()), 0, 0);
        cairo_paint_with_alpha(cr, alpha * (1 - p));
    }
    cairo_restore(cr);
}

void Renderer::drawTree(View& root, gfx::Context& context)
{
    DeletionGuard guard;
    std::vector<Weak<View>> children;
    for (auto& child : root.m_subviews)
        children.emplace_back(child.get());
    for (auto& ref : children)
        if (View* child = ref.get())
            drawTreeView(*child, context);
}

void Renderer::drawView(View& view, gfx::Context& context)
{
    DeletionGuard guard;
    drawTreeView(view, context);
}

void Renderer::drawTreeView(View& view, gfx::Context& context)
{
    if (view.m_hidden || view.m_alpha <= 0.001)
        return;
    context.save();
    context.concat(view.toSuperview());
    context.translate(view.m_bounds.x(), view.m_bounds.y());
    gfx::Recording* recording = context.recording();
    if (recording)
        context.setRecordingOwner(&view);
    const Rect local { 0, 0, view.m_bounds.width(), view.m_bounds.height() };
    if (!view.m_backgroundColor.isClear()) {
        context.setFillColor(view.m_backgroundColor);
        context.fillRect(local);
    }
    context.save();
    context.translate(-view.m_bounds.x(), -view.m_bounds.y());
    context.clipToRect(view.m_bounds);
    {
        gfx::Context::CurrentScope scope(context);
        view.drawRect(view.m_bounds);
    }
    context.restore();
    if (view.m_clipsToBounds)
        context.clipToRect(local);
    context.translate(-view.m_bounds.x(), -view.m_bounds.y());
    std::vector<Weak<View>> children;
    for (auto& child : view.m_subviews)
        children.emplace_back(child.get());
    for (auto& ref : children)
        if (View* child = ref.get())
            drawTreeView(*child, context);
    context.restore();
}

} // namespace ui
