#pragma once

#include "Trade/View/TradeQueryTable.h"

// Trade screen 14, "资产查询": funds and assets, one row per currency, on a single page.
class CapitalTableController final : public TradeQueryTable {
public:
    CapitalTableController();
    static const TradeQuery& capitalQuery();
    // The list's currency names: codes 0 to 2 only, any other code leaves the cell empty.
    static std::string currencyCell(const std::string* code);
};
