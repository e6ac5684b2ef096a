#pragma once

#include "Market/CustomClasses/GraphicViewBase.h"
#include "Market/DataProvider/KLineItem.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/PaneLines.h"
#include "Market/View/SolidRun.h"

#include <span>

class FloatPanelEx;
class FormatText;
struct BIAS_VALUE;
struct CCI_VALUE;
struct KDJ_VALUE;
struct MACD_VALUE;
struct MA_VALUE;
struct RSI_VALUE;
struct VOL_VALUE;

// The candlestick chart of the open stock, index or fund: the bars of DataEngine::stk_kline in a
// window of m_ksize-point slots, four moving averages through them, the price labels on the
// left, the averages' values above and the cursor lines. It owns no market data: every paint
// reads the engine's bars and indicator series. The period and indicator shown are the view's
// own (lost on reset); the bar positions of the screens and the ex-rights mode live in the engine.
class KLineView : public GraphicViewBase {
public:
    KLineView(const gfx::Rect& frame, ui::ViewController* controller);
    ~KLineView() override;

    // Stores the period; the caller requests the bars.
    void switchCycle(int cycle) { m_selcycle = cycle; }
    void switchKtech(int tech);
    // The label of m_selcycle ("日K线"), "" for 6 and unknown codes.
    const char* getCycleName() const;
    // The bars are drawn from their ex-rights prices: day bars of an adjusting mode for a
    // security neither index nor type 8.
    virtual bool isExRightInForce() const;

    // Bar slots across the price pane.
    int getNumDraw() const;
    // Bars drawn: the slots, or fewer when fewer bars lie left of the hidden newest ones.
    int getNumCanDraw() const;
    // Index in stk_kline of the leftmost drawn bar.
    int firstDrawnIndex() const;
    // Empty slots left of a short window scrolled back, which is right-aligned; a short window
    // at the newest end stays left-aligned.
    int slotShift() const;
    // Left edge of window position i, from the whole points of the pane's left edge.
    int slotX(int i) const;

    // The price range of the drawn bars: highs, lows above 0; a flat range widened by 1 %.
    // Writes nothing when m_offset reaches the number of bars.
    virtual void getKlineMaxMinValue(KLineSeries& bars, int& max, int& min);

    // Window position under a point of the panes; -1 elsewhere or over an empty slot.
    int caclCurSel(float x, float y) const;
    // Window position of the leftmost slot, -1 when it is empty.
    int calcFirtKline() const;
    // Window position of the rightmost drawn bar, -1 without bars.
    int calcLastKline() const;
    // One step of AccelerationNum bars towards older or newer bars, with the history and series
    // requests the new window needs; the cursor goes to the first or last drawn bar.
    virtual void drawPrevKline();
    virtual void drawNextKLine();
    int getAccelerationNum() const { return AccelerationNum; }
    void setAccelerationNum(int n) { AccelerationNum = n; }
    // One pitch step, within kMinPitch to kMaxPitch; zooming out past the bars held asks for
    // older ones.
    void zoomInKLine();
    virtual void zoomOutKLine();
    static float spaceToPoint(gfx::Point a, gfx::Point b);

    // The cursor's position: the panel built, framed, filled and shown; -1 hides it.
    void placeCursor(int position);
    // Shows or hides the panel, which is the cursor; hidden past the drawn bars.
    virtual void isShowCursor(bool show);
    // Arms the hide and starts a one-shot timer; earlier timers keep running.
    void autoHideCursor();
    // Hides the cursor when armed and shown.
    void hideCursor(void* timer = nullptr);
    // The panel of the bar's figures, for the security types that have one.
    virtual void buiderFloatPanel(int type);
    virtual void modifyFloatPanelValue(int type);

    // Ex-rights adjustment: the record in use for a run of bars from date on, and one bar's
    // prices adjusted in place while the run walks forward through the dates.
    void setERIndex(int date, int type);
    void getERKlineVal(int date, int* open, int* close, int* high, int* low, int type);
    // The er prices of bars first to first + n - 1 and the close before them, in one pass.
    void adjustERRun(KLineSeries& bars, int first, int n);
    // Turns the engine's ex-rights adjustment off from a screen: the averages and indicators
    // follow at once and every K-line chart redraws, shown or not, so that no chart pairs raw
    // candles with adjusted averages. (A forward or backward mode comes with its records' answer.)
    static void clearExRightMode();
    // A triangle in rect: left for forward, right for backward, up without adjustment.
    virtual void drawExRightTag(gfx::Context* context, const gfx::Rect& rect, int type, const gfx::Color* clr);

    // The open security's name; empty without static data.
    std::string getTitle() override;

