#pragma once

#include "Market/View/StockListView.h"

// The DDE decision list: the capital-flow figures of each security (DDX, DDY, DDZ of the day, the
// 60-day DDX and DDY, the red-day counts) next to its price and change rate.
class StockListLV2View : public StockListView {
public:
    StockListLV2View(const gfx::Rect& frame, ui::ViewController* controller);

    void setcolcount() override { LISTVIEW_COLCOUNT = 2; }
    void buildListHeader() override;

protected:
    bool showsByCodeLists() const override { return true; }
};
