#pragma once

#include "Market/View/CustomTextInfoView.h"
#include "Util/FormatText.h"

#include "Graphics/Image.h"
#include "UI/ImageView.h"

#include <memory>

// The landscape form of a K-line chart (stock or futures): the chart across the turned phone
// under a 34-point strip of the averages, a 5-point right margin, wider slots, both panes framed
// to the view's edges and a bold bottom line naming the period and the indicator. Everything
// else is the portrait chart's.
template <class Chart>
class LandscapeKLine : public Chart {
public:
    LandscapeKLine(const gfx::Rect& frame, ui::ViewController* controller);

    // As the portrait reset with the landscape pitch; touches stay as they were.
    void reset() override;

    CustomTextInfoView* topView { nullptr };  // owned by the view

    static constexpr double kStripHeight = 34;
    static constexpr double kRightMargin = 5;
    static constexpr int kStartPitch = 6;
    static constexpr int kBottomFont = 14;

protected:
    void drawAsix(gfx::Context* context, const gfx::Rect& rt) override;
    void drawTopText(gfx::Context* context, const gfx::Rect& rt) override;
    void drawBottomText(gfx::Context* context, const gfx::Rect& rt) override;
    // Beside both panes.
    gfx::Rect floatPanelFrame() const override;
};
