#pragma once

#include "Market/CustomClasses/ViewBase.h"

// The five-level order book beside the stock chart: sell levels upwards from the middle line,
// buy levels downwards, each a level number, a price and a volume. It asks for nothing and
// redraws on the minutes answer that follows the book request in its host's refresh, not on the
// book answer itself.
class BuySellView : public ViewBase {
public:
    BuySellView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseMinute(int32_t kind) override;
    // Empties the engine's book for every view that reads it.
    void clearViewData() override;

    int getRowHeight() const;
    int getoneColWidth() const;

    int nDspCount { 10 };
    gfx::Rect rtclient;  // the last redraw's rectangle

protected:
    void drawRect(const gfx::Rect& rect) override;
    virtual void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    virtual void drawData(gfx::Context* context, const gfx::Rect& rt);
};
