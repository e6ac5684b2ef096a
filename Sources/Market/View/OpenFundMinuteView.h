#pragma once

#include "Market/CustomClasses/ViewBase.h"

#include <vector>

class FloatPanelFund;
class OpenFundTrendItem;

// The net-value trend of one open fund: the cumulative and the net value as two smoothed lines
// over the days of the engine's trend answer, a five-label scale, the first and last date, a
// grid, and a cursor whose float panel shows the touched day. It draws straight from the
// engine; the scale changes only on a trend answer that comes while the fund's information is
// held. No timer and no refresh of its own.
class OpenFundMinuteView : public ViewBase {
public:
    OpenFundMinuteView(const gfx::Rect& frame, ui::ViewController* controller);

    // Top (largest cumulative value) and bottom (smallest net value) over the points with a
    // positive value; -99999 and 999999 when no point has one. Nothing for an empty list.
    static void getMaxMinPriceValue(const std::vector<OpenFundTrendItem>& list, int& max, int& min);

    void responseOpenFundTrend(void* data) override;
    void reset() override;
    // The engine's trend goes: only the grid is left.
    void clearViewData() override;

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
    // The point a touch selects: steps of width / (n - 1); -1 outside the chart or without points.
    int caclCurSel(gfx::Point point);
    void showFloatPannel(int index);
    void isShowCursor(bool show);

    gfx::Rect rtTopText, rtLeftText, rtBottomText, rtMin, rtVol;
    int prciemaxvalue { 0 };
    int priceminvalue { 0 };
    int selindex { -1 };
    gfx::Point startTouchPosition, moveprevTouchPosition, movebeginTouchPosition, moveendTouchPosition;
    FloatPanelFund* m_floatpanel { nullptr };  // owned by the view once built
    gfx::Rect rtfloatpanel;

protected:
    void drawRect(const gfx::Rect& rect) override;

private:
    void layout(const gfx::Rect& rect);
    void drawGrid(gfx::Context* context, const gfx::Rect& rect);
    void drawLine(gfx::Context* context, bool cumulative);
    void drawScale();
    void drawDates();
    void drawCursor(gfx::Context* context);
    void buiderFloatPanel();
    void modifyFloatPanelValue();
    void followTouch(gfx::Point point);
    // The points of the trend, or -1 while the engine holds none.
    static int pointCount();

    std::vector<gfx::Point> m_points;  // reused by every line of every frame
};
