/*
 * Supplies the selling side of the shared order form. The sellable quantity comes from a holdings
 * query, which ignores the price, and the reply may also switch the selected account.
 */
#include "Trade/View/EntrustSell.h"

#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/TextField.h"

namespace {
constexpr int kSellHoldTag = 0;
}

const OrderForm::Kind EntrustSell::kKind {
    .title = "委托卖出",
    .priceLabel = "卖出价格",
    .quantityLabel = "卖出数量",
    .availableLabel = "可卖数量",
    .confirmTitle = "卖出确认信息",
    .noPrice = "  卖出价格必须填写。",
    .noQuantity = "  卖出数量必须填写。",
    .orderKind = "1",
    .lookupTag = 4,
    .orderTag = 1,
    .lockAtOnce = false,
    .darkAvailable = false,
};

EntrustSell::EntrustSell() : OrderForm(kKind) {}

void EntrustSell::setCode(const std::string& code)
{
    bcodesend = true;
    if (tx1)
        tx1->setText(code);
    gc1036 = code;
    sendLookup(code);
}

void EntrustSell::requestAvailable(const std::string&)
{
    requestHolding(kSellHoldTag);
}

bool EntrustSell::responseOwn(int function)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Holdings replies carry the tag of their request; those asked for under another tag are left
    // alone.
    if (engine.TYPE11146 != kSellHoldTag)
        return false;
    // The request's own code arriving here means the query failed.
    if (function == trade_fn::kHoldings) {
        refused();
        return true;
    }
    if (function != trade_fn::kHoldingsReply)
        return false;
    std::optional<std::string> account;
    showSellable(&account);
    // Without an account in the reply, the current selection stays.
    if (account)
        selectHeldAccount(*account);
    return true;
}
