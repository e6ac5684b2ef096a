#pragma once

#include "Trade/View/FundQueryTable.h"

// Trade screen 32, "份额明细": the fund holdings, ten to a page; a tap only marks the row.
class FundHoldingTableController final : public FundQueryTable {
public:
    // The holdings list's request type tag of 11906 (the redemption and conversion forms ask too).
    static constexpr int kRequestType = 0;

    FundHoldingTableController();
    static const TradeQuery& holdingQuery();
};
