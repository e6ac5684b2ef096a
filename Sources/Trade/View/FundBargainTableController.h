#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/FundQueryTable.h"

// Trade screen 31, "历史成交": the fund deals between the dates of form 9, ten to a page; a
// downward swipe turns to the next page.
class FundBargainTableController final : public FundQueryTable {
public:
    static constexpr int kForm = wtscreens::kFundBargainForm;

    FundBargainTableController();
    static const TradeQuery& bargainQuery();
};
