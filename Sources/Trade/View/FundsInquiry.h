#pragma once

#include "Trade/View/FundQueryTable.h"

// Trade screen 74, "当日调拨流水": today's movements between the fund accounts, every currency,
// ten a page from the server.
class FundsInquiry final : public FundQueryTable {
public:
    FundsInquiry();
    static const TradeQuery& todayQuery();
};
