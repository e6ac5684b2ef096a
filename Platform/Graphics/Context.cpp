/*
 * Draws shapes, gradients, text and images through cairo, and can log the drawing as DrawOps in a
 * Recording. A Context either owns an image surface, whose pixels can be read back, or borrows a
 * cairo_t. Cairo keeps the matrix, clip, line width and path, while Impl keeps colours, alpha and
 * dash, so save() and restore() move both together. Path calls build cairo's path and a parallel
 * list of points until a fill, stroke or clip uses them up. Recorded geometry is mapped through
 * the device into one fixed space, so later transforms show in its numbers.
 */
#include "Graphics/Context.h"

#include "Graphics/Image.h"
#include "Graphics/KeptDrawings.h"
#include "Graphics/Recording.h"
#include "Graphics/TextEngine.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx {

namespace {
// One current context per thread; CurrentScope sets it and puts the former one back, so scopes
// nest.
thread_local Context* t_current = nullptr;
}

struct Context::Impl {
    // What cairo does not hold in this form. Dash and antialiasing are also set on cairo; the
    // copies here let makeOp and applyAntialias read them.
    struct State {
        Color fill { Color::black() };
        Color stroke { Color::black() };
        double alpha { 1 };
        bool antialias { true };
        bool coarse { false };
        std::vector<double> dash;
        double dashPhase { 0 };
    };

    cairo_surface_t* surface { nullptr };
    cairo_t* cr { nullptr };
    // False for a borrowed cairo_t, which the destructor then leaves to its owner.
    bool ownsCairo { false };
    State state;
    std::vector<State> stack;

    Recording* recording { nullptr };
    const void* owner { nullptr };
    // Takes device coordinates back to the recording's space: the user space in force at
    // construction or at the last setRecording(). With a scale of 2, then translate(10, 0), the
    // point (5, 5) is (30, 10) on the device and is recorded as (15, 5).
    cairo_matrix_t recordInverse {};
    // Points of the path being built, already in the recording's space. They are a summary: a
    // curve leaves its end point, a rectangle or ellipse two opposite corners.
    std::vector<Point> pathPoints;
    // A counter rather than a flag, so that an image drawn inside another image does not switch
    // recording back on too early.
    int muted { 0 };

    ~Impl()
    {
        if (ownsCairo && cr)
            cairo_destroy(cr);
        if (surface)
            cairo_surface_destroy(surface);
    }

    bool recordingOn() const { return recording && muted == 0; }

    Point toRecord(Point p) const
    {
        double x = p.x, y = p.y;
        cairo_user_to_device(cr, &x, &y);
        cairo_matrix_transform_point(&recordInverse, &x, &y);
        return { x, y };
    }

    // Maps all four corners, because a rotation can make any of them the extreme one. A 10 by 20
    // rectangle turned by a quarter comes out as 20 by 10.
    Rect toRecord(const Rect& r) const
    {
        Point a = toRecord(Point { r.minX(), r.minY() }), b = toRecord(Point { r.maxX(), r.maxY() });
        Point c = toRecord(Point { r.minX(), r.maxY() }), d = toRecord(Point { r.maxX(), r.minY() });
        double x0 = std::min({ a.x, b.x, c.x, d.x }), x1 = std::max({ a.x, b.x, c.x, d.x });
        double y0 = std::min({ a.y, b.y, c.y, d.y }), y1 = std::max({ a.y, b.y, c.y, d.y });
        return { x0, y0, x1 - x0, y1 - y0 };
    }

