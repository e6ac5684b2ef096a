#include "UI/Renderer.h"

#include "Core/RunLoop.h"
#include "Graphics/Context.h"
#include "Graphics/QuarterTurn.h"
#include "Graphics/Recording.h"
#include "UI/Animator.h"
#include "UI/TableViewCell.h"
#include "UI/View.h"

#include <cairo.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

namespace ui {

namespace {
bool g_scheduled = false;
uint64_t g_changes = 1;
bool g_drawsEveryPass = true;
uint64_t g_composited = 0;  // the change count the window's last frame showed
constexpr int kLayoutRounds = 4;

Renderer::Surfaces g_allocated;
// The part of a layer about to be drawn again, as it was: drawing that leaves it the same shows nothing new.
std::vector<unsigned char> g_before;
// Buffers for see-through views (one per nesting depth) and for a turned window, kept across frames.
std::vector<std::unique_ptr<gfx::Context>> g_groups;
size_t g_groupDepth = 0;
std::unique_ptr<gfx::Context> g_upright;
std::unique_ptr<gfx::Context> g_scrap;  // where a view that may draw nothing is tried
View* g_drawing = nullptr;         // the view whose drawRect runs
bool g_drawingReleased = false;    // it left the window meanwhile
// Trees that left the window: their layers go at the next pass unless they are back by then (a
// view parked and put back while its parent draws keeps its pixels).
std::vector<Weak<View>> g_left;
// Layer bytes let go since the heap was last trimmed.
uint64_t g_released = 0;
// A screen's layers are a few megabytes; freed in the heap's middle they would stay resident.
constexpr uint64_t kTrimAfter = 1 << 20;

std::unique_ptr<gfx::Context> makeSurface(Size size, double scale)
{
    auto surface = std::make_unique<gfx::Context>(size, scale);
    g_allocated.count++;
    g_allocated.bytes += uint64_t(surface->pixelWidth()) * uint64_t(surface->pixelHeight()) * 4;
    return surface;
}

// Device pixels a drawing clipped to a rectangle of a layer may touch.
struct PixelBox {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

PixelBox pixelBox(const Rect& dirty, const Rect& bounds, double scale, int w, int h)
{
    auto clampTo = [](double v, int limit) { return std::clamp(int(v), 0, limit); };
    return { clampTo(std::floor((dirty.x() - bounds.x()) * scale), w), clampTo(std::floor((dirty.y() - bounds.y()) * scale), h),
             clampTo(std::ceil((dirty.maxX() - bounds.x()) * scale), w), clampTo(std::ceil((dirty.maxY() - bounds.y()) * scale), h) };
}

// Copies the box out of the layer (keep) or compares it with the copy; true when they differ.
bool layerPixels(gfx::Context& layer, const PixelBox& box, bool keep)
{
    if (box.empty())
        return false;
    cairo_surface_t* surface = cairo_get_target(layer.native());
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t row = size_t(box.x1 - box.x0) * 4;
    // Only grown: filling bytes about to be copied over cost a tenth of a frame.
    if (keep && g_before.size() < row * size_t(box.y1 - box.y0))
        g_before.resize(row * size_t(box.y1 - box.y0));
    for (int y = box.y0; y < box.y1; ++y) {
        const unsigned char* pixels = data + size_t(y) * size_t(stride) + size_t(box.x0) * 4;
        unsigned char* kept = g_before.data() + size_t(y - box.y0) * row;
        if (keep)
            std::memcpy(kept, pixels, row);
        else if (std::memcmp(kept, pixels, row) != 0)
            return true;
    }
    return false;
}

// A see-through view's subtree is drawn into a kept buffer the size of the target and laid over
// it once, as a group would be, without a new surface per frame. Null when the clip in force
// cannot be carried over exactly (a turned view): a group is pushed then.
gfx::Context* beginGroup(cairo_t* cr)
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    double ox = 0, oy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (ox != 0 || oy != 0 || sx != 1 || sy != 1)
        return nullptr;
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    if (clip->status != CAIRO_STATUS_SUCCESS) {
        cairo_rectangle_list_destroy(clip);
        return nullptr;
    }
    const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    if (g_groups.size() <= g_groupDepth)
        g_groups.resize(g_groupDepth + 1);
    auto& buffer = g_groups[g_groupDepth];
    if (!buffer || buffer->pixelWidth() < w || buffer->pixelHeight() < h) {
        const int bw = std::max(w, buffer ? buffer->pixelWidth() : 0), bh = std::max(h, buffer ? buffer->pixelHeight() : 0);
        buffer = makeSurface({ double(bw), double(bh) }, 1);
    }
    ++g_groupDepth;
    cairo_t* gc = buffer->native();
    cairo_save(gc);
    cairo_identity_matrix(gc);
    cairo_reset_clip(gc);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_set_matrix(gc, &m);
    for (int i = 0; i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        cairo_rectangle(gc, r.x, r.y, r.width, r.height);
    }
    cairo_rectangle_list_destroy(clip);
    cairo_clip(gc);
    cairo_set_operator(gc, CAIRO_OPERATOR_CLEAR);
    cairo_paint(gc);
    cairo_set_operator(gc, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(gc, cairo_get_antialias(cr));
    return buffer.get();
}

void endGroup(cairo_t* cr, gfx::Context& buffer, double alpha)
{
    --g_groupDepth;
    cairo_t* gc = buffer.native();
    cairo_restore(gc);
    cairo_surface_flush(cairo_get_target(gc));
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, cairo_get_target(gc), 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Square but for a grouped table's rows, whose section is one rounded box.
TableViewCell::BackgroundCorners backgroundCornersOf(const View& view)
{
    const auto* cell = dynamic_cast<const TableViewCell*>(&view);
    return cell ? cell->backgroundCorners() : TableViewCell::BackgroundCorners {};
}

// Deeper chains of see-through views are not followed: the full-screen ones are a container or two.
constexpr int kOpaqueCoverDepth = 4;

// Two opposite corners of the rectangle in device pixels.
struct DeviceCorners {
    double x0, y0, x1, y1;
};

DeviceCorners deviceCorners(cairo_t* cr, const Rect& r)
{
    DeviceCorners d { r.x(), r.y(), r.maxX(), r.maxY() };
    cairo_user_to_device(cr, &d.x0, &d.y0);
    cairo_user_to_device(cr, &d.x1, &d.y1);
    return d;
}

// The rectangle lands on whole pixels, unturned: a fill of it covers them all at full strength.
bool onWholePixels(cairo_t* cr, const Rect& r)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0)
        return false;
    const DeviceCorners d = deviceCorners(cr, r);
    for (double v : { d.x0, d.y0, d.x1, d.y1 })
        if (std::fabs(v - std::round(v)) > 1e-9)
            return false;
    return true;
}

// The rectangle takes in the whole target.
bool coversTarget(cairo_t* cr, const Rect& r)
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const DeviceCorners d = deviceCorners(cr, r);
    return std::min(d.x0, d.x1) <= 0 && std::min(d.y0, d.y1) <= 0
        && std::max(d.x0, d.x1) >= cairo_image_surface_get_width(target)
        && std::max(d.y0, d.y1) >= cairo_image_surface_get_height(target);
}

} // namespace

