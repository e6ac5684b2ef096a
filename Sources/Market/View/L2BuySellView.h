#pragma once

#include "Market/View/BuySellView.h"

// The ten-level Level-2 book of the Level-2 page: sell 1 to sell 10 upwards from the middle line,
// buy 1 to buy 10 downwards, in twenty rows of a twentieth of the height. It redraws on the
// Level-2 book and the minutes answers, never on the five-level answer alone.
class L2BuySellView : public BuySellView {
public:
    L2BuySellView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseLevel2BuySellInfo(void*) override;
    void responseBuySell(void*) override {}
    // Empties the engine's five-level and Level-2 books for every view that reads them.
    void clearViewData() override;

    double getRowHeight2() const { return rtclient.height() / kRows; }

    static constexpr int kRows = 20;

protected:
    void drawAsix(gfx::Context* context, const gfx::Rect& rt) override;
    void drawData(gfx::Context* context, const gfx::Rect& rt) override;
};
