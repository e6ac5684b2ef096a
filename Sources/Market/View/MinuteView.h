#pragma once

#include "Market/CustomClasses/GraphicViewBase.h"

#include <vector>

class FloatPanel;
class StkMinute;
class Stkdynamic;

// The intraday chart of the open stock or index: price and average lines over a grid in the
// top 70 %, one volume bar per minute below, price and volume labels, and a cursor with a float
// panel of the touched minute's figures. It sends nothing: the hosting screen asks for the
// static data, the quote and the minutes, and the view recomputes its scales on each minute
// answer, completing the engine's minute records in place.
class MinuteView : public GraphicViewBase {
public:
    MinuteView(const gfx::Rect& frame, ui::ViewController* controller);
    ~MinuteView() override;

    void responseMinute(int32_t kind) override;
    void responseReport(void*) override {}

    // Volumes per minute and both scales from the engine's records, then a redraw.
    void reCalcData();
    // Gaps in price, average and cumulative volume take the last good value; xs is each
    // minute's own volume.
    static void calcMinXS(StkMinute& minute);
    // Index scale: whole percents of the previous close around it.
    static void getMaxMinPriceValue(const StkMinute& minute, int& max, int& min);
    // Any other security: the previous close ± the farther of the day's high and low.
    static void getMaxMinPriceValueEx(const Stkdynamic& dynamic, int& max, int& min);
    static void getMaxMinVolValue(const StkMinute& minute, int& max, int& min);

    // Minute index under a point of the view: -1 outside the panes or without static data, the
    // number of minutes right of the last one.
    int caclCurSel(gfx::Point point) const;
    void isShowCursor(bool shown);
    virtual void showFloatPannel(int index);
    void modifyFloatPanelValue(int type);
    // Arms the hide and starts a one-shot timer; earlier timers keep running.
    void autoHideCursor();
    // Hides the cursor only when armed by a lift and shown.
    void hideCursor(void* timer = nullptr);
    bool getFloatPannelStatus() const;
    // Where the information-mine button goes over the price pane r.
    gfx::Point reCalcInfoMineBtnPos(const gfx::Rect& r) const;
    virtual void swicthTech(int) {}

    void clearViewData() override;
    void reset() override;

    // Minutes of the open security's trading day: the x step of every series.
    int minutesOfDay() const;

    gfx::Rect rtTopText, rtLeftText, rtBottomText, rtMin, rtVol;
    int prciemaxvalue { 0 };
    int priceminvalue { 0 };
    int volmaxvalue { 0 };
    int volminvalue { 0 };
    int selindex { -1 };
    gfx::Point startTouchPosition, moveprevTouchPosition, moveendTouchPosition;
    FloatPanel* m_floatpanel { nullptr };  // a subview, created on first use
    gfx::Rect rtfloatpanel;
    bool enableHideCursor { true };

    static constexpr double kHideCursorDelay = 3.0;

protected:
    void drawRect(const gfx::Rect& rect) override;
    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

    virtual void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    // The average and price lines, then the volume bars and labels once there is a volume scale.
    void drawDay(gfx::Context* context);
    virtual void drawLeftText(gfx::Context* context, const gfx::Rect& rt);
    void drawMinuteLine(gfx::Context* context, const gfx::Rect& rt);
    void drawAveLine(gfx::Context* context, const gfx::Rect& rt);
    void drawVolLine(gfx::Context* context, const gfx::Rect& rt);
    void drawCursor(gfx::Context* context, const gfx::Rect& rt);
    virtual void buiderFloatPanel(int type);

    // The two middle lines and the quarter dashes of the price pane.
    void drawPriceGrid(gfx::Context* context);
    // Solid top lines and the dashed middle of the bottom pane, from its left edge to right.
    void drawVolGrid(gfx::Context* context, double right);
    // The mid-day line from the top of the price pane to the bottom of the volume pane.
    void drawMidDayLine(gfx::Context* context);
    // Price labels 1 to 5 (top to bottom) in boxes at x, aligned.
    void drawPriceLabels(const gfx::Rect& rt, double x, double width, gfx::TextAlignment alignment, bool widen);
    void drawVolLabels(double x, double width, gfx::TextAlignment alignment);
    // Creates the panel of the five rows at rtfloatpanel, or unhides it.
    void makeFloatPanel();
    // The x of minute i in a series drawn across rt.
    double minuteX(const gfx::Rect& rt, int i) const;
    // The cursor touch rule of touchesBegan and touchesMoved.
    void touchCursor(gfx::Point point);
    int minuteCount() const;

    // Points of one series, kept between frames so that drawing allocates nothing.
    std::vector<gfx::Point> m_points;

private:
    void drawSeries(gfx::Context* context, const gfx::Rect& rt, bool average);
};
