/*
 * Describes the fund deals list as data for the generic fund table, and ties its page request to
 * the date form whose id is kForm.
 */
#include "Trade/View/FundBargainTableController.h"

#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& FundBargainTableController::bargainQuery()
{
    using namespace query_text;
    static const TradeQuery query = member({
        .caption = "历史成交",
        .reply = trade_fn::kFundDealsReply,
        .columns = { { "基金名称", 1091, raw, true }, { "申请日期", 1045, raw }, { "成交份额", 1112, raw },
                     { "委托类别", 1027, raw }, { "预约日期", 1287, raw }, { "基金代码", 1090, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::JJCJ11912, &TradeDataEngine::JJLSCOUNT>(),
        .request = [](int start) {
            // The dates are read again for every page, so the form has to keep them while the user
            // turns pages. If the form is gone, both go out as empty strings.
            const DateRangeForm::Range range = DateRangeForm::rangeOf(kForm);
            return TradeDataEngine::Instance().request11912(range.begin.c_str(), range.end.c_str(),
                                                            std::to_string(start).c_str(), "10");
        },
        // 11912 carries no request type tag: only this screen asks for deals.
        .accepts = nullptr,
        .forwardOnDownSwipe = true,
    });
    return query;
}

// The query is a function-local static, so it is complete before the base constructor receives it.
FundBargainTableController::FundBargainTableController() : FundQueryTable(bargainQuery()) {}
