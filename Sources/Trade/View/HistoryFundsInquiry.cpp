/*
 * Describes the history of allocations to FundQueryTable, with the engine's 12097 records and
 * count as its source and a page request bounded by two dates.
 */
#include "Trade/View/HistoryFundsInquiry.h"

#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& HistoryFundsInquiry::historyQuery()
{
    static const TradeQuery query = FundQueryTable::member({
        .caption = "历史调拨流水",
        .reply = trade_fn::kAllocationHistoryReply,
        .columns = {},
        .dictionaryOthers = query_text::raw,
        .source = engineSource<&TradeDataEngine::LSZJ12097, &TradeDataEngine::COUNT12097>(),
        .request = [](int start) {
            // The range is fetched inside the request, not when the query is built: the query is
            // static and would otherwise keep the first dates for good.
            const DateRangeForm::Range range = DateRangeForm::rangeOf(kDateForm);
            return TradeDataEngine::Instance().request12096("9", range.begin.c_str(), range.end.c_str(),
                                                            std::to_string(start).c_str(), "10");
        },
        .accepts = nullptr,
        .dictionaryDetail = true,
    });
    return query;
}

HistoryFundsInquiry::HistoryFundsInquiry() : FundQueryTable(historyQuery()) {}
