/*
 * Strokes a border in the colour table's colour, its top one point down and its right edge one
 * point in, when a graphics context is current.
 */
#include "Market/CustomClasses/CustomView.h"

#include "Graphics/Context.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

void CustomView::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    Gdip::drawRect2(context, { rect.x(), rect.y() + 1, rect.width() - 1, rect.height() - 1 },
                    ColorConstant::Instance().getColorWith("clrBorder"), 1);
}
