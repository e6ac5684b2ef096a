#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/TradeQueryTable.h"

// Trade screen 18, "历史成交": the deals between the dates chosen on the form of screen 7, ten to
// a page; every request reads the dates from the form afresh.
class BargainTableHController final : public TradeQueryTable {
public:
    static constexpr int kDateForm = wtscreens::kBargainForm;

    BargainTableHController();
    static const TradeQuery& bargainHQuery();
};
