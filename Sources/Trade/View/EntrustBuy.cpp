/*
 * Supplies the buying side of the shared order form: its texts and tags, the code preset by
 * another screen, and the query for the quantity that can be bought. The reply goes straight into
 * tx5.
 */
#include "Trade/View/EntrustBuy.h"

#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/TextField.h"

// The tags tell this form's replies from those of the selling forms: lookup 3 and order 0 here, 4
// and 1 in EntrustSell.
const OrderForm::Kind EntrustBuy::kKind {
    .title = "委托买入",
    .priceLabel = "买入价格",
    .quantityLabel = "买入数量",
    .availableLabel = "可买数量",
    .confirmTitle = "买入确认信息",
    .noPrice = "  买入价格必须填写。",
    .noQuantity = "  买入数量必须填写。",
    .orderKind = "0",
    .lookupTag = 3,
    .orderTag = 0,
    .lockAtOnce = true,
    .darkAvailable = true,
};

EntrustBuy::EntrustBuy() : OrderForm(kKind) {}

void EntrustBuy::setCode(const std::string& code)
{
    bcodesend = true;
    // The field may not exist yet; the code is kept in str1036 and gc1036 either way, and the
    // lookup still goes out.
    if (tx1) {
        lockCode(true);
        tx1->setText(code);
    }
    str1036 = code;
    gc1036 = code;
    sendLookup(code);
}

void EntrustBuy::requestAvailable(const std::string& price)
{
    std::string exchange, account, category, code, wirePrice;
    const std::string shownAccount = tx0->text(), shownCode = tx1->text();
    // If one value does not fit, nothing is sent.
    if (!fitFields({ { &gc1021, &exchange }, { &shownAccount, &account }, { &m1003, &category }, { &shownCode, &code },
                     { &price, &wirePrice } }))
        return;
    TradeDataEngine::Instance().request11110(exchange.c_str(), account.c_str(), category.c_str(), code.c_str(),
                                             wirePrice.c_str(), "0", "0", 0);
}

bool EntrustBuy::responseOwn(int function)
{
    // Every 11111 shows, whoever asked: the quantity belongs to the shown account and price only
    // when this form asked, but the form never told them apart.
    if (function != trade_fn::kMaxQuantityReply)
        return false;
    tx5->setText(TradeDataEngine::Instance().Str1061);
    return true;
}
