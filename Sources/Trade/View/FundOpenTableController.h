#pragma once

#include "Trade/View/FundQueryTable.h"

// Trade screen 33, "基金账户": the customer's accounts at fund companies, ten to a page, two
// scrolling columns beside the company; a tap only marks the row.
class FundOpenTableController final : public FundQueryTable {
public:
    FundOpenTableController();
    static const TradeQuery& accountsQuery();
};