    // Fills in what the kinds of operation share, from the state at this moment; the caller adds
    // the geometry. The colour gets the context's alpha just as setSource applies it, so the
    // record matches what is painted.
    DrawOp makeOp(DrawOp::Kind kind, Color color) const
    {
        DrawOp op;
        op.kind = kind;
        op.color = color.withAlpha(color.a * state.alpha);
        double w = cairo_get_line_width(cr);
        // The width is measured as a horizontal vector sent through both matrices. Under
        // scaleBy(3, 1) a line width of 1 is therefore recorded as 3.
        double dx = w, dy = 0;
        cairo_user_to_device_distance(cr, &dx, &dy);
        cairo_matrix_transform_distance(&recordInverse, &dx, &dy);
        op.lineWidth = std::hypot(dx, dy);
        op.antialias = state.antialias;
        op.dash = state.dash;
        op.dashPhase = state.dashPhase;
        op.owner = owner;
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        op.clip = toRecord(Rect { x0, y0, x1 - x0, y1 - y0 });
        return op;
    }

    void setSource(Color c)
    {
        // The two alphas multiply: a colour at 0.5 under a context alpha of 0.5 paints at 0.25.
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * state.alpha);
    }

    void applyAntialias()
    {
        // Switching antialiasing off outranks the coarse setting, which is kept and takes effect
        // again once it is back on.
        cairo_set_antialias(cr, !state.antialias ? CAIRO_ANTIALIAS_NONE
                                : state.coarse   ? CAIRO_ANTIALIAS_FAST
                                                 : CAIRO_ANTIALIAS_DEFAULT);
    }

    Rect pathBounds() const
    {
        double x0, y0, x1, y1;
        // These extents cover the bare geometry: neither the line width nor the clip counts.
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        return toRecord(Rect { x0, y0, x1 - x0, y1 - y0 });
    }

    // Must run before cairo_fill or cairo_stroke, which empty the path that pathBounds() measures.
    void recordPath(DrawOp::Kind kind, Color color)
    {
        if (!recordingOn())
            return;
        DrawOp op = makeOp(kind, color);
        op.rect = pathBounds();
        op.points = pathPoints;
        recording->add(std::move(op));
    }
};

Context::Context(Size size, double scale) : m_impl(std::make_unique<Impl>()), m_scale(scale)
{
    // Rounded up so a partly covered pixel is kept, and at least 1 so an empty size still gives a
    // surface: 10.2 points at scale 2 make 21 pixels.
    int w = std::max(1, int(std::ceil(size.width * scale)));
    int h = std::max(1, int(std::ceil(size.height * scale)));
    m_impl->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    m_impl->cr = cairo_create(m_impl->surface);
    m_impl->ownsCairo = true;
    cairo_scale(m_impl->cr, scale, scale);
    // Cairo's own default width is 2.
    cairo_set_line_width(m_impl->cr, 1);
    cairo_get_matrix(m_impl->cr, &m_impl->recordInverse);
    cairo_matrix_invert(&m_impl->recordInverse);
}

// The scale is just stored here, not applied: the caller's matrix stays as it is and becomes the
// recording's space. Line width and antialiasing are changed on the caller's cairo_t.
Context::Context(_cairo* cr, double scale) : m_impl(std::make_unique<Impl>()), m_scale(scale)
{
    m_impl->cr = cr;
    cairo_set_line_width(cr, 1);
    m_impl->applyAntialias();
    cairo_get_matrix(cr, &m_impl->recordInverse);
    cairo_matrix_invert(&m_impl->recordInverse);
}

// Keeps current() from returning a dead context on this thread.
Context::~Context()
{
    if (t_current == this)
        t_current = nullptr;
}

Context* Context::current()
{
    return t_current;
}

Context::CurrentScope::CurrentScope(Context& context) : m_previous(t_current)
{
    t_current = &context;
}

Context::CurrentScope::~CurrentScope()
{
    t_current = m_previous;
}

_cairo* Context::native() const
{
    return m_impl->cr;
}

// The path being built is not part of what is saved, neither cairo's nor pathPoints.
void Context::save()
{
    cairo_save(m_impl->cr);
    m_impl->stack.push_back(m_impl->state);
}

