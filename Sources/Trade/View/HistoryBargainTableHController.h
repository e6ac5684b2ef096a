#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/TradeQueryTable.h"

// Trade screen 54, "历史委托": the orders between the dates of the form at screen 53, ten to a
// page; a row has no action.
class HistoryBargainTableHController final : public TradeQueryTable {
public:
    static constexpr int kDateForm = wtscreens::kHistoryBargainForm;

    HistoryBargainTableHController();
    static const TradeQuery& historyQuery();
};
