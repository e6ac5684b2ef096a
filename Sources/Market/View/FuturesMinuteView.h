#pragma once

#include "Market/View/MinuteCursorView.h"

#include <vector>

class SecurityDynamic;
class SecurityMinVal;

// The intraday chart of a futures or commodity contract: price and average lines around the
// previous settlement (else the previous close) in the top 70 %, volume bars below, labels in a
// column over the panes' left edge, and a cursor whose float panel carries the open interest.
// Every minute answer recomputes the series in place (gaps filled, each minute's own volume).
class FuturesMinuteView : public MinuteCursorView {
public:
    FuturesMinuteView(const gfx::Rect& frame, ui::ViewController* controller);
    ~FuturesMinuteView() override;

    void responseSecurityMinVal(void*) override;

    // Series values and both scales from the engine's records, then a redraw.
    void reCalcData();
    void calcMinXS(SecurityMinVal& series);
    static void getMaxMinVolValue(const SecurityMinVal* series, int& max, int& min);
    void getMaxMinPriceValue(const SecurityDynamic* dynamic, int& max, int& min) const;

    // Only futures and commodities (types 7, 8, 17) have the float panel.
    static bool hasFloatPanel(int type);
    virtual void buiderFloatPanel(int type);
    void showFloatPannel(int index) override;
    void modifyFloatPanelValue(int type);

    void clearViewData() override;
    void reset() override;

    // The open contract's reference price: previous settlement, else previous close; 0 without one.
    static int referencePrice();
    // Minutes of the contract's trading day.
    static int minutesOfDay();
    static int minuteCount();

    gfx::Rect rtLeftText, rtBottomText;
    int pricemaxvalue { 0 };
    int priceminvalue { 0 };
    int maxavgprice { 0 };
    int minavgprice { 0 };
    int volmaxvalue { 0 };
    int volminvalue { 0 };

protected:
    void drawRect(const gfx::Rect& rect) override;

    // The grid, then with static data and minutes the lines, bars, labels and cursor in the panes
    // laid out for rect.
    void drawChart(const gfx::Rect& rect);
    virtual void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    virtual void drawLeftText(gfx::Context* context, const gfx::Rect& rt);
    void drawMinuteLine(gfx::Context* context, const gfx::Rect& rt);
    void drawAveLine(gfx::Context* context, const gfx::Rect& rt);
    void drawVolLine(gfx::Context* context, const gfx::Rect& rt);
    void drawCursor(gfx::Context* context, const gfx::Rect& rt);

    // The price grid and the volume pane's lines from its left edge to right.
    void drawPaneGrid(gfx::Context* context, double right);
    // One label in a box at x of the column's width.
    void drawLabel(const char* text, double x, double y, double width, gfx::TextAlignment alignment,
                   const char* colourKey);
    // The four price labels (the upper bound raised to the day's high when widen; no lower bound)
    // and the two volume ones, in boxes of r's width at x.
    void drawLabels(const gfx::Rect& r, double x, gfx::TextAlignment alignment, bool widen);
    // Creates the six-row panel at frame the first time, later only shows it again.
    void makeFloatPanel(const gfx::Rect& frame);
    int dayMinutes() const override { return minutesOfDay(); }
    int heldMinutes() const override;

private:
    void drawSeries(gfx::Context* context, const gfx::Rect& rt, bool average);

    std::vector<gfx::Point> m_points;  // one series, kept between frames
};
