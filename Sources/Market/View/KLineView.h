#pragma once

#include "Market/CustomClasses/GraphicViewBase.h"
#include "Market/DataProvider/KLineItem.h"

class FloatPanelEx;
struct MA_VALUE;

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
    bool isExRightInForce() const;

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
    void getKlineMaxMinValue(KLineSeries& bars, int& max, int& min);

    void responseKline(void*) override;
    void clearViewData() override;
    void reset() override;

    // Hooks for the float panel and the ex-rights marks, filled in with the cursor's panel.
    virtual void modifyFloatPanelValue(int type) { (void)type; }
    virtual void drawExRightTag(gfx::Context* context, const gfx::Rect& rect, int type, const gfx::Color* clr)
    {
        (void)context, (void)rect, (void)type, (void)clr;
    }

    gfx::Rect rtTopText, rtLeftText, rtBottomText, rtKLine, rtTech;
    int m_topTextFont { 13 };
    int m_offset { 0 };
    int m_ksize { 3 };
    int m_selpos { -1 };
    int maxpricevalue { 0 };
    int minpricevalue { 0 };
    int m_selcycle { 7 };
    int m_seltech { 1 };
    gfx::Point startTouchPosition, movebeginTouchPosition, moveendTouchPosition, endTouchPosition;
    float originSpace { 0 };
    FloatPanelEx* m_floatpanel { nullptr };  // a subview once the cursor has been shown
    gfx::Rect rtfloatpanel;
    bool isshowfloatinfo { true };
    int m_curERIndex { 0 };
    int AccelerationNum { 1 };
    bool enableHideCursor { true };

    static constexpr int kStartPitch = 3;

protected:
    void drawRect(const gfx::Rect& rect) override;

    virtual void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    virtual void drawKLine(gfx::Context* context, const gfx::Rect& rt);
    void drawK(gfx::Context* context, const KLineItem& item, int max, int min, int x, int width, int top, int bottom);
    void drawMA(gfx::Context* context, const MA_VALUE* value, const MA_VALUE* prev, float max, float min, int x,
                int xlast, int width, int top, int bottom);
    virtual void drawLeftText(gfx::Context* context, const gfx::Rect& rt);
    virtual void drawTopText(gfx::Context* context, const gfx::Rect& rt);
    virtual void drawCursor(gfx::Context* context, const gfx::Rect& rt);
    // The indicator pane, its values and the dates line.
    virtual void drawTech(gfx::Context* context, const gfx::Rect& rt) { (void)context, (void)rt; }
    virtual void drawBottomText(gfx::Context* context, const gfx::Rect& rt) { (void)context, (void)rt; }

    // The cursor is on: a position is set and the panel, when there is one, is visible.
    bool isCursorShown() const;
    // The colour of a candle whose open and close fall on one row.
    static const gfx::Color* flatCandleColor(const KLineItem& item, bool exRight);

private:
    // The ex-rights prices of the drawn bars and the close before them. Until ex-rights
    // records are applied they are the plain prices.
    void fillERPrices(KLineSeries& bars, int first, int n);

    // Colour table entries, looked up once per paint.
    struct Palette {
        const gfx::Color *rise, *kfall, *fall, *text, *border, *cursor, *line1, *line2, *line3, *line4;
    };
    Palette m_palette {};
};
