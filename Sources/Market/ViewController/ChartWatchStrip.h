#pragma once
// The black strip under a chart screen's pages: watch-list add and remove (one place, remove
// hidden) on the left, refresh on the right; the index ticker lies over its middle.

#include "Graphics/Geometry.h"
#include "UI/Control.h"

#include <memory>

class ViewBase;
namespace ui {
class Button;
class View;
}

std::unique_ptr<ui::Button> imageButton(const gfx::Rect& frame, const char* image, int tag);

struct ChartWatchStrip {
    static constexpr int kRefreshTag = 0;
    static constexpr int kAddTag = 10;
    static constexpr int kDelTag = 11;

    ViewBase* strip = nullptr;
    ui::Button* add = nullptr;
    ui::Button* remove = nullptr;
};

// Adds the strip at frame to parent; every button reports to action. Buttons are 73 points wide,
// but refresh, which starts 51 points from the right edge and ends at it.
ChartWatchStrip addChartWatchStrip(ui::View& parent, const gfx::Rect& frame, const void* target, const ui::Control::Action& action);
