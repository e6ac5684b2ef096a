#pragma once

#include "Trade/View/TradeQueryTable.h"

// Trade screen 50, "资金流水": the money movements of the yuan account between the dates of the
// form at screen 49, ten to a page; a tap shows the movement.
class CheckingTableController final : public TradeQueryTable {
public:
    static constexpr int kDateForm = 49;

    CheckingTableController();
    static const TradeQuery& checkingQuery();
};
