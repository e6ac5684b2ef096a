#include "Graphics/Font.h"

#include "Graphics/TextEngine.h"

#include <hb.h>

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

bool Font::prefixWidths(std::string_view text, double width, std::vector<double>& widths) const
{
    widths.clear();
    if (text.empty())
        return false;
    PangoLayout* layout = text::measuringLayout();
    text::configure(layout, text, *this, width, LineBreakMode::WordWrap);
    if (pango_layout_get_line_count(layout) != 1)
        return false;
    // A prefix shapes like the whole text except at its end, where its last glyph has no
    // neighbour to kern with: its width is where that glyph starts plus the glyph's own advance.
    widths.push_back(0);
    int x = 0;  // Pango units
    size_t next = 0;
    for (GSList* r = pango_layout_get_line_readonly(layout, 0)->runs; r; r = r->next) {
        const auto* run = static_cast<const PangoGlyphItem*>(r->data);
        const PangoItem* item = run->item;
        hb_font_t* face = pango_font_get_hb_font(item->analysis.font);
        if (!face || item->analysis.level % 2 != 0)
            return false;
        for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
            const size_t at = static_cast<size_t>(item->offset + run->glyphs->log_clusters[g]);
            const auto lead = static_cast<unsigned char>(text[at]);
            const PangoGlyphInfo& info = run->glyphs->glyphs[g];
            // Glyphs in text order, one per character; tabs and controls are placed, not advanced.
            if (at != next || lead < 0x20 || lead == 0x7F || (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG)
                || info.glyph == PANGO_GLYPH_EMPTY)
                return false;
            next = at + (lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4);
            widths.push_back(double(x + hb_font_get_glyph_h_advance(face, info.glyph)) / PANGO_SCALE);
            x += info.geometry.width;
        }
    }
    if (next != text.size())
        return false;
    widths.back() = text::logicalWidth(layout);
    return true;
}

} // namespace gfx
