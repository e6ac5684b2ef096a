/*
 * Declares a view for styled text, with its settings, its measuring and its drawing. The fields
 * hold the settings as given, and the values that depend on the bounds, such as the shrunk font,
 * are worked out when asked for. Some defaults are markers instead of real settings: a clear
 * colour or a zero minimum size means that none was chosen.
 */
#pragma once

#include "Graphics/Font.h"
#include "UI/View.h"

#include <string>

namespace ui {

using gfx::Font;
using gfx::LineBreakMode;
using gfx::TextAlignment;

// Text in a rectangle, centred vertically: one line by default, or wrapped lines.
class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    Color highlightedTextColor() const { return m_highlightedColor; }
    void setHighlightedTextColor(Color color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreak; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return m_shrink; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);
    void setShadowColor(Color color);
    void setShadowOffset(Size offset);

    // The font actually used after shrinking to the width.
    Font fittedFont() const;
    Size sizeThatFits(Size size) const override;

protected:
    void drawRect(const Rect& rect) override;

private:
    std::string m_text;
    Font m_font { Font::systemFont(Font::labelFontSize()) };
    Color m_textColor { Color::black() };
    // While clear, a highlighted label keeps its normal text colour.
    Color m_highlightedColor { Color::clear() };
    bool m_highlighted { false };
    bool m_enabled { true };
    TextAlignment m_alignment { TextAlignment::Left };
    // 1 is a single line, 0 is as many as the text needs.
    int m_lines { 1 };
    LineBreakMode m_lineBreak { LineBreakMode::TailTruncation };
    bool m_shrink { false };
    // At 0, shrinking stops at 4 points.
    double m_minimumFontSize { 0 };
    Color m_shadowColor { Color::clear() };
    // One point up, with no effect until a shadow colour is set.
    Size m_shadowOffset { 0, -1 };
};

} // namespace ui