bool Renderer::paintsOpaque(const View& view, int depth)
{
    const TableViewCell::BackgroundCorners corners = backgroundCornersOf(view);
    if (view.m_backgroundColor.a >= 1 && corners.top <= 0 && corners.bottom <= 0)
        return true;
    return depth < kOpaqueCoverDepth && coveredByAChild(view, depth + 1);
}

bool Renderer::showsAsItStands(const View& view)
{
    return !view.m_hidden && view.m_alpha >= 0.999 && !view.m_presentation.active && view.m_transform.isIdentity()
        && !Animator::shared().transitionFor(&view);
}

bool Renderer::coveredByAChild(const View& view, int depth)
{
    for (const auto& child : view.m_subviews)
        if (showsAsItStands(*child) && child->frame().contains(view.m_bounds) && paintsOpaque(*child, depth))
            return true;
    return false;
}

const View* Renderer::largestOpaqueChild(const View& view, cairo_t* cr)
{
    const View* largest = nullptr;
    double area = 0;
    for (const auto& child : view.m_subviews) {
        const Rect frame = child->frame();
        if (frame.width() * frame.height() > area && showsAsItStands(*child) && onWholePixels(cr, frame)
            && paintsOpaque(*child)) {
            largest = child.get();
            area = frame.width() * frame.height();
        }
    }
    return largest;
}

