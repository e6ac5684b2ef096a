/*
 * Describes today's allocation list to FundQueryTable: which reply fills it, where the engine
 * keeps records and count, and how a page is requested from a start position.
 */
#include "Trade/View/FundsInquiry.h"

#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& FundsInquiry::todayQuery()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const TradeQuery query = FundQueryTable::member({
        .caption = "当日调拨流水",
        .reply = trade_fn::kTodayAllocationsReply,
        .columns = {},
        .dictionaryOthers = query_text::raw,
        .source = engineSource<&TradeDataEngine::DRDB12099, &TradeDataEngine::COUNT12099>(),
        .request = [](int start) { return TradeDataEngine::Instance().request12098("9", std::to_string(start).c_str(), "10"); },
        .accepts = nullptr,
        .dictionaryDetail = true,
    });
    return query;
}

FundsInquiry::FundsInquiry() : FundQueryTable(todayQuery()) {}