void Context::restore()
{
    // An unmatched restore is ignored; passed on, it would put the cairo_t into an error state
    // that stops all further drawing.
    if (m_impl->stack.empty())
        return;
    cairo_restore(m_impl->cr);
    m_impl->state = std::move(m_impl->stack.back());
    m_impl->stack.pop_back();
}

void Context::setFillColor(Color color) { m_impl->state.fill = color; }
void Context::setStrokeColor(Color color) { m_impl->state.stroke = color; }
Color Context::fillColor() const { return m_impl->state.fill; }
Color Context::strokeColor() const { return m_impl->state.stroke; }
// Replaces the former alpha instead of multiplying with it; nested fading has to be worked out by
// the caller.
void Context::setAlpha(double alpha) { m_impl->state.alpha = std::clamp(alpha, 0.0, 1.0); }
void Context::setLineWidth(double width) { cairo_set_line_width(m_impl->cr, std::max(0.0, width)); }
double Context::lineWidth() const { return cairo_get_line_width(m_impl->cr); }

void Context::setLineCap(LineCap cap)
{
    // Indexed by the enum's value, so the order here has to follow LineCap; the joins below depend
    // on LineJoin in the same way.
    static const cairo_line_cap_t caps[] = { CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE };
    cairo_set_line_cap(m_impl->cr, caps[int(cap)]);
}

void Context::setLineJoin(LineJoin join)
{
    static const cairo_line_join_t joins[] = { CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL };
    cairo_set_line_join(m_impl->cr, joins[int(join)]);
}

void Context::setAntialias(bool on)
{
    m_impl->state.antialias = on;
    m_impl->applyAntialias();
}

bool Context::antialias() const { return m_impl->state.antialias; }

void Context::setCoarseAntialias(bool on)
{
    m_impl->state.coarse = on;
    m_impl->applyAntialias();
}

void Context::setLineDash(double phase, std::span<const double> lengths)
{
    // Cairo treats a negative length, or lengths that are all zero, as an error that sticks to the
    // cairo_t. Such lists, and an empty one, give a solid line instead: {4, 2} is dashed, {0, 0}
    // and {4, -1} are solid.
    bool valid = std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; })
        && std::none_of(lengths.begin(), lengths.end(), [](double v) { return v < 0; });
    if (!valid) {
        m_impl->state.dash.clear();
        m_impl->state.dashPhase = 0;
        cairo_set_dash(m_impl->cr, nullptr, 0, 0);
        return;
    }
    m_impl->state.dash.assign(lengths.begin(), lengths.end());
    m_impl->state.dashPhase = phase;
    cairo_set_dash(m_impl->cr, lengths.data(), int(lengths.size()), phase);
}

void Context::translate(double x, double y) { cairo_translate(m_impl->cr, x, y); }
void Context::scaleBy(double sx, double sy) { cairo_scale(m_impl->cr, sx, sy); }
void Context::rotate(double radians) { cairo_rotate(m_impl->cr, radians); }

// The new transform acts on coordinates first and the existing matrix after it, as with translate,
// scaleBy and rotate.
void Context::concat(const Transform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(m_impl->cr, &m);
}

// Draws at once, replacing cairo's current path with the rectangle. The recorded rectangle comes
// from s, not from the path, so recording after the fill is fine here.
void Context::fillRect(const Rect& r)
{
    Rect s = r.standardized();
    cairo_t* cr = m_impl->cr;
    cairo_new_path(cr);
    cairo_rectangle(cr, s.x(), s.y(), s.width(), s.height());
    m_impl->setSource(m_impl->state.fill);
    cairo_fill(cr);
    if (m_impl->recordingOn()) {
        DrawOp op = m_impl->makeOp(DrawOp::Kind::FillRect, m_impl->state.fill);
        op.rect = m_impl->toRecord(s);
        m_impl->recording->add(std::move(op));
    }
}

