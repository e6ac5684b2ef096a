#include "Graphics/Font.h"

#include "Graphics/TextEngine.h"

#include <hb.h>

#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>

namespace gfx {

namespace {

// What one measurement asked: the text as a view for looking up, kept as a string.
struct FontMeasureKey {
    std::string_view text;
    double size;
    double width;  // < 0: one unbounded line
    bool bold;
    LineBreakMode mode;
    bool operator==(const FontMeasureKey&) const = default;
};

struct FontMeasureEntry {
    std::string text;
    FontMeasureKey key;  // its text views `text` above
};

struct FontMeasureHash {
    using is_transparent = void;
    size_t operator()(const FontMeasureKey& k) const
    {
        size_t h = std::hash<std::string_view>()(k.text);
        h ^= std::hash<double>()(k.size) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= std::hash<double>()(k.width) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h ^ (size_t(k.bold) << 1) ^ (size_t(k.mode) << 3);
    }
    size_t operator()(const std::unique_ptr<FontMeasureEntry>& e) const { return (*this)(e->key); }
};

struct FontMeasureEqual {
    using is_transparent = void;
    static const FontMeasureKey& key(const FontMeasureKey& k) { return k; }
    static const FontMeasureKey& key(const std::unique_ptr<FontMeasureEntry>& e) { return e->key; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return key(a) == key(b); }
};

// Screens measure the same titles and labels each time they are laid out; laying a text out
// through Pango costs far more than a look-up. Main thread only, as all measuring.
constexpr size_t kFontMeasuresKept = 2048;
std::unordered_map<std::unique_ptr<FontMeasureEntry>, Size, FontMeasureHash, FontMeasureEqual>& fontMeasures()
{
    static std::unordered_map<std::unique_ptr<FontMeasureEntry>, Size, FontMeasureHash, FontMeasureEqual> kept;
    return kept;
}
long fontMeasuredCount = 0;

template <class Measure>
Size fontKeptMeasure(const FontMeasureKey& key, Measure measure)
{
    auto& kept = fontMeasures();
    if (auto it = kept.find(key); it != kept.end())
        return it->second;
    const Size size = measure();
    ++fontMeasuredCount;
    if (kept.size() >= kFontMeasuresKept)
        kept.clear();  // a long run's stream of prices: start again rather than track age
    auto entry = std::make_unique<FontMeasureEntry>(FontMeasureEntry { std::string(key.text), key });
    entry->key.text = entry->text;
    kept.emplace(std::move(entry), size);
    return size;
}

} // namespace

long Font::measuredTextCount()
{
    return fontMeasuredCount;
}

Font::Font(std::string name, double pointSize) : m_name(std::move(name)), m_size(pointSize) {}

bool Font::isBold() const
{
    return m_name == "bold system" || m_name.find("Bold") != std::string::npos;
}

double Font::widthOf(std::string_view text) const
{
    if (text.empty())
        return 0;
    const FontMeasureKey key { text, m_size, -1, isBold(), LineBreakMode::Clip };
    return fontKeptMeasure(key, [&] {
        PangoLayout* layout = text::measuringLayout();
        text::configure(layout, text, *this, -1, LineBreakMode::Clip);
        return Size { text::logicalWidth(layout), 0 };
    }).width;
}

bool Font::prepareFonts()
{
    return text::prepared();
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
    const FontMeasureKey key { text, m_size, width, isBold(), mode };
    return fontKeptMeasure(key, [&] {
        PangoLayout* layout = text::measuringLayout();
        bool wraps = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap;
        text::configure(layout, text, *this, width, mode);
        int lines = wraps ? pango_layout_get_line_count(layout) : 1;
        double w = std::fmin(text::logicalWidth(layout), width);
        return Size { std::ceil(w), std::ceil(lines * lineHeight()) };
    });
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
