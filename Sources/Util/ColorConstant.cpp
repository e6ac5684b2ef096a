#include "Util/ColorConstant.h"

#include <algorithm>

namespace {

constexpr ColorRGBA kGray { 0.5f, 0.5f, 0.5f, 1.0f };
constexpr ColorRGBA kBlack { 0.0f, 0.0f, 0.0f, 1.0f };
constexpr ColorRGBA kWhite { 1.0f, 1.0f, 1.0f, 1.0f };

} // namespace

const ColorRGBA* ColorRGBA::grayColor() { return &kGray; }
const ColorRGBA* ColorRGBA::blackColor() { return &kBlack; }
const ColorRGBA* ColorRGBA::whiteColor() { return &kWhite; }

ColorConstant& ColorConstant::Instance()
{
    static ColorConstant table;
    return table;
}

ColorConstant::ColorConstant()
    : m_colors { {
          { "clrTM", { 1, 1, 0.32f, 0 } },
          { "clrText", { 1, 1, 0.32f, 1 } },
          { "clrRise", { 1, 0, 0, 1 } },
          { "clrFall", { 0, 1, 0, 1 } },
          { "clrBorder", { 0.196f, 0.196f, 0.196f, 1 } },
          { "clrWndTitle", { 0.37f, 0, 0, 1 } },
          { "clrWndText", { 1, 1, 0, 1 } },
          { "clrPlane", { 1, 1, 1, 1 } },
          { "clrPriceLine", { 1, 1, 1, 1 } },
          { "clrPriceAve", { 1, 1, 0, 1 } },
          { "clrVol", { 1, 1, 0, 0.85f } },
          { "clrLine1", { 0, 1, 1, 1 } },
          { "clrLine2", { 1, 1, 0, 1 } },
          { "clrLine3", { 0.87f, 0.23f, 0.84f, 1 } },
          { "clrLine4", { 0, 1, 0, 1 } },
          { "clrCursor", { 0.639f, 0.333f, 0.067f, 1 } },
          { "clrAmount", { 1, 1, 0, 1 } },
          { "clrBK", { 0, 0, 0, 1 } },
          { "clrABK", { 0, 0, 0, 0.8f } },
          { "clrListTitle", { 0.23f, 0.23f, 0.23f, 1 } },
          { "clrListItem", { 0.15f, 0.15f, 0.15f, 1 } },
          { "clrListTitleText", { 1, 1, 1, 1 } },
          { "clrWhiteText", { 1, 1, 1, 1 } },
          { "clrWhiteBorder", { 0.7f, 0.7f, 0.7f, 0.5f } },
          { "clrBkSel", { 0.38f, 0.37f, 0.38f, 1 } },
          { "BombPanelBk", { 1, 1, 0.9f, 1 } },
          { "clrBlackText", { 0, 0, 0, 1 } },
          { "clrBombSelectBk", { 0.35f, 0.35f, 1, 1 } },
          { "clrRealInfoTitleTopBk", { 0.75f, 0.81f, 0.99f, 1 } },
          { "clrRealInfoTitleBottomBk", { 0.19f, 0.19f, 0.78f, 1 } },
          { "CLRINFOTEXT", { 0.75f, 0.75f, 0.75f, 1 } },
          { "clrkfall", { 0, 1, 1, 1 } },
          { "clrligtblue", { 0.32f, 1, 1, 1 } },
          { "clrBlueText", { 0, 0.75f, 0.75f, 1 } },
          { "clrRiseEx", { 0.867f, 0, 0, 1 } },
          { "clrFallEx", { 0.005f, 0.722f, 0, 1 } },
          { "clrPriceFill", { 1, 0.514f, 0.153f, 0.73f } },
          { "clrPriceFill2", { 0.576f, 0.576f, 0.576f, 0.25f } },
          { "clrFillBG", { 0.094f, 0.055f, 0.027f, 0.6f } },
      } }
{
    std::sort(m_colors.begin(), m_colors.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

const ColorRGBA* ColorConstant::getColorWith(std::string_view key) const
{
    auto it = std::lower_bound(m_colors.begin(), m_colors.end(), key,
                               [](const Entry& e, std::string_view k) { return e.key < k; });
    if (it == m_colors.end() || it->key != key)
        return nullptr;
    return &it->color;
}

void ColorConstant::getCGColorFloat(const ColorRGBA* color, float* red, float* green, float* blue, float* alpha)
{
    ColorRGBA c = color ? *color : ColorRGBA {};
    if (red)
        *red = c.r;
    if (green)
        *green = c.g;
    if (blue)
        *blue = c.b;
    if (alpha)
        *alpha = c.a;
}
