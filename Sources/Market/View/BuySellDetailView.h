#pragma once

#include "Market/CustomClasses/ViewBase.h"

// The trade-ticks panel of the stock chart: a header "时" "价" "量" over the newest trades of the
// engine's full tick page that fit (twelve in the usual panel), oldest of them on top. It asks
// for nothing and redraws on every tick answer.
class BuySellDetailView : public ViewBase {
public:
    BuySellDetailView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseSecurityMin(void*) override;
    // Empties the engine's full tick page for every view that reads it.
    void clearViewData() override;

    int getheadHeight() const;
    double getRowHeight2() const;
    // No rows for a panel no taller than its header.
    int calcCanDrawCount(const gfx::Rect& rect) const;

    static constexpr int kRows = 12;

    gfx::Rect rtclient;  // the last redraw's rectangle
    gfx::Point startTouchPosition, endTouchPosition;

protected:
    void drawRect(const gfx::Rect& rect) override;
    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

    void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    void drawReport(gfx::Context* context, const gfx::Rect& rt);
};
