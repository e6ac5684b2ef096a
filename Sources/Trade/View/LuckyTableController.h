#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/TradeQueryTable.h"

// Trade screen 24, "新股配号": the new-share allotment numbers between the dates of the form at
// screen 23, ten to a page; a row has no action.
class LuckyTableController final : public TradeQueryTable {
public:
    static constexpr int kDateForm = wtscreens::kLuckyForm;

    LuckyTableController();
    static const TradeQuery& luckyQuery();
};
