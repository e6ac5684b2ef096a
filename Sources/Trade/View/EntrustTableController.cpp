/*
 * Describes today's orders as data for the generic query table: columns, record source, page
 * request and the lines of the detail view. TradeQueryTable does the work from this description.
 */
#include "Trade/View/EntrustTableController.h"

#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& EntrustTableController::entrustQuery()
{
    using namespace query_text;
    // Built once, on the first call, and alive until the program ends, so the reference returned
    // stays valid. The detail lines repeat the column titles, so a renamed column needs the same
    // change there.
    static const TradeQuery query {
        .caption = "当日委托",
        .reply = trade_fn::kTodayOrdersReply,
        .columns = { { "股票名称", 1037, raw, true }, { "委托状态", 1043, raw }, { "委托数量", 1040, raw },
                     { "委托价格", 1041, raw }, { "买卖类别", 1026, entrustType }, { "申报时间", 1039, raw },
                     { "成交数量", 1047, raw }, { "成交价格", 1048, raw }, { "股票代码", 1036, raw }, { "合同号", 1042, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::DRWT11134, &TradeDataEngine::DRWTCOUNT>(),
        .request = [](int start) {
            // start is the first row wanted, sent as text with a page length of 10.
            return TradeDataEngine::Instance().request11134(std::to_string(start).c_str(), "10", "", "");
        },
        .accepts = nullptr,
        .detail = { { "合同号：", 1042, "合同号", raw }, { "股票名称：", 1037, "股票名称", raw },
                    { "委托状态：", 1043, "委托状态", raw }, { "委托数量：", 1040, "委托数量", raw },
                    { "委托价格：", 1041, "委托价格", raw }, { "买卖类别：", 1026, "买卖类别", entrustType },
                    { "申报时间：", 1039, "申报时间", raw }, { "成交数量：", 1047, "成交数量", raw },
                    { "成交价格：", 1048, "成交价格", raw }, { "股票代码：", 1036, "股票代码", raw } },
        .detailByTag = true,
        .reportsFailure = true,
    };
    return query;
}

EntrustTableController::EntrustTableController() : TradeQueryTable(entrustQuery()) {}
