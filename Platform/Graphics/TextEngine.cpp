#include "Graphics/TextEngine.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>

namespace gfx::text {

namespace {

const char* familiesFor(const Font& font)
{
    (void)font;
    // Liberation Sans and Nimbus Sans share Helvetica's metrics; the CJK faces fill in Chinese.
    return "Liberation Sans,Nimbus Sans,Arimo,WenQuanYi Micro Hei,Noto Sans CJK SC,sans-serif";
}

// The fonts of the program and no others, with the rendering rules the system's own set-up gives
// them: reading every rule and alias file of the system, and sorting every font it lists for each
// text, was a large part of the start-up. A font missing from both faces falls back to the
// system's usual sans.
constexpr const char* kFontConfiguration = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <dir>/usr/share/fonts/truetype/wqy</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <match target="pattern">
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
    <edit name="antialias" mode="append"><bool>true</bool></edit>
    <edit name="lcdfilter" mode="append"><const>lcddefault</const></edit>
  </match>
  <match target="font">
    <test name="family"><string>WenQuanYi Micro Hei</string></test>
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";

bool hasFamily(FcConfig* config, const char* family)
{
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n)
            if (std::strcmp(reinterpret_cast<const char*>(name), family) == 0)
                return true;
    }
    return false;
}

// The program's configuration, or null where its fonts are not installed (the system's then).
FcConfig* programFonts()
{
    FcConfig* config = FcConfigCreate();
    if (!config)
        return nullptr;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontConfiguration), FcTrue)
        || !FcConfigBuildFonts(config) || !hasFamily(config, "Liberation Sans") || !hasFamily(config, "WenQuanYi Micro Hei")) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

// Made once, whole, by the first text use on whichever thread: a text on any other thread waits
// until it is done (a static's initialisation), so the font libraries are never used on two
// threads at once, and a set-up started early on a thread of its own is waited for, not repeated.
struct Measuring {
    PangoContext* context { nullptr };
    PangoLayout* layout { nullptr };
    bool measured { false };
    Measuring()
    {
        PangoFontMap* map = fontMap();
        context = pango_font_map_create_context(map);
        prepareContext(context);
        layout = pango_layout_new(context);
        if (!layout)
            return;
        // Both faces, Latin and Chinese, laid out once: their fonts are found and loaded here.
        measured = true;
        for (const Font& face : { Font::systemFont(Font::systemFontSize()), Font::boldSystemFont(Font::systemFontSize()) }) {
            configure(layout, "云岫 0.00", face, -1, LineBreakMode::WordWrap);
            measured = measured && logicalWidth(layout) > 0;
        }
    }
};

const Measuring& measuring()
{
    static Measuring made;
    return made;
}

} // namespace

PangoFontMap* fontMap()
{
    static PangoFontMap* const map = [] {
        // Made current before the font map exists: the map's own set-up (on a thread it starts,
        // which every text then waits for) would otherwise read the system's whole configuration
        // only to have it replaced. Cairo resolves some patterns on the current one itself.
        FcConfig* config = programFonts();
        if (config)
            FcConfigSetCurrent(config);
        // A map of its own, not the thread's default, which goes with the thread that made it.
        PangoFontMap* shared = pango_cairo_font_map_new();
        if (config)
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(shared), config);
        return shared;
    }();
    return map;
}

