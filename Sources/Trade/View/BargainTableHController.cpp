/*
 * Describes the deal history as data for the shared query table. Unlike a plain list, its request
 * depends on another screen: the dates come from the form at kDateForm, so paging and reloading
 * follow whatever that form holds at the time.
 */
#include "Trade/View/BargainTableHController.h"

#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeQueryEngineList.h"

#include <string>

namespace {

bool requestPage(int start)
{
    // The range is kept in a named local so that both c_str() pointers stay valid until the
    // request returns.
    const DateRangeForm::Range range = DateRangeForm::rangeOf(BargainTableHController::kDateForm);
    return TradeDataEngine::Instance().request11142(range.begin.c_str(), range.end.c_str(), std::to_string(start).c_str(),
                                                    "10", "1", "", "");
}

} // namespace

const TradeQuery& BargainTableHController::bargainHQuery()
{
    using namespace query_text;
    // Built on the first call and kept from then on, which is what makes returning a reference to
    // it valid.
    static const TradeQuery query {
        .caption = "历史成交",
        .reply = trade_fn::kDealHistoryReply,
        .columns = { { "股票名称", 1037, raw, true }, { "成交数量", 1047, raw }, { "成交价格", 1048, raw },
                     { "买卖类别", 1026, entrustType }, { "成交日期", 1045, raw }, { "成交时间", 1046, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::LSCJ11142, &TradeDataEngine::LSCJCOUNT>(),
        .request = requestPage,
        .accepts = nullptr,
        .detail = { { "股票名称：", 1037, "证券名称", raw }, { "成交数量：", 1047, "成交数量", raw },
                    { "成交价格：", 1048, "成交价格", raw }, { "买卖类别：", 1026, "买卖说明", entrustType },
                    { "成交日期：", 1045, "成交日期", raw }, { "成交时间：", 1046, "成交时间", raw } },
    };
    return query;
}

BargainTableHController::BargainTableHController() : TradeQueryTable(bargainHQuery()) {}
