/*
 * Gathers a pane's segments into one point list per line, then strokes each list in as few paths
 * as its gaps allow. A paint runs begin(), then add() for each segment, then end(); add() does not
 * itself check that a batch is open.
 */
#include "Market/View/PaneLines.h"

#include <cmath>
#include <limits>

void PaneLines::begin()
{
    for (Line& line : m_lines) {
        line.clr = nullptr;
        line.points.clear();
    }
    m_active = true;
}

void PaneLines::add(int k, gfx::Point from, gfx::Point to, const gfx::Color* clr, float width)
{
    if (k < 0 || k >= kMostLines || !clr)
        return;
    Line& line = m_lines[size_t(k)];
    if (line.points.empty()) {
        // The pointer is kept, not the colour, so the colour must stay valid until end() has run.
        line.clr = clr;
        line.width = width;
    } else if (!(line.points.back() == from)) {
        // Segments (0,5)-(1,6), (1,6)-(2,4) and (3,4)-(4,7) are held as six points, the fourth a
        // NaN, and end() strokes them as two pieces.
        const double gap = std::numeric_limits<double>::quiet_NaN();
        line.points.push_back({ gap, gap });
    }
    if (line.points.empty() || std::isnan(line.points.back().x))
        line.points.push_back(from);
    line.points.push_back(to);
}

void PaneLines::end(gfx::Context* context)
{
    // The batch ends even without a context to draw on; the points stay until the next begin().
    m_active = false;
    if (!context)
        return;
    context->setCoarseAntialias(true);
    for (const Line& line : m_lines) {
        if (line.points.empty())
            continue;
        context->setAntialias(true);
        context->setStrokeColor(*line.clr);
        context->setLineWidth(line.width);
        // One stroke per unbroken piece: a gap is where the line is undefined.
        context->beginPath();
        bool move = true;
        for (const gfx::Point& p : line.points) {
            if (std::isnan(p.x)) {
                context->strokePath();
                context->beginPath();
                move = true;
                continue;
            }
            if (move)
                context->moveTo(p);
            else
                context->lineTo(p);
            move = false;
        }
        context->strokePath();
    }
    context->setCoarseAntialias(false);
}
