/*
 * Describes the order history to TradeQueryTable: its columns, the engine's records and count, and
 * the request for a page. The dates are not kept here but come from the form at kDateForm.
 */
#include "Trade/View/HistoryBargainTableHController.h"

#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& HistoryBargainTableHController::historyQuery()
{
    using namespace query_text;
    // Made once and shared, because the constructor hands a reference to the base class.
    static const TradeQuery query {
        .caption = "历史委托",
        .reply = trade_fn::kOrderHistoryReply,
        // The kind shows as its code here, and the quantity in yellow too.
        .columns = { { "股票名称", 1037, raw, true }, { "委托状态", 1043, raw }, { "委托数量", 1040, raw, true },
                     { "委托价格", 1041, raw }, { "买卖类别", 1026, raw }, { "申报时间", 1039, raw },
                     { "成交数量", 1047, raw }, { "成交价格", 1048, raw }, { "股票代码", 1036, raw },
                     { "合同号", 1042, raw }, { "委托日期", 1038, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::LSWT11136, &TradeDataEngine::LSWTCOUNT>(),
        .request = [](int start) {
            // Read anew for each page, so a request carries the dates the form gives at that
            // moment. The start position is sent as text, with "10" as the page size.
            const DateRangeForm::Range range = DateRangeForm::rangeOf(kDateForm);
            return TradeDataEngine::Instance().request11136(range.begin.c_str(), range.end.c_str(),
                                                            std::to_string(start).c_str(), "10");
        },
        .accepts = nullptr,
        .reportsFailure = true,
    };
    return query;
}

HistoryBargainTableHController::HistoryBargainTableHController() : TradeQueryTable(historyQuery()) {}