void Context::strokeRect(const Rect& r)
{
    Rect s = r.standardized();
    cairo_t* cr = m_impl->cr;
    cairo_new_path(cr);
    cairo_rectangle(cr, s.x(), s.y(), s.width(), s.height());
    m_impl->setSource(m_impl->state.stroke);
    cairo_stroke(cr);
    if (m_impl->recordingOn()) {
        DrawOp op = m_impl->makeOp(DrawOp::Kind::StrokeRect, m_impl->state.stroke);
        op.rect = m_impl->toRecord(s);
        m_impl->recording->add(std::move(op));
    }
}

void Context::clearRect(const Rect& r)
{
    Rect s = r.standardized();
    cairo_t* cr = m_impl->cr;
    // The saved state confines the CLEAR operator to this fill; left set, it would make later
    // drawing erase. The pixels become transparent whatever the fill colour and alpha are.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, s.x(), s.y(), s.width(), s.height());
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
    if (m_impl->recordingOn()) {
        DrawOp op = m_impl->makeOp(DrawOp::Kind::ClearRect, Color::clear());
        op.rect = m_impl->toRecord(s);
        m_impl->recording->add(std::move(op));
    }
}

// Goes through the path calls, so the record shows a FillPath, and a path begun earlier is
// discarded. strokeEllipse and strokeLine work the same way.
void Context::fillEllipse(const Rect& r)
{
    beginPath();
    addEllipse(r);
    fillPath();
}

void Context::strokeEllipse(const Rect& r)
{
    beginPath();
    addEllipse(r);
    strokePath();
}

void Context::strokeLine(Point a, Point b)
{
    beginPath();
    moveTo(a);
    lineTo(b);
    strokePath();
}

void Context::beginPath()
{
    cairo_new_path(m_impl->cr);
    m_impl->pathPoints.clear();
}

void Context::moveTo(Point p)
{
    cairo_move_to(m_impl->cr, p.x, p.y);
    if (m_impl->recordingOn())
        m_impl->pathPoints.push_back(m_impl->toRecord(p));
}

void Context::lineTo(Point p)
{
    if (!cairo_has_current_point(m_impl->cr))
        cairo_move_to(m_impl->cr, p.x, p.y);
    else
        cairo_line_to(m_impl->cr, p.x, p.y);
    if (m_impl->recordingOn())
        m_impl->pathPoints.push_back(m_impl->toRecord(p));
}

// Cairo has cubic curves only, so the quadratic one is raised to a cubic whose control points lie
// two thirds of the way from each end to q. From (0, 0) by q (3, 3) to (6, 0) they are (2, 2) and
// (4, 2).
void Context::quadTo(Point q, Point p)
{
    cairo_t* cr = m_impl->cr;
    if (!cairo_has_current_point(cr))
        cairo_move_to(cr, q.x, q.y);
    // Read after the move above, so that there is a current point even for a path that starts with
    // this curve.
    double x0, y0;
    cairo_get_current_point(cr, &x0, &y0);
    cairo_curve_to(cr, x0 + 2.0 / 3 * (q.x - x0), y0 + 2.0 / 3 * (q.y - y0), p.x + 2.0 / 3 * (q.x - p.x),
                   p.y + 2.0 / 3 * (q.y - p.y), p.x, p.y);
    if (m_impl->recordingOn())
        m_impl->pathPoints.push_back(m_impl->toRecord(p));
}

void Context::curveTo(Point c1, Point c2, Point p)
{
    cairo_t* cr = m_impl->cr;
    if (!cairo_has_current_point(cr))
        cairo_move_to(cr, c1.x, c1.y);
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    if (m_impl->recordingOn())
        m_impl->pathPoints.push_back(m_impl->toRecord(p));
}

// Adds no point to the recorded list, which therefore does not show that the path was closed.
void Context::closePath()
{
    cairo_close_path(m_impl->cr);
}

void Context::addRect(const Rect& r)
{
    Rect s = r.standardized();
    cairo_rectangle(m_impl->cr, s.x(), s.y(), s.width(), s.height());
    if (m_impl->recordingOn()) {
        m_impl->pathPoints.push_back(m_impl->toRecord(Point { s.minX(), s.minY() }));
        m_impl->pathPoints.push_back(m_impl->toRecord(Point { s.maxX(), s.maxY() }));
    }
}

