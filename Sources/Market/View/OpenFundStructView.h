#pragma once

#include "Market/View/OpenFundTableView.h"

// A fund's holder structure, thirty rows of 34 points a page.
class OpenFundStructView : public OpenFundTableView {
public:
    OpenFundStructView(const gfx::Rect& frame, ui::ViewController* controller);

    void buildListHeader() override;
    void responseOpenFundStruct(void* data) override;

protected:
    size_t recordCount() const override;
    void fillRow(size_t index, ITEM_ROW& row) override;
};
