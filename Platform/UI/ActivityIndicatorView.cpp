/*
 * Draws and turns a twelve-spoke wheel. A repeating timer on the main run loop moves the phase on
 * and asks for a redraw, and drawRect() works out each spoke's fade from that phase. Starting and
 * stopping also show and hide the view, guarded by the animating flag so that a repeated call
 * changes nothing.
 */
#include "UI/ActivityIndicatorView.h"

#include "Core/RunLoop.h"
#include "Graphics/Context.h"

#include <cmath>

namespace ui {

namespace {
constexpr int kSpokes = 12;
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(Rect { 0, 0, style == ActivityIndicatorStyle::WhiteLarge ? 37.0 : 20.0,
                  style == ActivityIndicatorStyle::WhiteLarge ? 37.0 : 20.0 }),
      m_style(style)
{
    setHidden(true);
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    setHidden(false);
    // Twelve steps a second make one full turn a second, and the modulo keeps the phase within 0
    // to 11.
    m_timer = base::RunLoop::main().scheduleTimer(1.0 / kSpokes, true, [this](base::Timer&) {
        m_phase = (m_phase + 1) % kSpokes;
        setNeedsDisplay();
    });
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_timer.invalidate();
    if (m_hidesWhenStopped)
        setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // A running wheel stays visible whatever is set here; stopAnimating() applies the setting
    // later.
    if (!m_animating)
        setHidden(hides);
}

void ActivityIndicatorView::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect b = bounds();
    const double radius = std::min(b.width(), b.height()) / 2;
    const Color base = m_style == ActivityIndicatorStyle::Gray ? Color::white(0.35) : Color::whiteColor();
    c->setLineWidth(std::max(1.5, radius * 0.22));
    c->setLineCap(gfx::LineCap::Round);
    for (int i = 0; i < kSpokes; ++i) {
        double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        // Steps since this spoke was the brightest. At phase 3, spoke 3 has age 0 and alpha 1,
        // while spoke 4 has (3 - 4 + 12) % 12 = 11 and alpha 0.25. Adding kSpokes keeps the
        // remainder from going negative.
        int age = (m_phase - i + kSpokes) % kSpokes;
        c->setStrokeColor(base.withAlpha(1.0 - 0.75 * age / (kSpokes - 1)));
        Point inner { b.midX() + std::cos(angle) * radius * 0.45, b.midY() + std::sin(angle) * radius * 0.45 };
        Point outer { b.midX() + std::cos(angle) * radius * 0.9, b.midY() + std::sin(angle) * radius * 0.9 };
        c->strokeLine(inner, outer);
    }
}

} // namespace ui
