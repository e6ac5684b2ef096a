#pragma once

#include "Graphics/Geometry.h"

namespace ui {
class Button;
}

constexpr double kPageFlipButtonSize = 32;

// The previous and next buttons over an intraday chart: 32 points square, a little below the
// middle of the chart, left while less than half the day is drawn and right from then on, so that
// they keep clear of the price line growing from the left. Without minutes they only take the left
// place while they have none yet. chart is the chart's frame in the buttons' parent.
void placePageFlipButtons(ui::Button& previous, ui::Button& next, const gfx::Rect& chart, int minutes, int dayMinutes);
