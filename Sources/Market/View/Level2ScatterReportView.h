#pragma once

#include "Market/CustomClasses/ViewBase.h"

class ScrollViewSizeInterface;

// The big-trade report under the order-size summary: one row of time, kind and volume per
// record of the engine's order-size record, as high as its records; its scroll container
// follows its size.
class Level2ScatterReportView : public ViewBase {
public:
    Level2ScatterReportView(const gfx::Rect& frame, ui::ViewController* controller);

    // Takes the size receiver (the scroll container) in place of a tap receiver.
    void attachOperation(ViewOperation* operation) override;
    void responseLevel2Scatter(void*) override;
    // Drops the engine's order-size record for every view that reads it.
    void clearViewData() override;

    int getRowHeight() const { return kRowHeight; }
    // The records' height; resizes the view and tells the size receiver when it changed.
    gfx::Rect getRealRect();

    static constexpr int kRowHeight = 25;

    gfx::Rect rtreal;
    ScrollViewSizeInterface* onviewsize { nullptr };

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawData(gfx::Context* context, const gfx::Rect& rt);
};
