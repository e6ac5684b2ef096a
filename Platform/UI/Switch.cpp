/*
 * Flips a two-state control when a tracked touch lifts inside it, and draws it as a sliding thumb
 * beside an ON or OFF label.
 */
#include "UI/Switch.h"

#include "Graphics/Context.h"
#include "Graphics/Font.h"

namespace ui {

// Keeps only the frame's origin; the size is fixed.
Switch::Switch(const Rect& frame) : Control(Rect { frame.origin, { kWidth, kHeight } })
{
}

void Switch::setOn(bool on, bool)
{
    m_on = on;
    setNeedsDisplay();
}

void Switch::touchesEnded(const Touches& touches, const Event& event)
{
    // Read before the base class handles the lift, since that may change the tracking state or end
    // in the switch being destroyed.
    const bool tracking = isTracking();
    const bool inside = !touches.empty() && isInside(touches.front()->locationInView(this));
    Weak<View> self(this);
    Control::touchesEnded(touches, event);
    if (!self || !tracking || !inside)
        return;
    // The state changes first, so handlers read the new value.
    m_on = !m_on;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect b = bounds().insetBy(0.5, 0.5);
    c->setFillColor(m_on ? Color::rgb(0x1a73e8) : Color::white(0.93));
    c->setStrokeColor(Color::white(0.55));
    c->setLineWidth(1);
    c->beginPath();
    c->addRoundedRect(b, 6);
    c->fillAndStrokePath();
    // At 94 wide the inset leaves 93, so the thumb takes 41.85 and the label the other 51.15, on
    // the opposite side.
    const double knob = b.width() * 0.45;
    const Rect thumb { m_on ? b.maxX() - knob : b.x(), b.y(), knob, b.height() };
    c->setFillColor(Color::white(0.98));
    c->beginPath();
    c->addRoundedRect(thumb, 6);
    c->fillAndStrokePath();
    const Rect label { m_on ? b.x() : b.x() + knob, b.y(), b.width() - knob, b.height() };
    const gfx::Font font = gfx::Font::boldSystemFont(15);
    c->setFillColor(m_on ? Color::whiteColor() : Color::white(0.45));
    c->drawText(m_on ? "ON" : "OFF", Rect { label.x(), label.midY() - font.lineHeight() / 2, label.width(), font.lineHeight() }, font,
                gfx::TextAlignment::Center);
}

} // namespace ui
