/*
 * Describes the funds query as a single page with one row per currency. The list and the detail
 * treat the same tags differently: the list formats amounts and names currencies through
 * currencyCell, while the detail uses raw amounts and currencyName.
 */
#include "Trade/View/CapitalTableController.h"

#include "Trade/View/TradeQueryEngineList.h"

std::string CapitalTableController::currencyCell(const std::string* code)
{
    if (!code)
        return {};
    if (*code == "0")
        return "人民币";
    if (*code == "1")
        return "美元";
    if (*code == "2")
        return "港币";
    // A code such as "3" ends here, as an empty cell rather than the bare code.
    return {};
}

const TradeQuery& CapitalTableController::capitalQuery()
{
    using namespace query_text;
    using Funds = EngineList<&TradeDataEngine::ZCCX11104>;
    // The start position is ignored because there is just one page. The request passes 0 as its
    // last argument, and accepts takes a reply only while TYPE11104 is 0, which keeps the fund
    // forms' replies out of this table.
    static const TradeQuery query {
        .caption = "资产查询",
        .reply = trade_fn::kAssetsReply,
        .columns = { { "币种名称", 1028, currencyCell, true }, { "资金余额", 1077, amount }, { "可用资金", 1078, amount },
                     { "股票市值", 1065, amount }, { "资产总值", 1087, amount } },
        .dictionaryOthers = amount,
        .source = { Funds::count, Funds::record, [] { return int(Funds::count()); }, nullptr },
        .request = [](int) { return TradeDataEngine::Instance().request11104("", "1", 0); },
        // The fund forms ask for the funds too, under tags 1 to 4.
        .accepts = [] { return TradeDataEngine::Instance().TYPE11104 == 0; },
        .paging = TradeQuery::Paging::SinglePage,
        .empty = TradeQuery::EmptyText::ShownOnce,
        // The detail shows the amounts as received.
        .detail = { { "币种名称：", 1028, "币种", currencyName }, { "资金余额：", 1077, "资金余额", raw },
                    { "可用资金：", 1078, "可用资金", raw }, { "股票市值：", 1065, "股票市值", raw },
                    { "资产总值：", 1087, "资产总值", raw } },
        .detailByTag = true,
    };
    return query;
}

CapitalTableController::CapitalTableController() : TradeQueryTable(capitalQuery()) {}
