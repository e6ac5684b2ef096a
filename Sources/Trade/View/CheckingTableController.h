#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/TradeQueryTable.h"

// Trade screen 50, "资金流水": the money movements of the yuan account between the dates of the
// form at screen 49, ten to a page; a tap shows the movement.
class CheckingTableController final : public TradeQueryTable {
public:
    static constexpr int kDateForm = wtscreens::kCheckingForm;

    CheckingTableController();
    static const TradeQuery& checkingQuery();
};
