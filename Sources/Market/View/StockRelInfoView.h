#pragma once

#include "Market/CustomClasses/ScrollListView.h"

// One item of a security's related information as a page of wrapped text; its height is an
// estimate from the text's length, and its container scrolls over it.
class StockRelInfoView : public ScrollListView {
public:
    StockRelInfoView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseStockRelInfo(void* mark) override;
    // Any empty answer of the engine: the page says there is nothing.
    void responseNoData() override;
    void clearViewData() override;

    gfx::Rect getRealRect() override;

protected:
    int getDataCount() override { return 1; }
    const void* getData() override;
    void drawData(gfx::Context* context, const gfx::Rect& rect) override;
    void drawRect(const gfx::Rect& rect) override;
};
