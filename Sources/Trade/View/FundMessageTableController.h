#pragma once

#include "Trade/View/FundQueryTable.h"

// Trade screen 55, "基金信息": the funds on offer with their net values, companies and status,
// ten to a page; a tap only marks the row.
class FundMessageTableController final : public FundQueryTable {
public:
    // The list's request type tag of 11916 (the fund forms look codes up under others).
    static constexpr int kRequestType = 3;

    FundMessageTableController();
    static const TradeQuery& messageQuery();
};
