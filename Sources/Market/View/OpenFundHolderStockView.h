#pragma once

#include "Market/View/OpenFundTableView.h"

// A fund's holdings, twenty rows of 40 points a page.
class OpenFundHolderStockView : public OpenFundTableView {
public:
    OpenFundHolderStockView(const gfx::Rect& frame, ui::ViewController* controller);

    void buildListHeader() override;
    void responseOpenFundHolderStock(void* data) override;

protected:
    size_t recordCount() const override;
    void fillRow(size_t index, ITEM_ROW& row) override;
};
