/*
 * Keeps a row of segments, lays them out across the bounds, draws them and turns taps into a
 * selection. No layout is stored: rectForSegment() works it out from the segment widths each time,
 * and hit testing and drawing both go through it, so they agree. A touch marks m_pressed when it
 * lands and becomes a selection only if it lifts on the same segment. Inserting and removing also
 * shift m_selected so that it follows its segment.
 */
#include "UI/SegmentedControl.h"

#include "Graphics/Context.h"
#include "Graphics/Font.h"

#include <array>

namespace ui {

// Sixty points of width per title; three titles give 180, and an empty list still gets the width
// of one.
SegmentedControl::SegmentedControl(const std::vector<std::string>& titles)
    : Control(Rect { 0, 0, 60.0 * double(std::max<size_t>(1, titles.size())), 44 })
{
    for (const std::string& title : titles)
        m_segments.push_back({ title, {}, true, 0 });
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool)
{
    // Positions out of range are clamped, not refused: with three segments, -2 inserts at the
    // front and 9 appends.
    index = std::clamp(index, 0, numberOfSegments());
    m_segments.insert(m_segments.begin() + index, Segment { title, {}, true, 0 });
    // Keeps the same segment selected: with 1 selected, inserting at 0 or 1 makes it 2, inserting
    // at 2 leaves it. No selection is -1, below any clamped index, and stays.
    if (m_selected >= index)
        ++m_selected;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage(const gfx::Image& image, int index, bool)
{
    index = std::clamp(index, 0, numberOfSegments());
    m_segments.insert(m_segments.begin() + index, Segment { {}, image, true, 0 });
    if (m_selected >= index)
        ++m_selected;
    setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndex(int index, bool)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments.erase(m_segments.begin() + index);
    // Removing the selected segment leaves none selected, without an event; removing an earlier
    // one moves the selection down, so 2 becomes 1 when 0 goes.
    if (m_selected == index)
        m_selected = kNoSegment;
    else if (m_selected > index)
        --m_selected;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments()
{
    m_segments.clear();
    m_selected = kNoSegment;
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments[size_t(index)].title : std::string {};
}

void SegmentedControl::setTitleForSegmentAtIndex(const std::string& title, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments[size_t(index)].title = title;
    // A segment shows its image in preference to its title, so the old image must go or the new
    // title would not be drawn.
    m_segments[size_t(index)].image = {};
    setNeedsDisplay();
}

gfx::Image SegmentedControl::imageForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments[size_t(index)].image : gfx::Image {};
}

void SegmentedControl::setImageForSegmentAtIndex(const gfx::Image& image, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments[size_t(index)].image = image;
    m_segments[size_t(index)].title.clear();
    setNeedsDisplay();
}

void SegmentedControl::setEnabledForSegmentAtIndex(bool enabled, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments[size_t(index)].enabled = enabled;
    setNeedsDisplay();
}

void SegmentedControl::setWidthForSegmentAtIndex(double width, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    // A width of 0 means an equal share of the room left over; negative widths are taken as that.
    m_segments[size_t(index)].width = std::max(0.0, width);
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // kNoSegment passes and clears the selection; other values out of range leave it alone.
    if (index < kNoSegment || index >= numberOfSegments())
        return;
    m_selected = index;
    setNeedsDisplay();
}

void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

void SegmentedControl::setTintColor(Color tint)
{
    m_tint = tint;
    setNeedsDisplay();
}

Rect SegmentedControl::rectForSegment(int index) const
{
    if (index < 0 || index >= numberOfSegments())
        return Rect::null();
    const Rect b = bounds();
    double fixed = 0;
    int flexible = 0;
    for (auto& s : m_segments) {
        if (s.width > 0)
            fixed += s.width;
        else
            ++flexible;
    }
    // Fixed widths come first and the rest is split evenly: 320 wide with widths 80, 0, 0 gives
    // (320 - 80) / 2 = 120 each, so the segments start at 0, 80 and 200. When the fixed widths use
    // up the bounds, the share is 0.
    const double share = flexible ? std::max(0.0, b.width() - fixed) / flexible : 0;
    double x = b.x();
    for (int i = 0; i < index; ++i)
        x += m_segments[size_t(i)].width > 0 ? m_segments[size_t(i)].width : share;
    const double w = m_segments[size_t(index)].width > 0 ? m_segments[size_t(index)].width : share;
    return { x, b.y(), w, b.height() };
}

int SegmentedControl::segmentAt(Point point) const
{
    for (int i = 0; i < numberOfSegments(); ++i)
        if (rectForSegment(i).contains(point))
            return i;
    return kNoSegment;
}

void SegmentedControl::touchesBegan(const Touches& touches, const Event&)
{
    m_pressed = touches.empty() ? kNoSegment : segmentAt(touches.front()->locationInView(this));
    // A disabled segment counts as no press, so the lift that follows has nothing to select.
    if (m_pressed != kNoSegment && !m_segments[size_t(m_pressed)].enabled)
        m_pressed = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::touchesEnded(const Touches& touches, const Event&)
{
    const int pressed = m_pressed;
    m_pressed = kNoSegment;
    setNeedsDisplay();
    if (pressed == kNoSegment || touches.empty() || segmentAt(touches.front()->locationInView(this)) != pressed)
        return;
    if (m_momentary) {
        // Selected while the action runs, then released.
        Weak<View> self(this);
        m_selected = pressed;
        sendActionsForControlEvents(ControlEventValueChanged);
        // The handler may destroy this control, so the member is touched only while it lives.
        if (self)
            m_selected = kNoSegment;
        return;
    }
    if (pressed == m_selected)
        return;
    m_selected = pressed;
    sendActionsForControlEvents(ControlEventValueChanged);
}

void SegmentedControl::touchesCancelled(const Touches&, const Event&)
{
    m_pressed = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const bool bar = m_style == SegmentedControlStyle::Bar || m_style == SegmentedControlStyle::Bezeled;
    const Color tint = !m_tint.isClear() ? m_tint : bar ? Color::rgb(0x6d83a2) : Color::whiteColor();
    // Bar styles darken the tint for a lit segment, 0.5 becoming 0.3; the others use a fixed
    // colour whatever the tint.
    const Color on = bar ? Color { tint.r * 0.6, tint.g * 0.6, tint.b * 0.6, 1 } : Color::rgb(0x2f6fdc);
    const gfx::Font font = gfx::Font::boldSystemFont(bar ? 13 : 15);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const Segment& s = m_segments[size_t(i)];
        const Rect r = rectForSegment(i);
        const bool lit = i == m_selected || i == m_pressed;
        c->setFillColor(lit ? on : tint);
        c->fillRect(r);
        c->setStrokeColor(Color::white(0.35));
        c->setLineWidth(1);
        // Half a point inwards keeps the one-point line wholly inside the segment.
        c->strokeRect(r.insetBy(0.5, 0.5));
        if (!s.image.isNull()) {
            const Size size = s.image.size();
            c->drawImage(s.image, { r.midX() - size.width / 2, r.midY() - size.height / 2, size.width, size.height });
        } else {
            Color ink = lit || bar ? Color::whiteColor() : Color::white(0.3);
            if (!s.enabled || !isEnabled())
                ink = ink.withAlpha(0.4);
            c->setFillColor(ink);
            c->drawText(s.title, Rect { r.x() + 2, r.midY() - font.lineHeight() / 2, r.width() - 4, font.lineHeight() }, font,
                        gfx::TextAlignment::Center);
        }
    }
}

} // namespace ui
