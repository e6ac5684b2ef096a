#pragma once

#include "Trade/View/TradeQueryTable.h"

// Trade screen 16, "当日委托": today's orders, ten to a page; a tap shows every field of the order.
class EntrustTableController final : public TradeQueryTable {
public:
    EntrustTableController();
    static const TradeQuery& entrustQuery();
};
