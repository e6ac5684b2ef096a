#pragma once

#include "Market/CustomClasses/ScrollListView.h"

// The renminbi exchange rates the engine holds, one row of currency name and rate under a
// two-column header; nothing at all, not even the header, without rates. The table is as high
// as its rows and its scroll container follows.
class RMBRateView : public ScrollListView {
public:
    RMBRateView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseRMBRate(void*) override;

    static constexpr int kRowHeight = 40;
    static constexpr double kWidth = 320;

protected:
    int getRowHeight() override { return kRowHeight; }
    int getDataCount() override;
    // (0, 0, 320, (rates + 1) × 40)
    gfx::Rect getRealRect() override;
    void drawRect(const gfx::Rect& rect) override;
    void drawHeadr(gfx::Context* context, const gfx::Rect& rect) override;
    void drawData(gfx::Context* context, const gfx::Rect& rect) override;
};
