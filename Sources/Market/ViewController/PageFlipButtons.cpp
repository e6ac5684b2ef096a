/*
 * Positions the two flip buttons over a chart, leaving placed ones alone while there are no
 * minutes.
 */
#include "Market/ViewController/PageFlipButtons.h"

#include "UI/Button.h"

#include <cmath>

namespace {

constexpr double kSize = kPageFlipButtonSize;
constexpr double kLeftPrevious = 5;
constexpr double kLeftNext = 50;
constexpr double kRightPrevious = kSize + 50;
constexpr double kRightNext = kSize + 5;

} // namespace

void placePageFlipButtons(ui::Button& previous, ui::Button& next, const gfx::Rect& chart, int minutes, int dayMinutes)
{
    const double h = std::trunc(chart.height());
    // Centres the button 70 percent down the chart: h = 200 and y = 36 give 160, with the centre
    // at 176.
    const double top = std::trunc(h + chart.y() - 0.3 * h - 16);
    const gfx::Rect up = previous.frame(), down = next.frame();
    if (minutes == 0) {
        const bool unplaced = up.x() == 0 || down.y() == 0 || (down.x() == 0 && up.y() == 0);
        if (!unplaced)
            return;
    }
    // Integer half: of 241 minutes, 119 is still early and 120 is not.
    const bool early = minutes < dayMinutes / 2;
    previous.setFrame({ early ? kLeftPrevious : chart.width() - kRightPrevious, top, kSize, kSize });
    next.setFrame({ early ? kLeftNext : chart.width() - kRightNext, top, kSize, kSize });
}
