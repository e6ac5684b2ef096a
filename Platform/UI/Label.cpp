/*
 * Keeps a text and its style, measures it and draws it centred vertically in the bounds. Setters
 * store a value and ask for a redraw, and several skip this when nothing changed. Drawing first
 * settles the font and colour, then the box and the line break mode, and last paints the shadow
 * and the text. Shrinking applies to drawing, while sizeThatFits measures with the font as it was
 * set.
 */
#include "UI/Label.h"

#include "Graphics/Context.h"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Label(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    setUserInteractionEnabled(false);
}

void Label::setText(const std::string& text)
{
    if (m_text == text)
        return;
    m_text = text;
    setNeedsDisplay();
}

void Label::setFont(const Font& font)
{
    if (m_font == font)
        return;
    m_font = font;
    setNeedsDisplay();
}
void Label::setTextColor(Color color)
{
    if (m_textColor == color)
        return;
    m_textColor = color;
    setNeedsDisplay();
}
void Label::setHighlightedTextColor(Color color) { m_highlightedColor = color; setNeedsDisplay(); }
void Label::setHighlighted(bool highlighted) { m_highlighted = highlighted; setNeedsDisplay(); }
void Label::setEnabled(bool enabled) { m_enabled = enabled; setNeedsDisplay(); }
void Label::setTextAlignment(TextAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    setNeedsDisplay();
}
// Zero means no limit on lines, and negative counts become zero.
void Label::setNumberOfLines(int lines) { m_lines = std::max(0, lines); setNeedsDisplay(); }
void Label::setLineBreakMode(LineBreakMode mode) { m_lineBreak = mode; setNeedsDisplay(); }
void Label::setAdjustsFontSizeToFitWidth(bool adjusts) { m_shrink = adjusts; setNeedsDisplay(); }
void Label::setMinimumFontSize(double size) { m_minimumFontSize = std::max(0.0, size); setNeedsDisplay(); }
void Label::setShadowColor(Color color) { m_shadowColor = color; setNeedsDisplay(); }
void Label::setShadowOffset(Size offset) { m_shadowOffset = offset; setNeedsDisplay(); }

Font Label::fittedFont() const
{
    Font font = m_font;
    // Shrinking is for a single line; wrapped text keeps the set font.
    if (!m_shrink || m_lines != 1)
        return font;
    const double width = bounds().width();
    const double floor = m_minimumFontSize > 0 ? m_minimumFontSize : 4;
    // Goes down a point at a time until the text fits or the floor is reached. From 16.5 with a
    // floor of 14 the sizes are 15.5, 14.5 and 14, as the maximum stops the last step at 13.5.
    // Text still too wide at the floor is left to the line break mode.
    while (font.pointSize() > floor && font.widthOf(m_text) > width)
        font = font.withSize(std::max(floor, font.pointSize() - 1));
    return font;
}

Size Label::sizeThatFits(Size size) const
{
    if (m_text.empty())
        return { 0, 0 };
    // A single line reports its full natural size, even when that is wider than the size offered.
    if (m_lines == 1)
        return m_font.sizeOf(m_text);
    // A width of zero or less counts as unlimited, so lines then end in practice just where the
    // text breaks them.
    double width = size.width > 0 ? size.width : 1e6;
    Size wrapped = m_font.sizeOf(m_text, width);
    // Caps the height at the allowed lines, rounded up: two lines of 19.2 give 38.4, so 39.
    if (m_lines > 0)
        wrapped.height = std::min(wrapped.height, std::ceil(m_lines * m_font.lineHeight()));
    return wrapped;
}

void Label::drawRect(const Rect& rect)
{
    // Nothing to show: the base drawing lets the label keep no layer.
    if (m_text.empty())
        return View::drawRect(rect);
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    const Rect b = bounds();
    const Font font = fittedFont();
    // A clear highlighted colour counts as not set, and the normal text colour stays.
    Color color = m_highlighted && !m_highlightedColor.isClear() ? m_highlightedColor : m_textColor;
    if (!m_enabled)
        color = color.withAlpha(color.a * 0.45);

    Rect box;
    LineBreakMode mode = m_lineBreak;
    if (m_lines == 1) {
        // A 20 point line in a 44 point high label starts 12 points down. A line taller than the
        // label sticks out equally above and below.
        box = { b.x(), b.y() + (b.height() - font.lineHeight()) / 2, b.width(), font.lineHeight() };
        // With a box one line high there is no room to wrap, so wrapping modes cut the text off
        // instead.
        if (mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap)
            mode = LineBreakMode::Clip;
    } else {
        double height = font.sizeOf(m_text, b.width()).height;
        if (m_lines > 0)
            height = std::min(height, m_lines * font.lineHeight());
        // Limiting the height to the bounds after the line limit keeps the first line at the top
        // edge when the text is too tall; centring the full height would push it above.
        height = std::min(height, b.height());
        box = { b.x(), b.y() + (b.height() - height) / 2, b.width(), height };
        // Truncating and clipping modes become word wrap here, so the default mode does not keep a
        // label with several lines from wrapping.
        if (mode != LineBreakMode::CharacterWrap)
            mode = LineBreakMode::WordWrap;
    }
    if (!m_shadowColor.isClear()) {
        // The shadow goes first so that the text covers it where they overlap.
        context->setFillColor(m_shadowColor);
        context->drawText(m_text, box.offsetBy(m_shadowOffset.width, m_shadowOffset.height), font, m_alignment, mode);
    }
    context->setFillColor(color);
    context->drawText(m_text, box, font, m_alignment, mode);
}

} // namespace ui
