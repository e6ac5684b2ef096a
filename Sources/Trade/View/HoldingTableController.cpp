/*
 * Lists the holdings page by page and turns a tap on a row into the sell screen for that holding.
 * holdingQuery() tells the base table how to request, accept and show the records. onClicked()
 * reads code and account from the tapped record, leaves the account in the engine and passes the
 * code along with the screen change.
 */
#include "Trade/View/HoldingTableController.h"

#include "Trade/View/TradeHelper.h"
#include "Trade/View/TradeQueryEngineList.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <string>

namespace {

// A missing value is passed on as no value, and a result without text becomes an empty cell.
std::string price(const std::string* value)
{
    return TradeHelper::Instance().trimPrice(value ? TradeHelper::Code(*value) : std::nullopt, 3).value_or(std::string());
}

} // namespace

const TradeQuery& HoldingTableController::holdingQuery()
{
    using namespace query_text;
    static const TradeQuery query {
        .caption = "持股明细",
        .reply = trade_fn::kHoldingsReply,
        .columns = { { "股票名称", 1037, raw, true }, { "拥股数量", 1060, raw }, { "可用股数", 1061, raw },
                     { "最新价", 1181, price }, { "成本价", 1062, price }, { "累计浮动盈亏", 1064, price },
                     { "盈亏比率", 1320, price }, { "股票代码", 1036, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::CGMX11146, &TradeDataEngine::CGMXCOUNT>(),
        .request = [](int start) {
            return TradeDataEngine::Instance().request11146("", "", std::to_string(start).c_str(), "10", kRequestType);
        },
        // The sell forms ask for holdings too, under tags 0 and 1.
        .accepts = [] { return TradeDataEngine::Instance().TYPE11146 == kRequestType; },
        .reportsFailure = true,
    };
    return query;
}

HoldingTableController::HoldingTableController() : TradeQueryTable(holdingQuery()) {}

void HoldingTableController::onClicked(WTViewBase*, void*)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Index check and record access both use this copy, so they refer to the same set of rows.
    arraylist = engine.CGMX11146;
    size_t index = 0;
    if (!selectedRecord(index) || index >= arraylist.size())
        return;
    const TradeQueryRecord record(arraylist[index]);
    // The account has a different field number in each record form: 1019 with a dictionary, 1091
    // without. The code is 1036 in both.
    const bool dictionary = query().hasDictionary();
    const std::string* code = dictionary ? record.findLast("1036") : record.get(1036);
    const std::string* account = dictionary ? record.findLast("1019") : record.get(1091);
    // A row without a code has nothing to sell.
    if (!code || code->empty())
        return;
    // Stored before the switch, so it is in place when the sell screen opens. A record without an
    // account leaves an empty text, replacing that of an earlier tap.
    engine.CGMX1091 = { account ? *account : std::string() };
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kHoldTable, *code);
}
