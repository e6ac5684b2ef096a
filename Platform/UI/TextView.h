#pragma once

#include "Graphics/Font.h"
#include "UI/ScrollView.h"

#include <string>

namespace ui {

// Wrapped text that scrolls when taller than the view (or not, when scrolling is off).
// The system's text views are read-only; editable is recorded only.
class TextView : public ScrollView {
public:
    explicit TextView(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const gfx::Font& font() const { return m_font; }
    void setFont(const gfx::Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    gfx::TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(gfx::TextAlignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void offsetChanged() override { setNeedsDisplay(); }

private:
    static constexpr double kInset = 8;

    std::string m_text;
    gfx::Font m_font { gfx::Font::systemFont(17) };
    Color m_textColor { Color::black() };
    gfx::TextAlignment m_alignment { gfx::TextAlignment::Left };
    bool m_editable { true };
};

} // namespace ui
