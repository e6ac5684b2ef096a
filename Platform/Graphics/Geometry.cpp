/*
 * Computes rectangle set operations and affine transforms in double precision. Rectangles may
 * carry a negative width or height, so the set operations compare the edges from minX() to maxY()
 * instead of origin and size. They test for the null rectangle first: its origin is infinite, and
 * subtracting its edges would give NaN.
 */
#include "Graphics/Geometry.h"

#include <algorithm>
#include <limits>

namespace gfx {

Rect Rect::null()
{
    const double inf = std::numeric_limits<double>::infinity();
    return { inf, inf, 0, 0 };
}

bool Rect::isNull() const
{
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool Rect::contains(Point p) const
{
    // Half-open: a rectangle from 0 to 10 holds 0 but not 10, so of two side by side only one
    // claims a point on the shared edge.
    return !isNull() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& r) const
{
    if (isNull() || r.isNull())
        return false;
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

Rect Rect::intersection(const Rect& r) const
{
    if (isNull() || r.isNull())
        return null();
    double x0 = std::max(minX(), r.minX()), x1 = std::min(maxX(), r.maxX());
    double y0 = std::max(minY(), r.minY()), y1 = std::min(maxY(), r.maxY());
    // Strict comparison: 0 to 10 against 10 to 20 gives a rectangle of width 0 at 10, not null;
    // intersects() still answers false, as that result is empty.
    if (x1 < x0 || y1 < y0)
        return null();
    return { x0, y0, x1 - x0, y1 - y0 };
}

Rect Rect::united(const Rect& r) const
{
    if (isNull())
        return r.standardized();
    if (r.isNull())
        return standardized();
    double x0 = std::min(minX(), r.minX()), x1 = std::max(maxX(), r.maxX());
    double y0 = std::min(minY(), r.minY()), y1 = std::max(maxY(), r.maxY());
    return { x0, y0, x1 - x0, y1 - y0 };
}

Rect Rect::insetBy(double dx, double dy) const
{
    Rect s = standardized();
    // The origin moves by the full inset even where the size stops at zero: width 10 inset by 8
    // starts 8 further on with width 0.
    return { s.origin.x + dx, s.origin.y + dy, std::max(0.0, s.size.width - 2 * dx),
             std::max(0.0, s.size.height - 2 * dy) };
}

Rect Rect::integral() const
{
    if (isNull())
        return *this;
    double x0 = std::floor(minX()), y0 = std::floor(minY());
    return { x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0 };
}

Transform Transform::rotation(double radians)
{
    double c = std::cos(radians), s = std::sin(radians);
    // Quarter turns are exact, so rotated views stay on whole points.
    auto snap = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : std::fabs(std::fabs(v) - 1) < 1e-12 ? std::copysign(1.0, v) : v; };
    c = snap(c);
    s = snap(s);
    return { c, s, -s, c, 0, 0 };
}

Transform Transform::concat(const Transform& o) const
{
    // The translation of this passes through o's matrix: a shift by 10 followed by a scale of 2
    // gives tx 20, the reverse order tx 10.
    return { a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
             tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty };
}

Transform Transform::inverted() const
{
    double det = a * d - b * c;
    // A transform that flattens the plane has no inverse and comes back unchanged, so a caller
    // that must tell the cases apart checks the determinant itself.
    if (det == 0)
        return *this;
    return { d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det };
}

Size Transform::applyToSize(Size s) const
{
    return { a * s.width + c * s.height, b * s.width + d * s.height };
}

Rect Transform::applyToRect(const Rect& r) const
{
    if (r.isNull())
        return r;
    Point p[4] = { apply({ r.minX(), r.minY() }), apply({ r.maxX(), r.minY() }),
                   apply({ r.minX(), r.maxY() }), apply({ r.maxX(), r.maxY() }) };
    // A turn can send any corner to any side, so the bounding box is taken over all four.
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}

} // namespace gfx
