#pragma once

#include "Market/CustomClasses/ViewBase.h"

// The Level-2 order queues at the best ask (upper half) and the best bid (lower half): each
// queue's price, the level's volume, its order count, the individual orders' volumes in queue
// order growing away from the middle (33 at the most) and the average order size. Transparent,
// so whatever lies behind shows where it draws nothing.
class DelegateQueueView : public ViewBase {
public:
    DelegateQueueView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseDelegateQueue(void*) override;
    // Marks the engine's queues empty: the frame alone until the next answer.
    void clearViewData() override;

    int getRowHeight() const;

    static constexpr int kRows = 20;
    static constexpr int kMostVolumes = 33;

    gfx::Rect rtclient;  // the last drawing pass's rectangle

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    void drawDelegateQueue(gfx::Context* context, const gfx::Rect& rt);
    void drawbuyQueue(gfx::Context* context, const gfx::Rect& rt, int type);
    void drawSellQueue(gfx::Context* context, const gfx::Rect& rt, int type);

private:
    // One queue in its half; queue 1 reads the engine's first-queue fields, 2 the second's.
    void drawQueue(const gfx::Rect& half, int type, bool buy);
    // Side 0 a buy queue in the lower half, 1 a sell queue in the upper half, else nothing.
    void placeQueue(gfx::Context* context, const gfx::Rect& rt, int side, int type);
};