void Context::addEllipse(const Rect& r)
{
    Rect s = r.standardized();
    // A zero side would mean scaling by 0 below, a matrix that cannot be inverted and that cairo
    // answers with a lasting error.
    if (s.width() <= 0 || s.height() <= 0)
        return;
    cairo_t* cr = m_impl->cr;
    // A unit circle is stretched to the box: for 20 by 10 at the origin, centre (10, 5) and scales
    // 10 and 5. Restoring the matrix before any stroke keeps the line equally thick all round; the
    // path survives the restore.
    cairo_save(cr);
    cairo_translate(cr, s.midX(), s.midY());
    cairo_scale(cr, s.width() / 2, s.height() / 2);
    // Without a new sub-path cairo would join the previous point to the start of the arc with a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
    if (m_impl->recordingOn()) {
        m_impl->pathPoints.push_back(m_impl->toRecord(Point { s.minX(), s.minY() }));
        m_impl->pathPoints.push_back(m_impl->toRecord(Point { s.maxX(), s.maxY() }));
    }
}

void Context::addRoundedRect(const Rect& r, double radius)
{
    Rect s = r.standardized();
    // Held to half the shorter side so that the corner arcs cannot overlap: on 100 by 40 a radius
    // of 30 becomes 20.
    radius = std::clamp(radius, 0.0, std::min(s.width(), s.height()) / 2);
    cairo_t* cr = m_impl->cr;
    cairo_new_sub_path(cr);
    // The corners run from top right by bottom right and bottom left to top left; cairo adds the
    // straight sides by joining each arc to the one before.
    cairo_arc(cr, s.maxX() - radius, s.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, s.maxX() - radius, s.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, s.minX() + radius, s.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, s.minX() + radius, s.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    if (m_impl->recordingOn()) {
        m_impl->pathPoints.push_back(m_impl->toRecord(Point { s.minX(), s.minY() }));
        m_impl->pathPoints.push_back(m_impl->toRecord(Point { s.maxX(), s.maxY() }));
    }
}

void Context::addArc(Point center, double radius, double start, double end, bool clockwise)
{
    // Points go down the screen here, so the phone's "clockwise" flag is Cairo's negative direction.
    if (clockwise)
        cairo_arc_negative(m_impl->cr, center.x, center.y, radius, start, end);
    else
        cairo_arc(m_impl->cr, center.x, center.y, radius, start, end);
    // Just the arc's end point is recorded. If the path already has a point, cairo also draws a
    // line from it to the arc's start.
    if (m_impl->recordingOn())
        m_impl->pathPoints.push_back(
            m_impl->toRecord(Point { center.x + radius * std::cos(end), center.y + radius * std::sin(end) }));
}

// The order matters: recordPath() needs the path and pathPoints, cairo_fill uses up the first, and
// the second is cleared to match.
void Context::fillPath(bool evenOdd)
{
    cairo_t* cr = m_impl->cr;
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    m_impl->recordPath(DrawOp::Kind::FillPath, m_impl->state.fill);
    m_impl->setSource(m_impl->state.fill);
    cairo_fill(cr);
    m_impl->pathPoints.clear();
}

void Context::strokePath()
{
    cairo_t* cr = m_impl->cr;
    m_impl->recordPath(DrawOp::Kind::StrokePath, m_impl->state.stroke);
    m_impl->setSource(m_impl->state.stroke);
    cairo_stroke(cr);
    m_impl->pathPoints.clear();
}

void Context::fillAndStrokePath()
{
    cairo_t* cr = m_impl->cr;
    // Logged as two operations over the same points, fill first, in the order they are painted.
    m_impl->recordPath(DrawOp::Kind::FillPath, m_impl->state.fill);
    m_impl->recordPath(DrawOp::Kind::StrokePath, m_impl->state.stroke);
    m_impl->setSource(m_impl->state.fill);
    // Keeps the path for the stroke that follows, which lies over the edge of the fill.
    cairo_fill_preserve(cr);
    m_impl->setSource(m_impl->state.stroke);
    cairo_stroke(cr);
    m_impl->pathPoints.clear();
}

// Intersects with the clip in force, so clips can only shrink; a restore() to an earlier save()
// widens them again. Nothing is recorded, but later operations carry the new clip.
void Context::clipToRect(const Rect& r)
{
    Rect s = r.standardized();
    cairo_t* cr = m_impl->cr;
    cairo_new_path(cr);
    cairo_rectangle(cr, s.x(), s.y(), s.width(), s.height());
    cairo_clip(cr);
}

void Context::clipToPath(bool evenOdd)
{
    cairo_t* cr = m_impl->cr;
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    m_impl->pathPoints.clear();
}

// In the current user space, so the numbers change with the matrix even when the clipped area does
// not.
Rect Context::clipBounds() const
{
    double x0, y0, x1, y1;
    cairo_clip_extents(m_impl->cr, &x0, &y0, &x1, &y1);
    return { x0, y0, x1 - x0, y1 - y0 };
}

// Paints everything inside the current clip, so a caller wanting a shape clips to it first. Beyond
// start and end the outermost colours go on.
void Context::drawLinearGradient(std::span<const GradientStop> stops, Point start, Point end)
{
    if (stops.empty())
        return;
    cairo_t* cr = m_impl->cr;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    // The context's alpha goes into each stop, since a pattern source bypasses setSource().
    for (auto& stop : stops)
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.r, stop.color.g, stop.color.b,
                                          stop.color.a * m_impl->state.alpha);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    // Drops this function's reference; the cairo_t holds its own while the pattern is its source.
    cairo_pattern_destroy(pattern);
    if (m_impl->recordingOn()) {
        // The record carries the first stop's colour for the whole gradient.
        DrawOp op = m_impl->makeOp(DrawOp::Kind::Gradient, stops.front().color);
        op.rect = m_impl->toRecord(clipBounds());
        op.points = { m_impl->toRecord(start), m_impl->toRecord(end) };
        m_impl->recording->add(std::move(op));
    }
}

