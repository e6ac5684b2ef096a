#pragma once

#include "Trade/View/FundQueryTable.h"

// Trade screen 31, "历史成交": the fund deals between the dates of form 9, ten to a page; a
// downward swipe turns to the next page.
class FundBargainTableController final : public FundQueryTable {
public:
    static constexpr int kForm = 9;

    FundBargainTableController();
    static const TradeQuery& bargainQuery();
};
