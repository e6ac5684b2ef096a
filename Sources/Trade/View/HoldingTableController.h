#pragma once

#include "Trade/DataProvider/TradeRecords.h"
#include "Trade/View/TradeQueryTable.h"

#include <vector>

// Trade screen 19, "持股明细": the holdings, ten to a page; a tap sells the holding on screen 43.
class HoldingTableController final : public TradeQueryTable {
public:
    // The holdings list's own request type tag of 11146.
    static constexpr int kRequestType = 2;

    HoldingTableController();
    static const TradeQuery& holdingQuery();

    void onClicked(WTViewBase* view, void* userdata) override;

    // The records as they were at the last tap.
    std::vector<HoldingTableList> arraylist;
};
