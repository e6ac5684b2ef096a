#pragma once

#include "Market/CustomClasses/ViewBase.h"

// The Level-2 capital figures beside the Level-2 chart: twelve rows of sell and buy totals with
// their average prices, DDX and order-count difference, and the counts of large orders by size.
// Labels always show; values once the static, dynamic and capital-flow records are all held.
class L2BaseInfoView : public ViewBase {
public:
    L2BaseInfoView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseCapitalInfo(void*) override;
    // Empties the engine's capital-flow record for every view that reads it.
    void clearViewData() override;

    int getRowHeight() const;

    static constexpr int kRows = 12;

    gfx::Rect rtclient;  // the last redraw's rectangle

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    void drawStaticData(gfx::Context* context, const gfx::Rect& rt);
    void drawData(gfx::Context* context, const gfx::Rect& rt);
};