// Places the layout's lines one by one, with the font's own metrics, and returns the size taken by
// the lines drawn. Recording also notes where the ink fell and whether any text was lost.
Size Context::drawText(std::string_view text, const Rect& rect, const Font& font, TextAlignment alignment,
                       LineBreakMode mode)
{
    if (text.empty())
        return { 0, 0 };
    cairo_t* cr = m_impl->cr;
    bool wraps = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap;
    Rect box = rect.standardized();
    PangoLayout* layout = text::drawingLayout(cr, text, font, box.width(), mode);

    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    m_impl->setSource(m_impl->state.fill);
    const double lineHeight = font.lineHeight();
    int count = pango_layout_get_line_count(layout);
    double usedWidth = 0;
    int drawn = 0;
    const bool recordingOn = m_impl->recordingOn();
    double inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0, lineX0 = box.maxX(), lineX1 = box.x();
    // With a line height of 20.2 and a box 40 high, two lines need 40.4 and pass thanks to the
    // half unit of slack; a third needs 60.6 and ends the loop.
    for (int i = 0; i < count; ++i) {
        // Only whole lines that fit are drawn, but always the first.
        if (i > 0 && (i + 1) * lineHeight > box.height() + 0.5)
            break;
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        PangoRectangle ink, logical;
        pango_layout_line_get_extents(line, recordingOn ? &ink : nullptr, &logical);
        // Pango measures in units of 1/PANGO_SCALE.
        double width = double(logical.width) / PANGO_SCALE;
        double x = box.x();
        if (alignment == TextAlignment::Center)
            x += (box.width() - width) / 2;
        else if (alignment == TextAlignment::Right)
            x += box.width() - width;
        // A line too wide for its box starts at the left edge when clipping, so its beginning
        // shows: centred, a line of 140 in a box of 100 would start 20 to the left of it.
        if (!wraps && mode == LineBreakMode::Clip && width > box.width())
            x = box.x();
        // Lines are spaced evenly by the font's line height, not by each line's own extents.
        const double baseline = box.y() + font.ascender() + i * lineHeight;
        cairo_move_to(cr, x, baseline);
        pango_cairo_show_layout_line(cr, line);
        lineX0 = std::min(lineX0, x);
        // For the shortening modes the line counts as no wider than the box; clipped or wrapped
        // lines count in full.
        lineX1 = std::max(lineX1, x + (wraps || mode == LineBreakMode::Clip ? width : std::min(width, box.width())));
        // Lines without ink are skipped, so that a blank line does not stretch the box.
        if (recordingOn && ink.width > 0 && ink.height > 0) {
            const double x0 = x + double(ink.x) / PANGO_SCALE, y0 = baseline + double(ink.y) / PANGO_SCALE;
            const double x1 = x0 + double(ink.width) / PANGO_SCALE, y1 = y0 + double(ink.height) / PANGO_SCALE;
            // The box is empty until the first inked line, which sets it outright; merging with
            // the initial zeros would pull it to the origin.
            const bool first = inkX1 <= inkX0;
            inkX0 = first ? x0 : std::min(inkX0, x0);
            inkY0 = first ? y0 : std::min(inkY0, y0);
            inkX1 = first ? x1 : std::max(inkX1, x1);
            inkY1 = first ? y1 : std::max(inkY1, y1);
        }
        usedWidth = std::max(usedWidth, std::min(width, box.width()));
        ++drawn;
    }
    const bool shortened = recordingOn && pango_layout_is_ellipsized(layout);
    // A line not drawn that holds more than blanks: the text lost its end.
    bool leftOut = false;
    if (recordingOn) {
        // start_index and length count bytes of the layout's own text, so that text is read here
        // and not the argument. The blanks looked for are ASCII, which makes a bytewise test valid
        // in UTF-8.
        const char* laidOut = pango_layout_get_text(layout);
        for (int i = drawn; i < count && !leftOut; ++i) {
            const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
            for (int k = line->start_index; k < line->start_index + line->length && !leftOut; ++k)
                leftOut = laidOut[k] != ' ' && laidOut[k] != '\n' && laidOut[k] != '\r' && laidOut[k] != '\t';
        }
    }
    cairo_restore(cr);
    // Rounded up to whole units, with the width held to the box: two lines of 19.2 give a height
    // of 39.
    Size used { std::ceil(usedWidth), std::ceil(drawn * lineHeight) };
    if (recordingOn) {
        DrawOp op = m_impl->makeOp(DrawOp::Kind::Text, m_impl->state.fill);
        op.rect = m_impl->toRecord(box);
        op.inked = m_impl->toRecord(Rect { inkX0, inkY0, inkX1 - inkX0, inkY1 - inkY0 });
        op.lines = m_impl->toRecord(Rect { lineX0, box.y(), std::max(0.0, lineX1 - lineX0), drawn * lineHeight });
        op.shortened = shortened;
        op.linesLeftOut = leftOut;
        op.text.assign(text);
        op.alignment = alignment;
        op.fontName = font.name();
        op.fontSize = font.pointSize();
        m_impl->recording->add(std::move(op));
    }
    return used;
}

