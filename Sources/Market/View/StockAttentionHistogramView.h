#pragma once

#include "Market/CustomClasses/ViewBase.h"

#include <vector>

class AttentionTrendListItem;
namespace ui {
class ImageView;
class Label;
}

// The lower pane of the stock-attention page: for each day of the period the attention of the
// stock and of its sector as two bars on one scale, the stock's price as a smoothed line on a
// scale of its own, attention labels on the left, prices on the right and the days below. It
// draws straight from the engine's two attention series and sends nothing.
class StockAttentionHistogramView : public ViewBase {
public:
    using Series = std::vector<AttentionTrendListItem>;

    StockAttentionHistogramView(const gfx::Rect& frame, ui::ViewController* controller);

    // The scales follow the stock answer only; the sector answer came just before it.
    void responseAttentionTrendStock(void*) override;
    void responseNoData() override;
    // Drops both engine series for every view that reads them; the scales stay.
    void clearViewData() override;

    // The stock fixes the slots when it has more points; on equal counts the series whose last
    // (then first) date is earlier gives way, and the stock wins a full tie.
    static bool isStockReference(const Series& stock, const Series& plate);
    // Extremes of the values above 0, stored as trunc(1.1 × max) and trunc(0.9 × min); the
    // minimum starts at 0 for a single point. An empty list leaves the fields as they are.
    static void getMaxMinPriceValue(const Series& list, int& maxprice, int& minprice, int& maxatten, int& minatten);
    static void getMaxMinAttenPlateValue(const Series& list, int& maxatten, int& minatten);

    ui::Label* lTitleName { nullptr };
    ui::ImageView* imgTitleBG { nullptr };
    gfx::Rect rtTitleName, rtTitleNote, rtLeftText, rtRightText, rtHistogram, rtBottomText, rtTagNote;
    int pricemaxvalue { 0 }, priceminvalue { 0 };
    int attentionmaxval { 0 }, attentionminval { 0 };
    int plateattentionmaxval { 0 }, plateattentionminval { 0 };
    gfx::Color yclr { 0.984, 0.773, 0.212, 1 };  // stock bars
    gfx::Color bclr { 0.086, 0.357, 0.659, 1 };  // sector bars
    gfx::Color rclr { 0.925, 0, 0.075, 1 };      // price line
    gfx::Color bgclr { 0.302, 0.090, 0.333, 1 };  // foot of the bar gradients

protected:
    void drawRect(const gfx::Rect& rect) override;

private:
    void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    void drawTitleName();
    void drawTitleNote(const gfx::Rect& rt);
    void drawTagNote(gfx::Context* context, const gfx::Rect& rt);
    void drawHistogram2(gfx::Context* context, const gfx::Rect& rt);
    // The slots of the reference series R with the matching days of the other series O.
    void drawData(gfx::Context* context, const gfx::Rect& rt, bool stockRef);
    void drawBottomText(const gfx::Rect& rt, Series& list);
    void drawLeftText(const gfx::Rect& rt);
    void drawRightText(const gfx::Rect& rt);
    void drawBar(gfx::Context* context, const gfx::Rect& bar, const gfx::Color& top, bool gradient);

    std::vector<gfx::Point> m_pricePoints;  // reused by every drawing pass
};
