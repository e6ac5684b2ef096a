#pragma once

#include "Market/View/MinuteView.h"
#include "Util/FormatText.h"

// The landscape intraday chart: the portrait chart with a label column on the left, a 5-point
// bottom margin, the float panel fixed over the label column, and a bottom strip that shows the
// minute volumes or one of three Level-2 series. The landscape screen picks the series and asks
// for its data; a Level-2 answer redraws only the strip band.
class MinuteFullScreenView : public MinuteView {
public:
    enum RtVolView { kVolume = 0, kDDX = 1, kVolDiff = 2, kBuySellVol = 3 };

    MinuteFullScreenView(const gfx::Rect& frame, ui::ViewController* controller);

    void setRtVolViewType(int mode) { switchRtVolView = mode; }
    int getRtVolViewType() const { return switchRtVolView; }

    void responseLevel2MinDDX(void*) override { redrawStrip(); }
    void responseLevel2MinDiffer(void*) override { redrawStrip(); }
    void responseLevel2BuySellVol(void*) override { redrawStrip(); }

    // Strip captions: the DDX of the cursor's minute, the order-count difference.
    FormatText getMinDDX() const;
    FormatText getVolDiff() const;

    // Fills the panel over the label column; it never moves.
    void showFloatPannel(int index) override;
    void clearViewData() override;

    int switchRtVolView { kVolume };

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawAsix(gfx::Context* context, const gfx::Rect& rt) override;
    void drawLeftText(gfx::Context* context, const gfx::Rect& rt) override;
    void buiderFloatPanel(int type) override;

    void drawMinDDX(gfx::Context* context, const gfx::Rect& rt);
    void drawMinDDXText(gfx::Context* context, const gfx::Rect& rt);
    void drawMinDDXText2(gfx::Context* context, const gfx::Rect& rt);
    void drawVolDiff(gfx::Context* context, const gfx::Rect& rt);
    void drawVolDiffText(gfx::Context* context, const gfx::Rect& rt);
    void drawBuySellVol(gfx::Context* context, const gfx::Rect& rt);
    void drawBuySellText(gfx::Context* context, const gfx::Rect& rt);

private:
    void redrawStrip();
    // The dashed zero line across the strip.
    void drawZeroLine(gfx::Context* context, const gfx::Rect& s, double z);

    std::vector<gfx::Point> m_points2;
};
