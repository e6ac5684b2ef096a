/*
 * Draws a rounded track, a fill whose width follows the progress and an outline over both; the
 * setters store state and request a redraw.
 */
#include "UI/ProgressView.h"

#include "Graphics/Context.h"

#include <algorithm>

namespace ui {

ProgressView::ProgressView(ProgressViewStyle style) : View(Rect { 0, 0, 150, 9 }), m_style(style)
{
    setOpaque(false);
}

void ProgressView::setProgress(double progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    // Compared after clamping, so setting 1.5 on a full bar counts as no change and skips the
    // redraw.
    if (progress == m_progress)
        return;
    m_progress = progress;
    setNeedsDisplay();
}

void ProgressView::setStyle(ProgressViewStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

void ProgressView::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect b = bounds().insetBy(0.5, 0.5);
    const double radius = b.height() / 2;
    c->beginPath();
    c->addRoundedRect(b, radius);
    c->setFillColor(m_style == ProgressViewStyle::Bar ? Color::white(0.25) : Color::white(0.85));
    c->fillPath();
    if (m_progress > 0) {
        // Never narrower than it is tall, so the round ends keep their shape: at 149 by 8,
        // progress 0.01 would give 1.49 and is widened to 8.
        Rect done { b.x(), b.y(), std::max(b.height(), b.width() * m_progress), b.height() };
        c->beginPath();
        c->addRoundedRect(done, radius);
        c->setFillColor(m_style == ProgressViewStyle::Bar ? Color::white(0.9) : Color::rgb(0x2f6fdc));
        c->fillPath();
    }
    c->setStrokeColor(Color::white(0.4));
    c->beginPath();
    c->addRoundedRect(b, radius);
    c->strokePath();
}

} // namespace ui
