#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/FundQueryTable.h"

// Trade screen 30, "委托查询": the fund orders between the dates of form 48, ten to a page; a
// tap shows every field of the order.
class FundEntrustTableController final : public FundQueryTable {
public:
    static constexpr int kRequestType = 1;
    static constexpr int kForm = wtscreens::kFundEntrustForm;

    FundEntrustTableController();
    static const TradeQuery& entrustQuery();
};
