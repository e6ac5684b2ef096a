#pragma once

#include "Trade/View/TradeQueryTable.h"

// The fund lists' member of the query-table family: fund orders, deals, holdings and information,
// fund accounts, the wealth products and the fund-account movements. Beside the family's rules a
// fund list reports a refused read once, in an alert with the server's text, and then reads
// "读取失败" instead of waiting for a page that will not come.
class FundQueryTable : public TradeQueryTable {
public:
    static constexpr const char* kReadFailed = "读取失败";

    // A fund list's description with the rules every fund list shares filled in: the refused
    // read as above, dictionary values outside the code tables shown as received.
    static TradeQuery member(TradeQuery query);

    explicit FundQueryTable(const TradeQuery& query) : TradeQueryTable(query) {}
};