Renderer::Surfaces Renderer::allocated()
{
    return g_allocated;
}

Renderer::Surfaces Renderer::layers(const View& root)
{
    Surfaces out;
    std::vector<const View*> stack { &root };
    while (!stack.empty()) {
        const View* view = stack.back();
        stack.pop_back();
        if (view->m_layer) {
            out.count++;
            out.bytes += uint64_t(view->m_layer->pixelWidth()) * uint64_t(view->m_layer->pixelHeight()) * 4;
        }
        for (auto& child : view->m_subviews)
            stack.push_back(child.get());
    }
    return out;
}

void Renderer::releaseLayers(View& root)
{
    g_left.emplace_back(&root);
    schedule();
}

void Renderer::releaseLeftLayers()
{
    if (g_left.empty())
        return;
    std::vector<Weak<View>> left;
    left.swap(g_left);
    std::vector<View*> stack;
    for (auto& ref : left)
        if (View* root = ref.get(); root && !root->window())
            stack.push_back(root);
    while (!stack.empty()) {
        View* view = stack.back();
        stack.pop_back();
        if (view == g_drawing)
            g_drawingReleased = true;
        if (view->m_layer)
            g_released += uint64_t(view->m_layer->pixelWidth()) * uint64_t(view->m_layer->pixelHeight()) * 4;
        view->m_layer.reset();
        view->m_needsDisplay = true;
        view->m_dirtyAll = true;
        view->m_dirty = Rect::null();
        for (auto& child : view->m_subviews)
            stack.push_back(child.get());
    }
}

void Renderer::dropCaches()
{
    std::vector<unsigned char>().swap(g_before);
    if (g_groupDepth == 0)
        g_groups.clear();
    g_upright.reset();
}

void Renderer::schedule()
{
    if (g_scheduled)
        return;
    g_scheduled = true;
    base::RunLoop::main().post([] {});
}

void Renderer::passStarted()
{
    g_scheduled = false;
}

void Renderer::setDrawsEveryPass(bool draws)
{
    g_drawsEveryPass = draws;
}

bool Renderer::drawsEveryPass()
{
    return g_drawsEveryPass;
}

void Renderer::markChanged()
{
    g_changes++;
}

uint64_t Renderer::changeCount()
{
    return g_changes;
}

bool Renderer::layoutAndDisplay(View& root, double scale, bool draw)
{
    DeletionGuard guard;
    releaseLeftLayers();
    bool any = false;
    for (int round = 0; round < kLayoutRounds; ++round) {
        if (!layoutPass(root))
            break;
        any = true;
    }
    if (draw)
        any |= displayPass(root, scale, true);
    // After the pass, so that the layers of the screen coming in reuse what the one gone left.
    if (g_released >= kTrimAfter) {
        g_released = 0;
        malloc_trim(0);
    }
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
    bool changed = false;
    for (auto& ref : pending)
        if (View* view = ref.get())
            changed |= drawLayer(*view, scale);
    if (changed)
        markChanged();
    return !pending.empty();
}

