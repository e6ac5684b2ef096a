/*
 * Turns fills, outlines and lines into boxes and hands them to the graphics context in as few
 * fills as it can. The drawing calls go through gathers(), which opens or continues an item, or
 * tells the caller to paint at once. Held boxes sit in one shared array, and an item is the index
 * range from first up to, not including, end. flush() picks one of two painters and then empties
 * the arrays. begin(), end() and shapes that cannot be held call it first, so drawing order is
 * kept.
 */
#include "Market/View/SolidRun.h"

#include <algorithm>

void SolidRun::begin(gfx::Context* context)
{
    // What is held belongs to the old context, so it must be painted before m_context changes.
    flush();
    m_context = context && !context->recording() ? context : nullptr;
}

void SolidRun::end()
{
    flush();
    m_context = nullptr;
}

void SolidRun::prepare(gfx::Context& context, const gfx::Color& clr)
{
    context.setAntialias(false);
    // The half-point offsets in strokeRect() and strokeLine() assume this width, so gathered and
    // directly painted strokes agree.
    context.setLineWidth(1);
    context.setFillColor(clr);
    context.setStrokeColor(clr);
}

bool SolidRun::gathers(gfx::Context* context, const gfx::Color& clr)
{
    if (!m_context || context != m_context || clr.a < 1) {
        flush();
        // Comes after flush(), which puts back the antialias and line width that the caller's own
        // operation must not use.
        prepare(*context, clr);
        return false;
    }
    // A new colour starts a new item even without nextItem(), so an item has one colour.
    // m_itemOpen is true only while m_items has an entry, which keeps back() valid.
    if (!m_itemOpen || !(m_items.back().clr == clr)) {
        m_items.push_back({ clr, m_boxes.size(), m_boxes.size() });
        m_itemOpen = true;
    }
    return true;
}

void SolidRun::addBox(double x0, double y0, double x1, double y1)
{
    // Empty boxes are dropped, so an item can stay without boxes (first == end); the scans below
    // allow for that.
    if (x0 >= x1 || y0 >= y1)
        return;
    m_boxes.push_back({ x0, y0, x1, y1 });
    m_items.back().end = m_boxes.size();
}

void SolidRun::fillRect(gfx::Context* context, const gfx::Rect& r, const gfx::Color* clr)
{
    if (!context || !clr)
        return;
    if (!gathers(context, *clr)) {
        context->fillRect(r);
        return;
    }
    const gfx::Rect s = r.standardized();
    addBox(s.minX(), s.minY(), s.maxX(), s.maxY());
}

// A one-point outline: mitred corners square it off half a point outside the rectangle; an
// outline without height or width is a butt-ended line along the rectangle.
void SolidRun::strokeRect(gfx::Context* context, const gfx::Rect& r, const gfx::Color* clr)
{
    if (!context || !clr)
        return;
    if (!gathers(context, *clr)) {
        context->strokeRect(r);
        return;
    }
    const gfx::Rect s = r.standardized();
    const double x0 = s.minX(), y0 = s.minY(), x1 = s.maxX(), y1 = s.maxY();
    Item& item = m_items.back();
    if (item.end > item.first && y0 < y1 && x0 < x1) {
        // The outline of the box just filled: one box, half a point larger.
        Box& last = m_boxes[item.end - 1];
        if (!last.slanted && last.x0 == x0 && last.y0 == y0 && last.x1 == x1 && last.y1 == y1) {
            // gathers() opens an item per colour, so the fill and its outline match in colour
            // here. A box 10..20 by 5..9 becomes 9.5..20.5 by 4.5..9.5.
            last = { x0 - 0.5, y0 - 0.5, x1 + 0.5, y1 + 0.5 };
            return;
        }
    }
    // A rectangle with neither width nor height also lands here, and addBox() drops it.
    if (y0 == y1) {
        addBox(x0, y0 - 0.5, x1, y0 + 0.5);
    } else if (x0 == x1) {
        addBox(x0 - 0.5, y0, x0 + 0.5, y1);
    } else {
        // Top and bottom take the corners and the sides run between them: for 10..20 by 5..9 the
        // sides span 5.5..8.5. At a height of 1 or less the sides are empty and dropped.
        addBox(x0 - 0.5, y0 - 0.5, x1 + 0.5, y0 + 0.5);
        addBox(x0 - 0.5, y1 - 0.5, x1 + 0.5, y1 + 0.5);
        addBox(x0 - 0.5, y0 + 0.5, x0 + 0.5, y1 - 0.5);
        addBox(x1 - 0.5, y0 + 0.5, x1 + 0.5, y1 - 0.5);
    }
}

// A one-point line with butt ends; only level and upright ones are boxes.
void SolidRun::strokeLine(gfx::Context* context, gfx::Point a, gfx::Point b, const gfx::Color* clr)
{
    if (!context || !clr)
        return;
    if (!gathers(context, *clr)) {
        context->strokeLine(a, b);
        return;
    }
    if (a.x == b.x) {
        addBox(a.x - 0.5, std::min(a.y, b.y), a.x + 0.5, std::max(a.y, b.y));
    } else if (a.y == b.y) {
        addBox(std::min(a.x, b.x), a.y - 0.5, std::max(a.x, b.x), a.y + 0.5);
    } else {
        // One slanted line sends the whole gathering to paintInOrder(). Its end points are
        // unsorted, so itemsTouchOnlyNeighbours(), which takes x0 as the left edge, is then not
        // asked.
        m_boxesOnly = false;
        m_boxes.push_back({ a.x, a.y, b.x, b.y, true });
        m_items.back().end = m_boxes.size();
    }
}

