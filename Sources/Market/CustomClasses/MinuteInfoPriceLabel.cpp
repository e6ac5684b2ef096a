/*
 * Paints the price text in white, with an arrow before it when the change is not zero. The text is
 * measured first, then arrow and text are centred as one group, or the text alone when it is "--"
 * or nzf is 0.
 */
#include "Market/CustomClasses/MinuteInfoPriceLabel.h"

#include "Graphics/Context.h"
#include "Util/Gdip.h"

namespace {
constexpr double kArrowRoom = 15;
}

void MinuteInfoPriceLabel::drawRect(const gfx::Rect&)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    const gfx::Color white = gfx::Color::whiteColor();
    const double W = bounds().width(), H = bounds().height();
    const gfx::Size size = Gdip::getDspStringSize(text(), gfx::Font::boldSystemFont(kPriceFontSize));
    const double tw = size.width, th = size.height;

    if (text() != "--" && nzf != 0) {
        // Arrow and text share the width: with W = 100 and tw = 60 the group starts at int(12.5) =
        // 12, the arrow spans 12 to 23 and the text begins at 27. The cast keeps the edges on
        // whole points.
        const double x0 = static_cast<int>((W - tw - kArrowRoom) / 2);
        // The arrow is th - 10 high, so starting 5 below the text's top leaves 5 free at its foot
        // as well.
        const double y0 = static_cast<int>((H - th) / 2 + 5);
        if (nzf > 0) {
            const gfx::Point up[] { { x0, y0 + 5 }, { x0 + 6, y0 }, { x0 + 11, y0 + 5 }, { x0 + 8, y0 + 5 },
                                    { x0 + 8, y0 + th - 10 }, { x0 + 3, y0 + th - 10 }, { x0 + 3, y0 + 5 } };
            Gdip::fillPolygon(context, up, 7, &white);
        } else {
            const gfx::Point down[] { { x0, y0 + th - 15 }, { x0 + 6, y0 + th - 10 }, { x0 + 11, y0 + th - 15 },
                                      { x0 + 8, y0 + th - 15 }, { x0 + 8, y0 }, { x0 + 3, y0 },
                                      { x0 + 3, y0 + th - 15 } };
            Gdip::fillPolygon(context, down, 7, &white);
        }
        Gdip::drawStringInRect2(true, kPriceFontSize, true, text(), { x0 + kArrowRoom, 0, tw, H },
                                gfx::TextAlignment::Left, &white);
        return;
    }
    Gdip::drawStringInRect2(true, kPriceFontSize, true, text(), { double(static_cast<int>((W - tw) / 2)), 0, tw, H },
                            gfx::TextAlignment::Left, &white);
}
