/*
 * Describes the money movements as data for the shared query table. The same five tags feed the
 * list and the detail, all shown raw, and the dates are taken from the form at kDateForm.
 */
#include "Trade/View/CheckingTableController.h"

#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& CheckingTableController::checkingQuery()
{
    using namespace query_text;
    // Designated initializers must follow the order in which TradeQuery declares its members, so a
    // new entry has to go in its declared place.
    static const TradeQuery query {
        .caption = "资金流水",
        .reply = trade_fn::kFundsFlowReply,
        .columns = { { "成交日期", 1045, raw, true }, { "成交数量", 1047, raw }, { "业务名称", 1083, raw },
                     { "发生金额", 1080, raw }, { "剩余余额", 1081, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::ZJLS11150, &TradeDataEngine::ZJLSCOUNT>(),
        .request = [](int start) {
            // Read on every request, so changed dates apply from the next page asked for; a start
            // of 10 sends "10" and the page size "10".
            const DateRangeForm::Range range = DateRangeForm::rangeOf(kDateForm);
            return TradeDataEngine::Instance().request11150(range.begin.c_str(), range.end.c_str(), "0",
                                                            std::to_string(start).c_str(), "10");
        },
        .accepts = nullptr,
        .detail = { { "成交日期：", 1045, "成交日期", raw }, { "成交数量：", 1047, "成交数量", raw },
                    { "业务名称：", 1083, "业务名称", raw }, { "发生金额：", 1080, "发生金额", raw },
                    { "剩余余额：", 1081, "剩余余额", raw } },
        .detailByTag = true,
        .reportsFailure = true,
    };
    return query;
}

CheckingTableController::CheckingTableController() : TradeQueryTable(checkingQuery()) {}