void SolidRun::fillBoxes(const gfx::Color& clr, const Box* boxes, size_t count)
{
    if (count == 0)
        return;
    gfx::Context& c = *m_context;
    prepare(c, clr);
    c.beginPath();
    for (size_t k = 0; k < count; ++k)
        c.addRect({ boxes[k].x0, boxes[k].y0, boxes[k].x1 - boxes[k].x0, boxes[k].y1 - boxes[k].y0 });
    c.fillPath();
}

// Items go left to right: each must end before the one two places on begins.
bool SolidRun::itemsTouchOnlyNeighbours() const
{
    double reach = -1e300;  // the rightmost edge of the items two or more places back
    double lastEnd = -1e300;
    for (const Item& item : m_items) {
        double minX = 1e300, maxX = -1e300;
        for (size_t k = item.first; k < item.end; ++k) {
            minX = std::min(minX, m_boxes[k].x0);
            maxX = std::max(maxX, m_boxes[k].x1);
        }
        // Items 0..4, 3..7 and 6..10 pass, since reach is 4 when the third is tested; a third item
        // starting at 3.5 would fail.
        if (item.first < item.end && minX < reach)
            return false;
        // Updated after the test, so the direct neighbour's edge is not held against an item.
        reach = std::max(reach, lastEnd);
        lastEnd = item.first < item.end ? maxX : lastEnd;
    }
    return true;
}

void SolidRun::paintByColour()
{
    // Colours are listed by first appearance, which is also the painting order that rank()
    // reports.
    m_colours.clear();
    for (const Item& item : m_items)
        if (std::find(m_colours.begin(), m_colours.end(), item.clr) == m_colours.end())
            m_colours.push_back(item.clr);
    auto rank = [&](const gfx::Color& clr) { return std::find(m_colours.begin(), m_colours.end(), clr) - m_colours.begin(); };
    for (const gfx::Color& clr : m_colours) {
        m_paint.clear();
        for (const Item& item : m_items)
            if (item.clr == clr)
                m_paint.insert(m_paint.end(), m_boxes.begin() + long(item.first), m_boxes.begin() + long(item.end));
        fillBoxes(clr, m_paint.data(), m_paint.size());
    }
    // Where a later item lies over its neighbour in a colour painted earlier, it is painted again.
    for (const gfx::Color& clr : m_colours) {
        m_paint.clear();
        for (size_t i = 1; i < m_items.size(); ++i) {
            const Item& before = m_items[i - 1];
            const Item& later = m_items[i];
            // For red, green, red the ranks are 0, 1, 0: the third item went down before the
            // second, so their overlap needs red again. Items two apart share no area, so these
            // repairs cannot cover one another.
            if (!(later.clr == clr) || rank(later.clr) >= rank(before.clr))
                continue;
            for (size_t a = before.first; a < before.end; ++a)
                for (size_t b = later.first; b < later.end; ++b) {
                    const Box& p = m_boxes[a];
                    const Box& q = m_boxes[b];
                    const Box both { std::max(p.x0, q.x0), std::max(p.y0, q.y0), std::min(p.x1, q.x1),
                                     std::min(p.y1, q.y1) };
                    if (both.x0 < both.x1 && both.y0 < both.y1)
                        m_paint.push_back(both);
                }
        }
        fillBoxes(clr, m_paint.data(), m_paint.size());
    }
}

// One item's shapes share a colour, so within an item their order does not matter.
void SolidRun::paintInOrder()
{
    gfx::Context& c = *m_context;
    for (const Item& item : m_items) {
        m_paint.clear();
        for (size_t k = item.first; k < item.end; ++k)
            if (!m_boxes[k].slanted)
                m_paint.push_back(m_boxes[k]);
        fillBoxes(item.clr, m_paint.data(), m_paint.size());
        for (size_t k = item.first; k < item.end; ++k)
            if (m_boxes[k].slanted) {
                // Needed for each line, because fillBoxes() returns before setting the colour when
                // the item has no boxes.
                prepare(c, item.clr);
                c.strokeLine({ m_boxes[k].x0, m_boxes[k].y0 }, { m_boxes[k].x1, m_boxes[k].y1 });
            }
    }
}

void SolidRun::flush()
{
    if (!m_context || m_items.empty()) {
        m_itemOpen = false;
        return;
    }
    gfx::Context& c = *m_context;
    // prepare() overwrites both settings, so the caller's values are saved here and put back after
    // painting; the colours are not.
    const bool antialias = c.antialias();
    const double width = c.lineWidth();
    if (m_boxesOnly && itemsTouchOnlyNeighbours())
        paintByColour();
    else
        paintInOrder();
    c.setAntialias(antialias);
    c.setLineWidth(width);
    m_items.clear();
    m_boxes.clear();
    m_itemOpen = false;
    m_boxesOnly = true;
}
