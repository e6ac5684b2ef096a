#include "Trade/View/EntrustSellJump.h"

#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTAlerts.h"
#include "UI/TextField.h"

namespace {
constexpr int kJumpHoldTag = 1;
}

const OrderForm::Kind EntrustSellJump::kKind {
    .title = "委托卖出",
    .priceLabel = "卖出价格",
    .quantityLabel = "卖出数量",
    .availableLabel = "可卖数量",
    .confirmTitle = "信息",
    .noPrice = "  卖出价格必须填写。",
    .noQuantity = "  卖出数量必须填写。",
    .orderKind = "1",
    .lookupTag = 5,
    .orderTag = 2,
    .lockAtOnce = false,
    .darkAvailable = false,
};

EntrustSellJump::EntrustSellJump() : OrderForm(kKind) {}

void EntrustSellJump::setCode(const std::string& code)
{
    if (tx1) {
        lockCode(false);
        tx1->setText(code);
    }
    gc1036 = wt::slotText(HOLDTABLECODES, sizeof HOLDTABLECODES);
    m_foreignHolding = false;
    sendLookup(gc1036);
}

// The holdings row's account when it is one of the customer's; a row naming another account
// leaves the account empty (the sale is refused), never another account of the exchange. A row
// naming none gets, as the sell form, the account on the security's exchange.
void EntrustSellJump::chooseAccount(const std::string& exchange)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    m_foreignHolding = false;
    m_accounts.selectrow = 0;
    tx0->setText({});
    if (!engine.CGMX1091.empty() && !engine.CGMX1091.front().empty()) {
        for (size_t i = 0; i < accountCount(); ++i)
            if (engine.GDYD1019[i] == engine.CGMX1091.front())
                selectAccount(i);
        m_foreignHolding = tx0->text().empty();
        return;
    }
    OrderForm::chooseAccount(exchange);
}

void EntrustSellJump::requestAvailable(const std::string&)
{
    requestHolding(kJumpHoldTag);
}

bool EntrustSellJump::responseOwn(int function)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    if (function == trade_fn::kSecurityLookup && engine.SearchHQType == kKind.lookupTag) {
        refused();
        return true;
    }
    if (engine.TYPE11146 != kJumpHoldTag || (function != trade_fn::kHoldings && function != trade_fn::kHoldingsReply))
        return false;
    if (function == trade_fn::kHoldings)
        refused();
    else
        showSellable(nullptr);
    return true;
}

std::string EntrustSellJump::submitRefusal() const
{
    if (m_foreignHolding)
        return kForeignHolding;
    return tx0->text().empty() ? kNoAccount : std::string();
}
