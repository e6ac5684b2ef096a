/*
 * Describes today's deals as data and leaves the rest to the shared query table. The list and the
 * tapped deal's detail draw on the same six tags, and only the buy or sell kind, 1026, passes
 * through entrustType instead of raw.
 */
#include "Trade/View/BargainTableController.h"

#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& BargainTableController::bargainQuery()
{
    using namespace query_text;
    static const TradeQuery query {
        .caption = "当日成交",
        .reply = trade_fn::kTodayDealsReply,
        .columns = { { "股票名称", 1037, raw, true }, { "成交类型", 1027, raw }, { "成交数量", 1047, raw },
                     { "成交价格", 1048, raw }, { "买卖类别", 1026, entrustType }, { "成交时间", 1046, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::DRCJ11140, &TradeDataEngine::DRCJCOUNT>(),
        .request = [](int start) {
            // A start of 20 goes out as "20" with the page size "10".
            return TradeDataEngine::Instance().request11140(std::to_string(start).c_str(), "10", "1", "", "");
        },
        .accepts = nullptr,
        .detail = { { "股票名称：", 1037, "证券名称", raw }, { "成交类型：", 1027, "成交类型", raw },
                    { "成交数量：", 1047, "成交数量", raw }, { "成交价格：", 1048, "成交价格", raw },
                    { "买卖类别：", 1026, "买卖说明", entrustType }, { "成交时间：", 1046, "成交时间", raw } },
    };
    return query;
}

BargainTableController::BargainTableController() : TradeQueryTable(bargainQuery()) {}