Size Context::drawText(std::string_view text, Point topLeft, const Font& font)
{
    // Rounding up and adding 1 leaves room for the measured text: a width of 30.2 gives a box of
    // 32.
    double width = font.widthOf(text);
    return drawText(text, Rect { topLeft.x, topLeft.y, std::ceil(width) + 1, font.lineHeight() }, font,
                    TextAlignment::Left, LineBreakMode::Clip);
}

void Context::drawImage(const Image& image, const Rect& rect)
{
    if (image.isNull())
        return;
    // Logged before drawing as one operation bearing the image's name; the muting below keeps the
    // image's own drawing calls out of the record.
    if (m_impl->recordingOn()) {
        DrawOp op = m_impl->makeOp(DrawOp::Kind::Image, Color::clear());
        op.rect = m_impl->toRecord(rect.standardized());
        op.text = image.name();
        m_impl->recording->add(std::move(op));
    }
    ++m_impl->muted;
    save();
    // Raised just around drawInto() when the context's alpha is not 1.
    detail::g_fadedImage = m_impl->state.alpha != 1;
    image.drawInto(*this, rect.standardized());
    detail::g_fadedImage = false;
    restore();
    --m_impl->muted;
}

// Takes the current matrix as the new recording space, so call it before moving to the content's
// own coordinates. The recording is not owned and must outlive its use here; null turns recording
// off.
void Context::setRecording(Recording* recording, const void* owner)
{
    m_impl->recording = recording;
    m_impl->owner = owner;
    cairo_get_matrix(m_impl->cr, &m_impl->recordInverse);
    cairo_matrix_invert(&m_impl->recordInverse);
}