    // The indicator panes, one per KLineTech, each with its scale labels; the indicator table
    // (KLineCodes) names them.
    void drawVolumePane(gfx::Context* context);
    void drawMacdPane(gfx::Context* context);
    void drawKdjPane(gfx::Context* context);
    void drawRsiPane(gfx::Context* context);
    void drawBiasPane(gfx::Context* context);
    void drawCCIPane(gfx::Context* context);
    void drawDDXPane(gfx::Context* context);
    void drawDDYPane(gfx::Context* context);
    void drawDDZPane(gfx::Context* context);
    void drawMainMemPane(gfx::Context* context);
    // The buy/sell explanation of the newest or cursor bar, or the last one met.
    void drawBSText(gfx::Context* context);

    // Keeps the window on the bars it showed whatever an answer did to the series under it (bars
    // added at either end, the oldest let go, the whole replaced): scrolled back, its newest drawn
    // bar is found again by its date, or the first bar after it, and the window kept within the
    // bars held; the cursor stays on its bar, or goes when the bar leaves the window or the series.
    void followSeries();
    void responseKline(void*) override;
    void responseStockEXRight(void*) override;
    void responseBSPoint(void*) override;
    void responseLevel2DDX(void*) override;
    void responseLevel2DDY(void*) override;
    void responseLevel2DDZ(void*) override;
    void responseCapitalLine(void*) override;
    void clearViewData() override;
    void reset() override;

    gfx::Rect rtTopText, rtLeftText, rtBottomText, rtKLine, rtTech;
    int m_topTextFont { 13 };
    int m_offset { 0 };
    int m_ksize { 3 };
    int m_selpos { -1 };
    int maxpricevalue { 0 };
    int minpricevalue { 0 };
    int m_selcycle { kCycleDay };
    int m_seltech { kTechVOL };
    gfx::Point startTouchPosition, movebeginTouchPosition, moveendTouchPosition, endTouchPosition;
    float originSpace { 0 };
    FloatPanelEx* m_floatpanel { nullptr };  // a subview once the cursor has been shown
    gfx::Rect rtfloatpanel;
    bool isshowfloatinfo { true };
    int m_curERIndex { 0 };
    int AccelerationNum { 1 };
    bool enableHideCursor { true };

    static constexpr int kStartPitch = 3;
    static constexpr int kMinPitch = 2;
    static constexpr int kMaxPitch = 15;
    static constexpr double kHideCursorDelay = 3.0;
    // Finger distance change of one zoom step.
    static constexpr float kZoomStep = 15;
    // Room between the date line's texts and the glass's edges, and between the scale's
    // figures and the panes.
    static constexpr double kDateMargin = 2;
    static constexpr double kScaleMargin = 2;

protected:
    void drawRect(const gfx::Rect& rect) override;
    // The last chart leaving the window ends the engine's K-line wait.
    void didMoveToWindow() override;
    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
    // A finger taken away (the window or a scroller claimed it) lifts as far as the cursor knows.
    void touchesCancelled(const ui::Touches& touches, const ui::Event& event) override;

    virtual void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    virtual void drawKLine(gfx::Context* context, const gfx::Rect& rt);
    virtual void drawK(gfx::Context* context, const KLineItem& item, int max, int min, int x, int width, int top,
                       int bottom);
    void drawMA(gfx::Context* context, const MA_VALUE* value, const MA_VALUE* prev, float max, float min, int x,
                int xlast, int width, int top, int bottom);
    // The volume pane's four averages, drawn by the price averages' rule.
    void drawMA(gfx::Context* context, const VOL_VALUE* value, const VOL_VALUE* prev, float max, float min, int x,
                int xlast, int width, int top, int bottom);
    virtual void drawLeftText(gfx::Context* context, const gfx::Rect& rt);
    virtual void drawTopText(gfx::Context* context, const gfx::Rect& rt);
    virtual void drawCursor(gfx::Context* context, const gfx::Rect& rt);
    // The indicator pane of m_seltech under the candles (KLineViewTech.cpp).
    virtual void drawTech(gfx::Context* context, const gfx::Rect& rt);
    // The pane's scale labels in the left column. Doubles: volumes beyond 2^24 keep every digit.
    virtual void drawTechText(gfx::Context* context, int code, double max, double min);
    // Under the chart: the first and last drawn dates, or the cursor bar's indicator values.
    virtual void drawBottomText(gfx::Context* context, const gfx::Rect& rt);

