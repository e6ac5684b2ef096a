/*
 * Draws a strip of three slanted, overlapping tabs inside a border. The shapes are computed at
 * each draw from the list font's height and moved to the rectangle's origin. Painting order
 * decides what shows in the overlaps: the other tabs first, the chosen one over them, and all
 * outlines last.
 */
#include "Market/CustomClasses/CustomTabView.h"

#include "Graphics/Context.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <array>

namespace {

using Shape = std::array<gfx::Point, 4>;

// The two shapes differ in the first point of the second and third tabs: the outline's left edge
// stops 10 above the base, while the fill reaches down to it.
struct Tab {
    Shape outline;
    Shape filled;
};

// Relative to the strip's origin; fh is the list font's text height.
std::array<Tab, 3> tabs(double fh)
{
    return { {
        { { { { 2, fh }, { 8, 4 }, { 36, 4 }, { 42, fh } } }, { { { 2, fh }, { 8, 4 }, { 36, 4 }, { 42, fh } } } },
        { { { { 40, fh - 10 }, { 43, 4 }, { 71, 4 }, { 77, fh } } }, { { { 36, fh }, { 43, 4 }, { 71, 4 }, { 77, fh } } } },
        { { { { 75, fh - 10 }, { 78, 4 }, { 106, 4 }, { 112, fh } } },
          { { { 71, fh }, { 78, 4 }, { 106, 4 }, { 112, fh } } } },
    } };
}

Shape offset(const Shape& shape, double x, double y)
{
    Shape out;
    for (size_t i = 0; i < shape.size(); ++i)
        out[i] = { shape[i].x + x, shape[i].y + y };
    return out;
}

} // namespace

CustomTabView::CustomTabView(const gfx::Rect& frame)
    : ui::View(frame)
{
}

void CustomTabView::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    const gfx::Color* border = ColorConstant::Instance().getColorWith("clrBorder");
    const double x = rect.x(), y = rect.y();
    Gdip::drawRect2(context, { x, y + 1, rect.width() - 1, rect.height() - 1 }, border, 1);

    const auto shapes = tabs(Util::GetSysFontHeight());
    // Another index fills no tab and leaves just the outlines; the check also guards the array
    // access below.
    if (m_tabIndex >= 0 && m_tabIndex <= 2) {
        for (int i = 0; i < 3; ++i) {
            if (i == m_tabIndex)
                continue;
            Shape filled = offset(shapes[i].filled, x, y);
            Gdip::fillPolygon(context, filled.data(), 4, ColorConstant::blackColor());
        }
        // Filled after its neighbours, as the first tab ends at 42 while the second starts at 36.
        Shape chosen = offset(shapes[m_tabIndex].filled, x, y);
        Gdip::fillPolygon(context, chosen.data(), 4, border);
    }
    for (const Tab& tab : shapes) {
        Shape outline = offset(tab.outline, x, y);
        Gdip::drawLine(context, outline.data(), 4, border, 1);
    }
}
