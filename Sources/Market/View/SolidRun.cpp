#include "Market/View/SolidRun.h"

void SolidRun::begin(gfx::Context* context)
{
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
    context.setLineWidth(1);
    context.setFillColor(clr);
    context.setStrokeColor(clr);
}

bool SolidRun::gathers(gfx::Context* context, const gfx::Color& clr)
{
    if (m_holding && !(clr == m_clr))
        flush();
    if (!m_context || context != m_context || clr.a < 1) {
        prepare(*context, clr);
        return false;
    }
    m_clr = clr;
    m_holding = true;
    return true;
}

void SolidRun::fillRect(gfx::Context* context, const gfx::Rect& r, const gfx::Color* clr)
{
    if (!context || !clr)
        return;
    if (gathers(context, *clr))
        m_fills.push_back(r);
    else
        context->fillRect(r);
}

void SolidRun::strokeRect(gfx::Context* context, const gfx::Rect& r, const gfx::Color* clr)
{
    if (!context || !clr)
        return;
    if (gathers(context, *clr))
        m_strokes.push_back(r);
    else
        context->strokeRect(r);
}

void SolidRun::strokeLine(gfx::Context* context, gfx::Point a, gfx::Point b, const gfx::Color* clr)
{
    if (!context || !clr)
        return;
    if (gathers(context, *clr))
        m_lines.push_back({ a, b });
    else
        context->strokeLine(a, b);
}

void SolidRun::flush()
{
    if (!m_holding || !m_context)
        return;
    m_holding = false;
    gfx::Context& c = *m_context;
    const bool antialias = c.antialias();
    const double width = c.lineWidth();
    prepare(c, m_clr);
    if (!m_fills.empty()) {
        c.beginPath();
        for (const gfx::Rect& r : m_fills)
            c.addRect(r);
        c.fillPath();
    }
    if (!m_strokes.empty() || !m_lines.empty()) {
        c.beginPath();
        for (const gfx::Rect& r : m_strokes)
            c.addRect(r);
        for (const Line& l : m_lines) {
            c.moveTo(l.a);
            c.lineTo(l.b);
        }
        c.strokePath();
    }
    c.setAntialias(antialias);
    c.setLineWidth(width);
    m_fills.clear();
    m_strokes.clear();
    m_lines.clear();
}
