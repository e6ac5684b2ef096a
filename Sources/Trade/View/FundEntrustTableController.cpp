/*
 * Describes the fund order list as one TradeQuery and hands it to FundQueryTable, which gets its
 * columns, request, reply filter and detail rows from there. The columns come from the
 * cancellation list, with 1283 passed in.
 */
#include "Trade/View/FundEntrustTableController.h"

#include "Trade/View/DateRangeForm.h"
#include "Trade/View/FundCancelTableController.h"
#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& FundEntrustTableController::entrustQuery()
{
    using namespace query_text;
    // Built on the first call and shared by every later one, so the lambdas must read current
    // state from the engine and the form and capture nothing.
    static const TradeQuery query = member({
        .caption = "委托查询",
        .reply = trade_fn::kFundOrdersReply,
        .columns = FundCancelTableController::orderColumns(1283),
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::JJDR11908, &TradeDataEngine::COUNT11909>(),
        .request = [](int start) {
            // The dates are read at each request, so a page asked for later uses the range the
            // form holds then.
            const DateRangeForm::Range range = DateRangeForm::rangeOf(kForm);
            return TradeDataEngine::Instance().request11908(range.begin.c_str(), range.end.c_str(),
                                                            std::to_string(start).c_str(), "10", kRequestType);
        },
        // The cancellation list of screen 29 reads the same function under tag 0.
        .accepts = [] { return TradeDataEngine::Instance().TYPE11908 == kRequestType; },
        .detail = { { "合同号：", 1042, "合同号", raw }, { "基金名称：", 1091, "基金名称", raw },
                    { "委托状态：", 1043, "委托状态", raw }, { "委托份额：", 1111, "委托份额", raw },
                    { "委托金额：", 1093, "委托金额", raw }, { "委托类别：", 1283, "委托类别", raw },
                    { "基金代码：", 1090, "基金代码", raw }, { "申报时间：", 1038, "申报时间", raw } },
        .detailByTag = true,
    });
    return query;
}

FundEntrustTableController::FundEntrustTableController() : FundQueryTable(entrustQuery()) {}
