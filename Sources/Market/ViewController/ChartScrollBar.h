#pragma once

#include "Market/CustomClasses/ScrollViewToolBar.h"

// The item bar of the chart screens, laid out when its items or mode change (layoutStrip), not
// at every drawing: the base makes its item buttons while it draws, and buttons made in a
// drawing pass are laid out only by the next one, so a bar redrawn each frame would never show
// them.
class ChartScrollBar : public ScrollViewToolBar {
public:
    using ScrollViewToolBar::ScrollViewToolBar;
    void layoutStrip() { ScrollViewToolBar::drawRect(bounds()); }

protected:
    void drawRect(const gfx::Rect&) override {}
};
