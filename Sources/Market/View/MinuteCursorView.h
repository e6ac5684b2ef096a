#pragma once

#include "Market/CustomClasses/GraphicViewBase.h"

class FloatPanel;

// The cursor of the intraday charts: one finger on the price or volume pane picks the minute under
// it and shows its float panel; three seconds after the finger lifts the cursor hides again. A
// chart says how long its day is, how many minutes it holds and how its panel shows a minute.
class MinuteCursorView : public GraphicViewBase {
public:
    static constexpr double kHideCursorDelay = 3.0;

    using GraphicViewBase::GraphicViewBase;

    // Minute under a point: -1 outside the panes or without static data, the count past the last.
    int caclCurSel(gfx::Point point) const;
    void isShowCursor(bool shown);
    virtual void showFloatPannel(int index) = 0;
    // Arms the hide and starts a one-shot timer; earlier timers keep running.
    void autoHideCursor();
    // Hides the cursor only when armed by a lift and shown.
    void hideCursor(void* timer = nullptr);
    // A minute answer under a shown cursor: the panel reads the minute held there now (a new
    // day's, say), and the cursor goes when the series no longer reaches it.
    void followSeries();

    gfx::Rect rtMin, rtVol;
    gfx::Point startTouchPosition, moveprevTouchPosition, moveendTouchPosition;
    FloatPanel* m_floatpanel { nullptr };  // a subview, created on first use
    gfx::Rect rtfloatpanel;
    bool enableHideCursor { true };
    int selindex { -1 };

protected:
    // Room between a portrait chart's scale labels and what lies beside its pane.
    static constexpr double kLabelMargin = 2;

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
    // A finger taken away (the window or a scroller claimed it) lifts as far as the cursor knows.
    void touchesCancelled(const ui::Touches& touches, const ui::Event& event) override;

    // The cursor rule of touchesBegan and touchesMoved.
    void touchCursor(gfx::Point point);

    // Minutes of the open security's trading day.
    virtual int dayMinutes() const = 0;
    // Minutes the chart holds; -1 while it holds no series.
    virtual int heldMinutes() const = 0;
};
