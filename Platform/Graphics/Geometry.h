/*
 * Holds the plain value types for drawing geometry: points, sizes, rectangles and affine
 * transforms. A rectangle keeps its origin and size as given, even when the size is negative, and
 * the edge accessors sort that out on each call. Methods return new values and leave the object as
 * it was. Equality is exact, field by field, so results that differ by rounding compare unequal.
 */
#pragma once

#include <cmath>

namespace gfx {

// Points, sizes and rectangles in points with the origin top-left, as the phone's platform has.
struct Point {
    double x { 0 };
    double y { 0 };

    bool operator==(const Point&) const = default;
    Point operator+(Point o) const { return { x + o.x, y + o.y }; }
    Point operator-(Point o) const { return { x - o.x, y - o.y }; }
};

struct Size {
    double width { 0 };
    double height { 0 };

    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin { x, y }, size { w, h } {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    static Rect null();

    bool operator==(const Rect&) const = default;
    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // The edges are ordered whatever the sign of the size: origin 10 with width -4 gives minX 6
    // and maxX 10.
    double minX() const { return std::fmin(origin.x, origin.x + size.width); }
    double maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    double minY() const { return std::fmin(origin.y, origin.y + size.height); }
    double maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return { midX(), midY() }; }

    bool isNull() const;
    // Only a size of exactly zero counts as empty; a negative width still covers an area.
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }
    // The same area with a non-negative size: x 10 and width -4 become x 6 and width 4.
    Rect standardized() const { return { minX(), minY(), maxX() - minX(), maxY() - minY() }; }
    bool contains(Point p) const;
    bool contains(const Rect& r) const;
    bool intersects(const Rect& r) const { return !intersection(r).isEmpty(); }
    Rect intersection(const Rect& r) const;
    Rect united(const Rect& r) const;
    Rect insetBy(double dx, double dy) const;
    // Keeps the sign of the size, and a null rectangle stays null, as infinity plus a finite
    // offset is still infinite.
    Rect offsetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width, size.height }; }
    Rect integral() const;
};

// An affine transform in the phone's convention: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
    // The defaults form the identity, which identity() and isIdentity() rely on.
    double a { 1 }, b { 0 }, c { 0 }, d { 1 }, tx { 0 }, ty { 0 };

    static Transform identity() { return {}; }
    static Transform rotation(double radians);
    static Transform translation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    static Transform scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }

    bool operator==(const Transform&) const = default;
    bool isIdentity() const { return *this == Transform {}; }
    // First this, then other.
    Transform concat(const Transform& other) const;
    Transform inverted() const;
    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // Leaves out the translation, and a component may turn negative: a quarter turn takes 10 by 20
    // to -20 by 10.
    Size applyToSize(Size s) const;
    Rect applyToRect(const Rect& r) const;
};

} // namespace gfx
