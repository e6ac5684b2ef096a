#pragma once

#include "Market/View/FuturesMinuteView.h"

// The futures intraday chart across a turned phone: the labels in a column of their own left of
// the panes, a 5-point strip free at the bottom, and the float panel over the label column.
class FuturesMinuteFullScreen : public FuturesMinuteView {
public:
    static constexpr double kBottomStrip = 5;

    using FuturesMinuteView::FuturesMinuteView;

    void buiderFloatPanel(int type) override;
    void showFloatPannel(int index) override;

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawAsix(gfx::Context* context, const gfx::Rect& rt) override;
    void drawLeftText(gfx::Context* context, const gfx::Rect& rt) override;
};
