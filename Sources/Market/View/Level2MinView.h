#pragma once

#include "Market/View/MinuteView.h"

#include <string>

// The stock intraday chart with a third pane under the volume bars: the minute DDX (mode 0), the
// order-count difference (1) or the day's total buy and sell volume (2). A tap in that pane steps
// to the next mode, asking for its series when none is held; the cursor goes as the finger lifts.
class Level2MinView : public MinuteView {
public:
    enum TechType { kDDX = 0, kVolDiff = 1, kBuySellVol = 2 };

    Level2MinView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseMinute(int32_t kind) override;
    void responseLevel2MinDDX(void*) override;
    void responseLevel2MinDiffer(void*) override;
    void responseLevel2BuySellVol(void*) override;
    // No real-time comment on this chart.
    void responseUpdate(void*) override {}

    // Frees the engine's Level-2 series (not the static data or minutes) and redraws.
    void clearViewData() override;
    // Back to DDX, waiting for an answer; no redraw, the cursor stays.
    void reset() override;

    // The mode texts for the minute under the cursor, or the day's figures without one.
    std::string getMinDDX() const;
    std::string getMinDDXSum() const;
    std::string getVolDiff() const;

    gfx::Rect rtL2tech;
    int techtype { kDDX };
    bool isbusy { true };

protected:
    void drawRect(const gfx::Rect& rect) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
    void drawAsix(gfx::Context* context, const gfx::Rect& rt) override;

    void drawMinDDX(gfx::Context* context, const gfx::Rect& r);
    void drawMinDDXText(const gfx::Rect& r);
    void drawMinDDXText2(const gfx::Rect& r);
    void drawVolDiff(gfx::Context* context, const gfx::Rect& r);
    void drawVolDiffText(const gfx::Rect& r);
    void drawBuySellVol(gfx::Context* context, const gfx::Rect& r);
    void drawBuySellText(const gfx::Rect& r);

private:
    void layoutPanes(const gfx::Rect& bounds);
    // x step of the Level-2 series: the pane width over the minutes of the stock's day.
    float seriesStep(const gfx::Rect& r) const;
};