bool Renderer::drawsNothing(View& view, const Rect& dirty)
{
    if (!g_scrap)
        g_scrap = makeSurface({ 1, 1 }, 1);
    g_scrap->save();
    view.m_baseDrawCalled = false;
    {
        gfx::Context::CurrentScope scope(*g_scrap);
        view.drawRect(dirty);
    }
    g_scrap->restore();
    return view.m_baseDrawCalled;
}

bool Renderer::drawLayer(View& view, double scale)
{
    const Rect bounds = view.m_bounds;
    const int w = int(std::ceil(bounds.width() * scale)), h = int(std::ceil(bounds.height() * scale));
    bool full = view.m_dirtyAll;
    Rect dirty = full ? bounds : view.m_dirty;
    view.m_needsDisplay = false;
    view.m_dirtyAll = false;
    view.m_dirty = Rect::null();
    if (w <= 0 || h <= 0) {
        const bool had = view.m_layer != nullptr;
        view.m_layer.reset();
        return had;
    }
    // A view that had only the default drawing last time is tried on a scrap first, so that a
    // plain container shown again makes no layer only to drop it; a plain view, from its first
    // drawing on (a screen's full-size containers would each make a layer of megabytes).
    const bool plain = typeid(view) == typeid(View);
    if (full && !view.m_layer && (view.m_baseDrawCalled || plain) && drawsNothing(view, dirty))
        return false;
    // Held here while the view draws: the view may leave the window meanwhile, which drops its layer.
    std::unique_ptr<gfx::Context> layer = std::move(view.m_layer);
    bool made = false;
    if (!layer || layer->pixelWidth() != w || layer->pixelHeight() != h || layer->scale() != scale) {
        layer = makeSurface(bounds.size, scale);
        made = full = true;
        dirty = bounds;
    }
    gfx::Context& context = *layer;
    // Once a frame is due anyway, whether this drawing changes anything does not matter.
    const bool compare = !made && g_changes == g_composited;
    const PixelBox box = pixelBox(dirty, bounds, scale, w, h);
    if (compare)
        layerPixels(context, box, true);
    context.save();
    context.translate(-bounds.x(), -bounds.y());
    context.clipToRect(dirty);
    if (view.m_clearsContext)
        context.clearRect(dirty);
    view.m_baseDrawCalled = false;
    View* const outer = g_drawing;
    g_drawing = &view;
    g_drawingReleased = false;
    {
        gfx::Context::CurrentScope scope(context);
        view.drawRect(dirty);
    }
    const bool released = g_drawingReleased;
    g_drawing = outer;
    g_drawingReleased = false;
    context.restore();
    if (released)
        return true;
    // A view that only has the default drawing keeps no layer.
    if (full && view.m_baseDrawCalled)
        return !made;
    const bool changed = !compare || layerPixels(context, box, false);
    view.m_layer = std::move(layer);
    return changed;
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
    if (black)
        g_composited = g_changes;
    // A turned first view covers the whole frame, black where it shows nothing.
    const bool turned = black && !root.m_subviews.empty() && compositeTurned(*root.m_subviews.front(), context);
    cairo_save(cr);
    if (black && !turned) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Black only around the largest child that paints all of its frame opaque: under it, it
        // would never show (a screen below the status bar covers nine tenths of the frame).
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        const Rect drawn { x0, y0, x1 - x0, y1 - y0 };
        const View* cover = onWholePixels(cr, drawn) ? largestOpaqueChild(root, cr) : nullptr;
        if (cover) {
            const Rect frame = cover->frame();
            cairo_new_path(cr);
            cairo_rectangle(cr, drawn.x(), drawn.y(), drawn.width(), drawn.height());
            cairo_rectangle(cr, frame.x(), frame.y(), frame.width(), frame.height());
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        } else {
            cairo_paint(cr);
        }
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

// Upright rows composited and turned at a time: a strip stays in the cache between the two.
constexpr int kTurnStripRows = 64;

enum class HandTurn { None, Clockwise, Counter };

// The frame can be filled by turning upright pixels by hand: pattern (frame pixels to upright
// ones, the upright frame being uprightWidth × uprightHeight) is an exact quarter turn and
// nothing clips the frame. The pixel library's turned paint gives the same pixels, three times
// slower.
HandTurn handTurnOf(cairo_t* cr, const cairo_matrix_t& pattern, int uprightWidth, int uprightHeight)
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return HandTurn::None;
    double ox = 0, oy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (ox != 0 || oy != 0 || sx != 1 || sy != 1 || !near(pattern.xx, 0) || !near(pattern.yy, 0))
        return HandTurn::None;
    const bool clockwise = near(pattern.xy, 1) && near(pattern.yx, -1) && near(pattern.x0, 0) && near(pattern.y0, uprightHeight);
    const bool counter = near(pattern.xy, -1) && near(pattern.yx, 1) && near(pattern.x0, uprightWidth) && near(pattern.y0, 0);
    if (!clockwise && !counter)
        return HandTurn::None;
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    const bool whole = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1 && clip->rectangles[0].x <= 0
        && clip->rectangles[0].y <= 0 && clip->rectangles[0].x + clip->rectangles[0].width >= width
        && clip->rectangles[0].y + clip->rectangles[0].height >= height;
    cairo_rectangle_list_destroy(clip);
    if (!whole)
        return HandTurn::None;
    return clockwise ? HandTurn::Clockwise : HandTurn::Counter;
}

