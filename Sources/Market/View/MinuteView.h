#pragma once

#include "Market/View/MinuteCursorView.h"

#include <vector>

class StkMinute;
class Stkdynamic;

// The intraday chart of the open stock or index: price and average lines over a grid in the
// top 70 %, one volume bar per minute below, price and volume labels, and a cursor with a float
// panel of the touched minute's figures. It sends nothing: the hosting screen asks for the
// static data, the quote and the minutes, and the view recomputes its scales on each minute
// answer, completing the engine's minute records in place.
class MinuteView : public MinuteCursorView {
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

    void showFloatPannel(int index) override;
    void modifyFloatPanelValue(int type);
    bool getFloatPannelStatus() const;
    // Where the information-mine button goes over the price pane r.
    gfx::Point reCalcInfoMineBtnPos(const gfx::Rect& r) const;
    virtual void swicthTech(int) {}

    void clearViewData() override;
    void reset() override;

    // Minutes of the open security's trading day: the x step of every series, and the count
    // at which the stock screens hold the day complete. A futures contract opened here spans
    // its own day, as on its futures screen.
    static int minutesOfDay();

    gfx::Rect rtTopText, rtLeftText, rtBottomText;
    int prciemaxvalue { 0 };
    int priceminvalue { 0 };
    int volmaxvalue { 0 };
    int volminvalue { 0 };

protected:
    void drawRect(const gfx::Rect& rect) override;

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
    int minuteCount() const;
    int dayMinutes() const override { return minutesOfDay(); }
    int heldMinutes() const override;

    // Points of one series, kept between frames so that drawing allocates nothing.
    std::vector<gfx::Point> m_points;

private:
    void drawSeries(gfx::Context* context, const gfx::Rect& rt, bool average);
};
