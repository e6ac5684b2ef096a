/*
 * Gives the generic query table the columns, data source and page request of the allotment list.
 */
#include "Trade/View/LuckyTableController.h"

#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& LuckyTableController::luckyQuery()
{
    using namespace query_text;
    // Built on the first call and kept for the program's life, so the reference handed to the base
    // class stays valid.
    static const TradeQuery query {
        .caption = "新股配号",
        .reply = trade_fn::kAllotmentNumbersReply,
        .columns = { { "股票名称", 1037, raw, true }, { "起始配号", 1057, raw }, { "配号数量", 1058, raw },
                     { "配号日期", 1056, raw }, { "股票代码", 1036, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::XGPH11148, &TradeDataEngine::COUNT11149>(),
        .request = [](int start) {
            // The dates are read from the form anew for each page, so a later page follows what
            // the form holds by then.
            const DateRangeForm::Range range = DateRangeForm::rangeOf(kDateForm);
            return TradeDataEngine::Instance().request11148(range.begin.c_str(), range.end.c_str(),
                                                            std::to_string(start).c_str(), "10");
        },
        .accepts = nullptr,
        .reportsFailure = true,
    };
    return query;
}

LuckyTableController::LuckyTableController() : TradeQueryTable(luckyQuery()) {}
