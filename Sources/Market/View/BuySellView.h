#pragma once

#include "Market/CustomClasses/ViewBase.h"

#include <string>
#include <vector>

// The five-level order book beside the stock chart: sell levels upwards from the middle line,
// buy levels downwards, each a level number, a price and a volume. It asks for nothing and
// redraws on the minutes answer that follows the book request in its host's refresh, not on the
// book answer itself.
class BuySellView : public ViewBase {
public:
    BuySellView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseMinute(int32_t kind) override;
    // Empties the engine's book for every view that reads it.
    void clearViewData() override;

    int getRowHeight() const;
    int getoneColWidth() const;

    int nDspCount { 10 };
    gfx::Rect rtclient;  // the last redraw's rectangle

protected:
    void drawRect(const gfx::Rect& rect) override;
    virtual void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    virtual void drawData(gfx::Context* context, const gfx::Rect& rt);

    // Outline, middle line and the caption column's line c from the left.
    void drawFrameLines(gfx::Context* context, const gfx::Rect& rt, double c);
    // Level number n (1 to 10) in its cell.
    void drawLevelNumber(int n, const gfx::Rect& cell);
    // Price left and volume right in the level's row.
    void drawLevel(const std::string& price, const gfx::Color* priceColor, const std::string& vol,
                   const gfx::Color* volColor, const gfx::Rect& row);
    // Items half - 1 down to 0 upwards from the row above the middle, items half on downwards
    // from the row below it; rows of height upper.height().
    template <class Item>
    void drawLevels(std::vector<Item>& items, int half, gfx::Rect upper, gfx::Rect lower)
    {
        for (int i = 0; i < half; ++i) {
            Item& sell = items[size_t(half - 1 - i)];
            Item& buy = items[size_t(half + i)];
            drawLevel(sell.getPriceString(), sell.getPriceColor(), sell.getVolString(), sell.getVolColor(), upper);
            drawLevel(buy.getPriceString(), buy.getPriceColor(), buy.getVolString(), buy.getVolColor(), lower);
            upper.origin.y -= upper.height();
            lower.origin.y += lower.height();
        }
    }
};