    // One bar of a line pane: segments from the previous record's point at xlast to this one's.
    void drawMacd(gfx::Context* context, const MACD_VALUE* value, const MACD_VALUE* prev, float max, float min, int x,
                  int xlast, int width, int top, int bottom);
    void drawKdj(gfx::Context* context, const KDJ_VALUE* value, const KDJ_VALUE* prev, float max, float min, int x,
                 int xlast, int width, int top, int bottom);
    void drawRsi(gfx::Context* context, const RSI_VALUE* value, const RSI_VALUE* prev, float max, float min, int x,
                 int xlast, int width, int top, int bottom);
    void drawBias(gfx::Context* context, const BIAS_VALUE* value, const BIAS_VALUE* prev, float max, float min, int x,
                  int xlast, int width, int top, int bottom);
    void drawCCI(gfx::Context* context, const CCI_VALUE* value, const CCI_VALUE* prev, float max, float min, int x,
                 int xlast, int width, int top, int bottom);
    // A volume bar standing on 0, coloured against the previous drawn bar (the first: its open).
    void drawVolume(gfx::Context* context, const KLineItem& bar, const KLineItem* prev, int max, int min, int x,
                    int width, int top, int bottom);
    // A capital-flow bar up or down from the zero row that gives the larger side its share.
    void drawDDX(gfx::Context* context, const KLineItem& bar, const KLineItem* prev, float max, float maxstep, int x,
                 int width, int top, int bottom);
    void drawDDY(gfx::Context* context, const KLineItem& bar, const KLineItem* prev, float max, float maxstep, int x,
                 int width, int top, int bottom);
    void drawDDZ(gfx::Context* context, const KLineItem& bar, const KLineItem* prev, float max, float min, float lastx,
                 float x, float width, float top, float bottom);
    // The main-capital line from the previous valued bar, with the change tick at this one.
    void drawMainMem(gfx::Context* context, const KLineItem& bar, const KLineItem* prev, float max, float min,
                     float lastx, float x, float width, float top, float bottom);

    // The value line of the cursor bar for the pane shown; empty when it has none.
    virtual void cursorValueText(int index, FormatText& text);
    // Where the figures panel stands: the scale column beside the price pane.
    virtual gfx::Rect floatPanelFrame() const;
    // x of a candle's wick in its slot, and of the cursor line in window column col.
    virtual double wickX(int x, int width) const { return x + width / 2.0; }
    virtual int cursorX(int col) const;

    // Drawing details the futures chart sets otherwise: the candles' band inside the price pane,
    // aliased average segments, no buy/sell marks or ex-rights tags, the width of the scale
    // labels and the volume unit label repeated above the pane.
    int m_priceInset { 1 };
    bool m_aliasedAverages { false };
    bool m_drawsMarks { true };
    int m_techLabelWidth { 7 };
    bool m_unitLabelAbovePane { false };

    // Remembers by their dates the bars the window and the cursor are on, for followSeries; every
    // step, zoom and cursor move ends with it.
    void markWindow();

    // The panel shown again, or built in floatPanelFrame with these rows the first time.
    void showOrBuildFloatPanel(std::span<const char* const> rowTitles);

    // The cursor is on: a position is set and the panel, when there is one, is visible.
    bool isCursorShown() const;
    // The same, but a panel never made means no cursor: the chart has not been touched yet.
    bool isCursorPanelShown() const;
    // The colour of a candle whose open and close fall on one row.
    static const gfx::Color* flatCandleColor(const KLineItem& item, bool exRight);

private:
    // The panel is shown only while it exists and is not hidden.
    void showFloatPanel();
    // A held series asks for its values older than the bars held, by the indicator shown.
    void requestOlderSeries(int count, bool withCapitalLine);
    // A bar with a buy/sell mark or an ex-rights tag, drawn past its own slot.
    bool hasMarks(const KLineItem& item) const;
    // The four average lines of one bar (price or volume averages in the same places).
    void drawAverageLines(gfx::Context* context, const float (&value)[4], const float (&prev)[4], float max, float min,
                          int x, int xlast, int width, int top, int bottom);
    // Codes 2 to 6: the scale of the indicator object, then each drawn bar's segments.
    template <class Series, class Value>
    void drawLinePane(gfx::Context* context, const Series* series, int code, bool hasScale, float max, float min,
                      void (KLineView::*drawer)(gfx::Context*, const Value*, const Value*, float, float, int, int,
                                                int, int, int));
    void drawFlowBars(gfx::Context* context, float KLineItem::*field, int code);

    // Colour table entries, looked up once per paint.
    struct Palette {
        const gfx::Color *rise, *kfall, *fall, *text, *border, *cursor, *line1, *line2, *line3, *line4, *priceLine, *back,
            *white;
    };
    Palette m_palette {};
    // The indicator pane's lines, joined while the pane is drawn.
    PaneLines m_paneLines;
    // The candles' and volume bars' shapes, gathered by colour.
    SolidRun m_solids;
    // What markWindow saw: the newest drawn bar's date while scrolled back and the cursor bar's
    // (0: at the newest end, no cursor), with the offset and position they stood for. A window moved
    // since without a mark is only kept within the bars.
    struct WindowMark {
        int32_t newestDrawn { 0 };
        int32_t cursorBar { 0 };
        int offset { 0 };
        int selpos { -1 };
        // The bars held then, and where those two bars stood in them.
        int count { 0 };
        int newestIndex { -1 };
        int cursorIndex { -1 };
    };
    WindowMark m_mark;
    // Where the bar of that date stands now, that stood at `index` of the mark's bars: looked for
    // at its place, then where bars added or let go in front moved it, then by its date; when it
    // is gone, the first bar after it (orNext) or -1.
    int barNow(int32_t date, int index, bool orNext) const;
};
