/*
 * Measures wrapped text to set the scrollable height, then draws it at the same width. Text and
 * font changes ask for layout as well as drawing because they alter that height; colour and
 * alignment only redraw.
 */
#include "UI/TextView.h"

#include "Graphics/Context.h"

#include <cmath>

namespace ui {

TextView::TextView(const Rect& frame) : ScrollView(frame)
{
    setBackgroundColor(Color::whiteColor());
}

void TextView::setText(const std::string& text)
{
    m_text = text;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextView::setFont(const gfx::Font& font)
{
    m_font = font;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextView::setTextColor(Color color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextView::layoutSubviews()
{
    const double width = std::max(0.0, bounds().width() - 2 * kInset);
    // Rounded up so that the last line is not cut: a measured 100.2 gives 101 + 16 = 117.
    const double height = m_text.empty() ? 0 : std::ceil(m_font.sizeOf(m_text, width).height) + 2 * kInset;
    setContentSize({ bounds().width(), height });
}

void TextView::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c || m_text.empty())
        return;
    const Size content = contentSize();
    // The width must match the one measured in layoutSubviews(), or lines would wrap differently
    // from the computed height.
    const Rect box { kInset, kInset, std::max(0.0, bounds().width() - 2 * kInset), std::max(content.height, bounds().height()) };
    c->setFillColor(m_textColor);
    c->drawText(m_text, box, m_font, m_alignment, gfx::LineBreakMode::WordWrap);
}

} // namespace ui
