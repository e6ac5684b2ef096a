/*
 * Holds the named colours in one table, built on first use and sorted once, so that a key is found
 * by binary search. Callers get pointers into that table, or to two file-level constants, and
 * never own them. getCGColorFloat turns such a pointer into separate components and accepts null,
 * so the result of a failed lookup can be passed straight on.
 */
#include "Util/ColorConstant.h"

#include <algorithm>

namespace {

const gfx::Color kGray = gfx::Color::gray();
const gfx::Color kBlack = gfx::Color::black();

// Components are single-precision values; reading them back as floats gives them exactly.
gfx::Color rgba(float r, float g, float b, float a) { return { r, g, b, a }; }

} // namespace

const gfx::Color* ColorConstant::grayColor() { return &kGray; }
const gfx::Color* ColorConstant::blackColor() { return &kBlack; }

ColorConstant& ColorConstant::Instance()
{
    // Built at the first call and kept until the program ends, which keeps the returned colour
    // pointers valid between calls.
    static ColorConstant table;
    return table;
}

ColorConstant::ColorConstant()
    : m_colors { {
          { "clrTM", rgba(1, 1, 0.32f, 0) },
          { "clrText", rgba(1, 1, 0.32f, 1) },
          { "clrRise", rgba(1, 0, 0, 1) },
          { "clrFall", rgba(0, 1, 0, 1) },
          { "clrBorder", rgba(0.196f, 0.196f, 0.196f, 1) },
          { "clrWndTitle", rgba(0.37f, 0, 0, 1) },
          { "clrWndText", rgba(1, 1, 0, 1) },
          { "clrPlane", rgba(1, 1, 1, 1) },
          { "clrPriceLine", rgba(1, 1, 1, 1) },
          { "clrPriceAve", rgba(1, 1, 0, 1) },
          { "clrVol", rgba(1, 1, 0, 0.85f) },
          { "clrLine1", rgba(0, 1, 1, 1) },
          { "clrLine2", rgba(1, 1, 0, 1) },
          { "clrLine3", rgba(0.87f, 0.23f, 0.84f, 1) },
          { "clrLine4", rgba(0, 1, 0, 1) },
          { "clrCursor", rgba(0.639f, 0.333f, 0.067f, 1) },
          { "clrAmount", rgba(1, 1, 0, 1) },
          { "clrBK", rgba(0, 0, 0, 1) },
          { "clrABK", rgba(0, 0, 0, 0.8f) },
          { "clrListTitle", rgba(0.23f, 0.23f, 0.23f, 1) },
          { "clrListItem", rgba(0.15f, 0.15f, 0.15f, 1) },
          { "clrListTitleText", rgba(1, 1, 1, 1) },
          { "clrWhiteText", rgba(1, 1, 1, 1) },
          { "clrWhiteBorder", rgba(0.7f, 0.7f, 0.7f, 0.5f) },
          { "clrBkSel", rgba(0.38f, 0.37f, 0.38f, 1) },
          { "BombPanelBk", rgba(1, 1, 0.9f, 1) },
          { "clrBlackText", rgba(0, 0, 0, 1) },
          { "clrBombSelectBk", rgba(0.35f, 0.35f, 1, 1) },
          { "clrRealInfoTitleTopBk", rgba(0.75f, 0.81f, 0.99f, 1) },
          { "clrRealInfoTitleBottomBk", rgba(0.19f, 0.19f, 0.78f, 1) },
          { "CLRINFOTEXT", rgba(0.75f, 0.75f, 0.75f, 1) },
          { "clrkfall", rgba(0, 1, 1, 1) },
          { "clrligtblue", rgba(0.32f, 1, 1, 1) },
          { "clrBlueText", rgba(0, 0.75f, 0.75f, 1) },
          { "clrRiseEx", rgba(0.867f, 0, 0, 1) },
          { "clrFallEx", rgba(0.005f, 0.722f, 0, 1) },
          { "clrPriceFill", rgba(1, 0.514f, 0.153f, 0.73f) },
          { "clrPriceFill2", rgba(0.576f, 0.576f, 0.576f, 0.25f) },
          { "clrFillBG", rgba(0.094f, 0.055f, 0.027f, 0.6f) },
      } }
{
    // getColorWith searches by halves and needs this order. Comparison is by character code,
    // capitals first: BombPanelBk, then CLRINFOTEXT, then the keys that begin with a small c. New
    // entries may be listed anywhere, but kColorCount must grow with them.
    std::sort(m_colors.begin(), m_colors.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

const gfx::Color* ColorConstant::getColorWith(std::string_view key) const
{
    auto it = std::lower_bound(m_colors.begin(), m_colors.end(), key,
                               [](const Entry& e, std::string_view k) { return e.key < k; });
    // lower_bound gives the first key not below the one asked for, which may be another key:
    // "clrLine" lands on "clrLine1", so equality is tested before the colour is returned.
    if (it == m_colors.end() || it->key != key)
        return nullptr;
    return &it->color;
}

void ColorConstant::getCGColorFloat(const gfx::Color* color, float* red, float* green, float* blue, float* alpha)
{
    // A null colour still writes its outputs, so callers may pass uninitialised floats. Each
    // output pointer may be null by itself and is then skipped.
    gfx::Color c = color ? *color : gfx::Color::clear();
    if (red)
        *red = static_cast<float>(c.r);
    if (green)
        *green = static_cast<float>(c.g);
    if (blue)
        *blue = static_cast<float>(c.b);
    if (alpha)
        *alpha = static_cast<float>(c.a);
}
