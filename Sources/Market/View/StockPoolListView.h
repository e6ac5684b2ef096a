#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"

#include <string>

namespace ui {
class Label;
}

// The members of a stock pool shown as a list (display type 1): name, entry time or date, entry
// price, latest price, gain since entry and change of the day, 20 rows a page, no column
// sortable. The screen hands it each member-list answer; an empty answer while the screen is on
// display lays "-无记录-" over the header until the next one.
class StockPoolListView : public ScrollTableListViewBase {
public:
    StockPoolListView(const gfx::Rect& frame, ui::ViewController* controller);

    void buildListHeader() override;
    void FillRows() override;
    void reloadContents() override;
    // Pages of the pool whose id the view holds, whatever row id the base passes back.
    void requestListData(int row, int typeId, int direct, int pos, int num) override;
    bool askPageAgain(int pos) override;
    std::string getTitle() override;
    std::string shownList() const override { return std::to_string(m_poolId); }
    void responseNoData() override;

    // The pool shown. Kept out of the base's list row id, which gives lists 102 and 211 layouts
    // of their own that a pool with such an id must not take.
    int m_poolId { 0 };
    bool bNoData { false };
    ui::Label* labelNoData { nullptr };  // owned by the view
};
