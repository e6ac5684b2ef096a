#pragma once

#include "Market/CustomClasses/ViewBase.h"

// The figures grid beside an intraday chart: 13 label/value rows of the open security's quote,
// in the index layout for a security of type 0 and the stock layout for any other, whatever
// screen hosts it. It asks for nothing: it draws what the engine holds and redraws on the quote
// and breadth answers.
class BaseInfoView : public ViewBase {
public:
    BaseInfoView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseDynamic(void*) override;
    void responseUpDown(void*) override;
    // Empties the static, quote and breadth records for every view that reads them.
    void clearViewData() override;

    // 0 while no static record is held.
    int getRowHeight() const;

    static constexpr int kRows = 13;

    gfx::Rect rtclient;  // the last redraw's rectangle

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawAsix(gfx::Context* context, const gfx::Rect& rt);
};
