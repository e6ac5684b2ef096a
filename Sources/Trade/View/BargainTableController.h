#pragma once

#include "Trade/View/TradeQueryTable.h"

// Trade screen 17, "当日成交": today's deals, ten to a page; a tap shows the deal.
class BargainTableController final : public TradeQueryTable {
public:
    BargainTableController();
    static const TradeQuery& bargainQuery();
};