void prepareContext(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics keep widths identical at every scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

PangoLayout* measuringLayout()
{
    return measuring().layout;
}

bool prepared()
{
    return measuring().measured;
}

void configure(PangoLayout* layout, std::string_view text, const Font& font, double width, LineBreakMode mode)
{
    // The last face is kept: drawing a column of prices reuses one description.
    static PangoFontDescription* desc = nullptr;
    static bool lastBold = false;
    static double lastSize = -1;
    const bool bold = font.isBold();
    if (!desc || bold != lastBold || font.pointSize() != lastSize) {
        if (!desc) {
            desc = pango_font_description_new();
            pango_font_description_set_family(desc, familiesFor(font));
        }
        pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(desc, font.pointSize() * PANGO_SCALE);
        lastBold = bold;
        lastSize = font.pointSize();
    }
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    // Line feeds always break: a one-line box shows the first line, as the phone does.
    pango_layout_set_single_paragraph_mode(layout, FALSE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    if (width < 0) {
        pango_layout_set_width(layout, -1);
        return;
    }
    pango_layout_set_width(layout, int(std::floor(width * PANGO_SCALE)));
    switch (mode) {
    case LineBreakMode::WordWrap:
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        break;
    case LineBreakMode::CharacterWrap:
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
        break;
    case LineBreakMode::Clip:
        pango_layout_set_width(layout, -1);
        break;
    case LineBreakMode::HeadTruncation:
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_START);
        break;
    case LineBreakMode::TailTruncation:
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        break;
    case LineBreakMode::MiddleTruncation:
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
        break;
    }
}

namespace {

class LayoutCache {
public:
    static constexpr size_t kCapacity = 512;

    LayoutCache()
    {
        // Drawing waits for the font set-up (made on another thread, maybe) as measuring does.
        measuringLayout();
        m_context = pango_font_map_create_context(fontMap());
        prepareContext(m_context);
    }

    PangoLayout* get(cairo_t* cr, std::string_view text, const Font& font, double width, LineBreakMode mode)
    {
        // The scale and turn of cr choose the fonts, a move does not. Pango's own update sets the
        // matrix on every call, and that lays every kept text out again.
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        if (!m_hasMatrix || m.xx != m_matrix.xx || m.yx != m_matrix.yx || m.xy != m_matrix.xy || m.yy != m_matrix.yy) {
            const PangoMatrix matrix { m.xx, m.xy, m.yx, m.yy, 0, 0 };
            pango_context_set_matrix(m_context, &matrix);
            m_matrix = m;
            m_hasMatrix = true;
        }
        std::string key;
        key.reserve(text.size() + 32);
        key.append(text);
        key += '\0';
        key += std::to_string(font.pointSize());
        key += font.isBold() ? 'b' : 'r';
        key += std::to_string(width < 0 ? -1 : int(std::floor(width * PANGO_SCALE)));
        key += char('0' + int(mode));
        if (auto it = m_index.find(key); it != m_index.end()) {
            m_order.splice(m_order.begin(), m_order, it->second);
            return it->second->layout;
        }
        if (m_order.size() >= kCapacity) {
            g_object_unref(m_order.back().layout);
            m_index.erase(m_order.back().key);
            m_order.pop_back();
        }
        PangoLayout* layout = pango_layout_new(m_context);
        configure(layout, text, font, width, mode);
        m_order.push_front({ key, layout });
        m_index.emplace(std::move(key), m_order.begin());
        return layout;
    }

private:
    struct Entry {
        std::string key;
        PangoLayout* layout;
    };
    PangoContext* m_context { nullptr };
    cairo_matrix_t m_matrix {};
    bool m_hasMatrix { false };
    std::list<Entry> m_order;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

} // namespace

PangoLayout* drawingLayout(cairo_t* cr, std::string_view text, const Font& font, double width, LineBreakMode mode)
{
    static LayoutCache cache;
    return cache.get(cr, text, font, width, mode);
}

double logicalWidth(PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return double(logical.width) / PANGO_SCALE;
}

} // namespace gfx::text

// A test program that keeps more for the life of its process adds its own suppressions here by
// defining this; the program leaves it undefined (null).
extern "C" __attribute__((weak)) const char* qel_more_leak_suppressions();

// Fontconfig keeps its configuration, the window's D-Bus connection (opened by SDL) its state,
// and the TLS library under the HTTP one (loaded on the URL loader's thread) its thread state, for
// the life of the process; that is not our leak. The one definition of the hook: the list is put
// together in a fixed buffer, as the leak check may ask for it with its allocator held.
extern "C" const char* __lsan_default_suppressions()
{
    static char list[1024];
    std::snprintf(list, sizeof list, "%s%s", "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libcrypto.so\n",
                  qel_more_leak_suppressions ? qel_more_leak_suppressions() : "");
    return list;
}
