#pragma once

#include "Market/View/StockListView.h"

// The stage statistics list: each security's 7- and 30-day change and turnover next to its price
// and change rate, for the market lists and, sorted locally, the recently browsed and watch lists.
class StockListExView : public StockListView {
public:
    StockListExView(const gfx::Rect& frame, ui::ViewController* controller);

    void setcolcount() override { LISTVIEW_COLCOUNT = 2; }
    void buildListHeader() override;

protected:
    bool showsByCodeLists() const override { return true; }
};
