#pragma once

#include "Market/CustomClasses/ViewBase.h"

class Level2ScatterReportView;
class ScrollView;

// The order-size page of the stock's Level-2 screen: two boxes summarising the shares of
// extra-large, large and medium buy and sell orders and the institutional trades, and under them
// the scrolling big-trade report.
class Level2ScatterView : public ViewBase {
public:
    Level2ScatterView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseLevel2Scatter(void*) override;
    // Drops the engine's order-size record for every view that reads it.
    void clearViewData() override;

    int getRowHeight() const { return kRowHeight; }

    static constexpr int kRowHeight = 25;

    gfx::Rect rtclient;
    gfx::Rect rtinfo;
    ::ScrollView* scrollview { nullptr };               // a subview
    Level2ScatterReportView* l2scatterview { nullptr };  // in the scroll view

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    void drawData(gfx::Context* context, const gfx::Rect& rt);
};