// Upright rows [first, first + strip's rows) turned into the frame columns they land in.
void turnStripIntoFrame(cairo_surface_t* target, cairo_surface_t* strip, int first, int rows, int uprightHeight, HandTurn turn)
{
    const int column = turn == HandTurn::Clockwise ? uprightHeight - first - rows : first;
    gfx::PixelRows from = gfx::pixelRowsOf(strip);
    from.height = rows;
    gfx::PixelRows to = gfx::pixelRowsOf(target);
    to.data += size_t(column) * 4;
    to.width = rows;
    gfx::turnQuarter(from, to, turn == HandTurn::Clockwise);
}

} // namespace

// A view turned a quarter (the interface held sideways) is composited upright into a kept buffer
// that starts black, then turned into the frame: every layer turned on its own takes the slow
// path of the pixel library, and an exact quarter turn moves whole pixels, so the frame comes out
// the same.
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

    // Superview to upright pixels: undo the view's placement, then scale and move.
    cairo_matrix_t unplace = place, pixels, toUpright;
    cairo_matrix_invert(&unplace);
    cairo_matrix_init(&pixels, scale, 0, 0, scale, -left, -top);
    cairo_matrix_multiply(&toUpright, &unplace, &pixels);
    // Frame pixels to upright pixels, for the source pattern.
    cairo_matrix_t pattern;
    cairo_matrix_multiply(&pattern, &back, &pixels);
    const int uprightWidth = height, uprightHeight = width;
    const HandTurn turn = handTurnOf(cr, pattern, uprightWidth, uprightHeight);
    // Turned by hand, a strip of rows at a time; by the pixel library, the whole upright frame.
    const int rows = turn == HandTurn::None ? uprightHeight : std::min(kTurnStripRows, uprightHeight);

    std::unique_ptr<gfx::Context>& upright = g_upright;
    if (!upright || upright->pixelWidth() != uprightWidth || upright->pixelHeight() != rows)
        upright = makeSurface(Size { double(uprightWidth), double(rows) }, 1);
    cairo_t* ur = upright->native();
    if (turn != HandTurn::None)
        cairo_surface_flush(target);
    // The view in upright pixels: when it paints all of them opaque, the black would not show.
    const Rect whole { -left, -top, size.width * scale, size.height * scale };
    const bool viewPaintsOpaque = paintsOpaque(view);
    for (int first = 0; first < uprightHeight; first += rows) {
        cairo_save(ur);
        cairo_identity_matrix(ur);
        cairo_reset_clip(ur);
        cairo_translate(ur, 0, -first);
        if (!(viewPaintsOpaque && onWholePixels(ur, whole) && coversTarget(ur, whole))) {
            cairo_set_operator(ur, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgb(ur, 0, 0, 0);
            cairo_paint(ur);
        }
        cairo_set_operator(ur, CAIRO_OPERATOR_OVER);
        cairo_set_antialias(ur, CAIRO_ANTIALIAS_DEFAULT);
        cairo_transform(ur, &toUpright);
        compositeView(view, *upright);
        cairo_restore(ur);
        cairo_surface_flush(cairo_get_target(ur));
        if (turn != HandTurn::None)
            turnStripIntoFrame(target, cairo_get_target(ur), first, std::min(rows, uprightHeight - first), uprightHeight, turn);
    }
    if (turn != HandTurn::None) {
        cairo_surface_mark_dirty(target);
        return true;
    }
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
    // A view out of the window was drawn only for the picture: its layers go as a leaving one's do.
    if (!view.window())
        releaseLayers(view);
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
    if (alpha < 0.999) {
        if (gfx::Context* buffer = beginGroup(cr)) {
            compositeContent(view, *buffer, size, outside, transitions);
            endGroup(cr, *buffer, alpha);
        } else {
            cairo_push_group(cr);
            compositeContent(view, context, size, outside, transitions);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
    } else {
        compositeContent(view, context, size, outside, transitions);
    }
    if (transition && transition->before && (transition->kind == AnimationTransition::CurlUp
                                             || transition->kind == AnimationTransition::CurlDown)) {
        // A curl lifts the old page off (up or down) over the new one.
        const double p = transition->progress;
        const double dy = (transition->kind == AnimationTransition::CurlUp ? -1 : 1) * p * size.height;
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

// The view's background, its layer and its subviews, in the view's coordinates.
void Renderer::compositeContent(View& view, gfx::Context& context, Size size, bool outside, bool transitions)
{
    cairo_t* cr = context.native();
    cairo_save(cr);
    // Under an opaque child the view's own pixels never show: full-screen containers paint a
    // whole frame of background each for nothing.
    const bool own = !outside
        && !(size == view.m_bounds.size && coveredByAChild(view) && onWholePixels(cr, { 0, 0, size.width, size.height }));
    if (own && !view.m_backgroundColor.isClear()) {
        const Color& c = view.m_backgroundColor;
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        if (const TableViewCell::BackgroundCorners corners = backgroundCornersOf(view); corners.top > 0 || corners.bottom > 0) {
            context.beginPath();
            TableViewCell::addOutline(context, { 0, 0, size.width, size.height }, corners);
            cairo_fill(cr);
            context.beginPath();
        } else {
            cairo_rectangle(cr, 0, 0, size.width, size.height);
            cairo_fill(cr);
        }
    }
    // Where a layer would have held it, at the same place.
    if (own && !view.m_layer) {
        cairo_translate(cr, -view.m_bounds.x(), -view.m_bounds.y());
        view.drawOverBackground(context);
        cairo_translate(cr, view.m_bounds.x(), view.m_bounds.y());
    }
    if (own && view.m_layer && size.width > 0 && size.height > 0 && view.m_bounds.width() > 0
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
        if (const TableViewCell::BackgroundCorners corners = backgroundCornersOf(view); corners.top > 0 || corners.bottom > 0) {
            context.beginPath();
            TableViewCell::addOutline(context, local, corners);
            context.fillPath();
        } else {
            context.fillRect(local);
        }
    }
    context.save();
    context.translate(-view.m_bounds.x(), -view.m_bounds.y());
    context.clipToRect(view.m_bounds);
    {
        gfx::Context::CurrentScope scope(context);
        view.drawRect(view.m_bounds);
    }
    view.drawOverBackground(context);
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