void Context::setRecordingOwner(const void* owner)
{
    m_impl->owner = owner;
}

Recording* Context::recording() const
{
    return m_impl->recording;
}

// 0 for a borrowed cairo_t, like pixelHeight() and stride(), as there is no surface to measure.
int Context::pixelWidth() const
{
    return m_impl->surface ? cairo_image_surface_get_width(m_impl->surface) : 0;
}

int Context::pixelHeight() const
{
    return m_impl->surface ? cairo_image_surface_get_height(m_impl->surface) : 0;
}

// Takes pixel positions, not points scaled by m_scale; anything outside the surface reads as
// clear.
Color Context::pixel(int x, int y) const
{
    if (!m_impl->surface || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return Color::clear();
    // Cairo may hold back drawing, so a flush has to come before the memory is read.
    cairo_surface_flush(m_impl->surface);
    const unsigned char* row = cairo_image_surface_get_data(m_impl->surface)
        + size_t(y) * cairo_image_surface_get_stride(m_impl->surface);
    uint32_t v;
    std::memcpy(&v, row + size_t(x) * 4, 4);
    double a = ((v >> 24) & 0xff) / 255.0;
    if (a == 0)
        return Color::clear();
    // ARGB32 stores colours multiplied by alpha, so they are divided back: alpha 0x80 with red
    // 0x40 gives red 0.5. The zero case above avoids a division by zero.
    return { ((v >> 16) & 0xff) / 255.0 / a, ((v >> 8) & 0xff) / 255.0 / a, (v & 0xff) / 255.0 / a, a };
}

bool Context::writePNG(const std::string& path) const
{
    if (!m_impl->surface)
        return false;
    cairo_surface_flush(m_impl->surface);
    return cairo_surface_write_to_png(m_impl->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> Context::pngBytes() const
{
    std::vector<unsigned char> out;
    if (!m_impl->surface)
        return out;
    cairo_surface_flush(m_impl->surface);
    // Cairo hands over the encoded file in pieces, which the callback appends to the vector passed
    // as closure.
    cairo_surface_write_to_png_stream(
        m_impl->surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* v = static_cast<std::vector<unsigned char>*>(closure);
            v->insert(v->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

// Points into the surface, so it is valid as long as this Context lives. Rows lie stride() bytes
// apart, which may be more than four times the width.
const unsigned char* Context::pixels() const
{
    if (!m_impl->surface)
        return nullptr;
    cairo_surface_flush(m_impl->surface);
    return cairo_image_surface_get_data(m_impl->surface);
}

int Context::stride() const
{
    return m_impl->surface ? cairo_image_surface_get_stride(m_impl->surface) : 0;
}

} // namespace gfx
