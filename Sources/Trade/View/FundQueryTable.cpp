/*
 * Fills in the failure report and dictionary fallback that fund lists share.
 */
#include "Trade/View/FundQueryTable.h"

TradeQuery FundQueryTable::member(TradeQuery query)
{
    query.reportsFailure = true;
    query.failedText = kReadFailed;
    if (!query.dictionaryOthers)
        query.dictionaryOthers = query_text::raw;
    return query;
}
