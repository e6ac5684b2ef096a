#pragma once

#include "Market/View/OpenFundTableView.h"

// A fund's share changes, thirty rows of 34 points a page.
class OpenFundSharesView : public OpenFundTableView {
public:
    OpenFundSharesView(const gfx::Rect& frame, ui::ViewController* controller);

    void buildListHeader() override;
    void responseOpenFundShares(void* data) override;

protected:
    size_t recordCount() const override;
    void fillRow(size_t index, ITEM_ROW& row) override;
};
