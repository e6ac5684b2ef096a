/*
 * Builds the description of the fund holdings list and hands it to the shared query table, which
 * does the asking and showing. Rows and count are read from the TradeDataEngine singleton, and the
 * type tag found there is compared with this list's own before a reply is taken.
 */
#include "Trade/View/FundHoldingTableController.h"

#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& FundHoldingTableController::holdingQuery()
{
    using namespace query_text;
    static const TradeQuery query = member({
        .caption = "基金份额明细",
        .reply = trade_fn::kFundHoldingsReply,
        .columns = { { "基金名称", 1091, raw, true }, { "实际份额", 1092, raw }, { "可用份额", 1098, raw, true },
                     { "基金市值", 1065, raw }, { "基金状态", 1123, raw }, { "基金代码", 1090, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::FUHO11906, &TradeDataEngine::COUNT11907>(),
        // A page names no fund (1090 empty): every holding.
        .request = [](int start) {
            // A start of 20 goes out as "20" with a page size of "10".
            return TradeDataEngine::Instance().request11906("", std::to_string(start).c_str(), "10", kRequestType);
        },
        .accepts = [] { return TradeDataEngine::Instance().TYPE11906 == kRequestType; },
        // "-1" leaves 1090 out of the first request.
        .requestFirst = [] { return TradeDataEngine::Instance().request11906("-1", "0", "10", kRequestType); },
    });
    return query;
}

FundHoldingTableController::FundHoldingTableController() : FundQueryTable(holdingQuery()) {}
