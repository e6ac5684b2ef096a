#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/FundQueryTable.h"

// Trade screen 76, "历史调拨流水": the movements between the fund accounts over the dates of the
// form at screen 75, every currency, ten a page.
class HistoryFundsInquiry final : public FundQueryTable {
public:
    static constexpr int kDateForm = wtscreens::kFundsForm;

    HistoryFundsInquiry();
    static const TradeQuery& historyQuery();
};
