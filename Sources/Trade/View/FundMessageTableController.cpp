/*
 * Describes the fund information list for the shared query table: its columns, the request for one
 * page and the test that a reply belongs to this list. Rows and count are read from
 * TradeDataEngine, which other requesters of 11916 use too, so the type tag decides whose reply it
 * is.
 */
#include "Trade/View/FundMessageTableController.h"

#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& FundMessageTableController::messageQuery()
{
    using namespace query_text;
    static const TradeQuery query = member({
        .caption = "基金信息",
        .reply = trade_fn::kFundInfoReply,
        .columns = { { "基金名称", 1091, raw, true }, { "基金净值", 1094, raw }, { "基金公司", 1089, raw, true },
                     { "基金公司代码", 1115, raw }, { "基金状态", 1123, raw }, { "基金代码", 1090, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::JJXX11917, &TradeDataEngine::JJXXCOUNT>(),
        // No fund code: the whole list; 1321 "1" asks for it in pages.
        .request = [](int start) {
            return TradeDataEngine::Instance().request11916("", std::to_string(start).c_str(), "10", "1", kRequestType);
        },
        .accepts = [] { return TradeDataEngine::Instance().SFundCodeType == kRequestType; },
    });
    return query;
}

FundMessageTableController::FundMessageTableController() : FundQueryTable(messageQuery()) {}
