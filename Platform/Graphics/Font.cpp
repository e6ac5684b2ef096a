#include "Graphics/Font.h"

#include "Graphics/TextEngine.h"

#include <cmath>

namespace gfx {

Font::Font(std::string name, double pointSize) : m_name(std::move(name)), m_size(pointSize) {}

bool Font::isBold() const
{
    return m_name == "bold system" || m_name.find("Bold") != std::string::npos;
}

double Font::widthOf(std::string_view text) const
{
    if (text.empty())
        return 0;
    PangoLayout* layout = text::measuringLayout();
    text::configure(layout, text, *this, -1, LineBreakMode::Clip);
    return text::logicalWidth(layout);
}

Size Font::sizeOf(std::string_view text) const
{
    return { std::ceil(widthOf(text)), std::ceil(lineHeight()) };
}

int Font::lineCount(std::string_view text, double width) const
{
    if (text.empty())
        return 0;
    PangoLayout* layout = text::measuringLayout();
    text::configure(layout, text, *this, width, LineBreakMode::WordWrap);
    return pango_layout_get_line_count(layout);
}

Size Font::sizeOf(std::string_view text, double width, LineBreakMode mode) const
{
    if (text.empty())
        return { 0, 0 };
    PangoLayout* layout = text::measuringLayout();
    bool wraps = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap;
    text::configure(layout, text, *this, width, mode);
    int lines = wraps ? pango_layout_get_line_count(layout) : 1;
    double w = std::fmin(text::logicalWidth(layout), width);
    return { std::ceil(w), std::ceil(lines * lineHeight()) };
}

} // namespace gfx
