#pragma once

#include "Market/View/KLineView.h"

// The candlestick chart of the open futures or commodity contract: the stock chart's window,
// panes and touches on raw prices, with the contract's quote in the top line until a bar is
// touched, a figures panel with the open interest, indicator codes 1 to 6 only, one bar per step
// and older history from the futures request.
class FuturesKLineView : public KLineView {
public:
    FuturesKLineView(const gfx::Rect& frame, ui::ViewController* controller);

    bool isExRightInForce() const override { return false; }
    // Lows of at least 1; a flat range widened by 10 %.
    void getKlineMaxMinValue(KLineSeries& bars, int& max, int& min) override;
    // Exactly one bar per step; the drawn-bar count of older bars when the held ones run short.
    void drawPrevKline() override;
    void drawNextKLine() override;
    void zoomOutKLine() override;
    // Hiding the cursor forgets its position.
    void isShowCursor(bool show) override;
    // Eight rows for every security type: the bar's prices, volume, open interest and its change.
    void buiderFloatPanel(int type) override;
    // Leaves the rows as they were for a position outside the bars.
    void modifyFloatPanelValue(int type) override;

    void responseKline(void*) override;
    // The stock chart's adjustment and capital-flow series do not exist here.
    void responseStockEXRight(void*) override {}
    void responseBSPoint(void*) override {}
    void responseLevel2DDX(void*) override {}
    void responseLevel2DDY(void*) override {}
    void responseLevel2DDZ(void*) override {}
    void responseCapitalLine(void*) override {}

protected:
    void drawAsix(gfx::Context* context, const gfx::Rect& rt) override;
    void drawTech(gfx::Context* context, const gfx::Rect& rt) override;
    // The contract's quote without a cursor, the cursor bar's averages with one.
    void drawTopText(gfx::Context* context, const gfx::Rect& rt) override;
    void cursorValueText(int index, FormatText& text) override;
    double wickX(int x, int width) const override { return x + width / 2; }
    int cursorX(int col) const override;

private:
    bool offersTech() const;
};
