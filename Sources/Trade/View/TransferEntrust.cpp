/*
 * An order form for six kinds of share transfer, numbered 1 to 6 by listType and sent under the
 * codes "64" to "69". On each appearance resetOnAppearance copies listType to intvalue, takes the
 * matching entries of kLayouts and kKinds and builds the rows that kind needs; viewWillDisappear
 * removes them again. The quantity available comes from a server calculation for buys and from the
 * holdings for sells, and responseOwn picks up both answers by their tags. An order then passes
 * submitRefusal, captureMore and sendOrder, and orderReply handles its result.
 */
#include "Trade/View/TransferEntrust.h"

#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/ScrollView.h"
#include "UI/TextField.h"

#include <algorithm>
#include <tuple>

namespace {

// Size limit for the seat and the agreement number, tested in captureMore.
constexpr size_t kTransferField = 20;
const gfx::Color kFundsGreen { 0.051, 1.0, 0, 1.0 };

constexpr OrderForm::Kind kindOf(const char* title, const char* code, bool buy)
{
    return {
        .title = title,
        .priceLabel = buy ? "买入价格" : "卖出价格",
        .quantityLabel = buy ? "买入数量" : "卖出数量",
        .availableLabel = buy ? "可买数量" : "可卖数量",
        .confirmTitle = "信息",
        .noPrice = buy ? "  买入价格必须填写。" : "  卖出价格必须填写。",
        .noQuantity = buy ? "  买入数量必须填写。" : "  卖出数量必须填写。",
        .orderKind = code,
        .lookupTag = TransferEntrust::kLookupTag,
        // 12072 carries no request type tag.
        .orderTag = -1,
        .lockAtOnce = false,
        .darkAvailable = false,
        .accountLabel = "股东代码",
        .codeLabel = "证券代码",
        .availableAbove = true,
    };
}



} // namespace

// After the code and the buy flag come the y positions of the funds, seat, agreement number and
// submit rows, then the content height. -1 means no such row, and a height of 0 leaves the scroll
// size alone. Submit sits 45 below the last row: for "68" the rows are at 360, 405 and 450, submit
// at 495. Entries must stay in the order of kKinds, as one index serves both.
const std::array<TransferEntrust::Layout, 6> TransferEntrust::kLayouts { {
    { "64", true, 360, -1, -1, 405, 460 },
    { "65", false, -1, -1, -1, 360, 0 },
    { "66", true, 360, -1, -1, 405, 460 },
    { "67", false, -1, -1, -1, 360, 0 },
    { "68", true, 360, 405, 450, 495, 740 },
    { "69", false, -1, 360, 405, 450, 740 },
} };

const std::array<OrderForm::Kind, 6> TransferEntrust::kKinds { {
    kindOf("意向买入", "64", true),
    kindOf("意向卖出", "65", false),
    kindOf("定价买入", "66", true),
    kindOf("定价卖出", "67", false),
    kindOf("成交确认买入", "68", true),
    kindOf("成交确认卖出", "69", false),
} };

// Stands in before the first appearance and for a list type outside 1 to 6; its order code is
// empty and its labels are the selling ones.
const OrderForm::Kind TransferEntrust::kNoKindShown = kindOf("股份报价转让", "", false);

TransferEntrust::TransferEntrust() : OrderForm(kNoKindShown) {}

const TransferEntrust::Layout* TransferEntrust::layout() const
{
    // The range is tested while the number is still signed; -1 or 0 gives null, and 5 gives index
    // 4, the "68" entry.
    return intvalue >= 1 && intvalue <= 6 ? &kLayouts[size_t(intvalue - 1)] : nullptr;
}

void TransferEntrust::resetOnAppearance()
{
    if (!gpcode.empty()) {
        // A quote's code: cut to the six characters of a code and looked up only when it is one.
        str1036 = wt::firstCharacters(gpcode, 6);
        tx1->setText(str1036);
        if (wt::isDigits(str1036))
            sendLookup(str1036);
    }
    // Must come before layout(), which reads intvalue and not listType.
    intvalue = listType;
    const Layout* shown = layout();
    // An unknown kind never borrows the previous one: it cannot be ordered.
    setKind(shown ? kKinds[size_t(intvalue - 1)] : kNoKindShown);
    // Without this, a second appearance with no disappearance between would stack new rows on the
    // old ones.
    removeKindRows();
    // Each kind is a new form: shown from its top.
    findView->setContentOffset({ 0, 0 });
    if (shown) {
        buildKindRows(*shown);
        m_confirm->setHidden(false);
        m_confirm->setFrame({ 0, shown->submit, ui::Screen::kWidth, kRowStep });
        if (shown->contentHeight > 0)
            findView->setContentSize({ ui::Screen::kWidth, shown->contentHeight });
    } else {
        m_confirm->setHidden(true);
    }
    // tx9 and tx10 exist only for the two deal confirmations, so a seat or agreement number handed
    // over with another kind is not shown.
    if (tx9 && !seatCode.empty())
        tx9->setText(seatCode);
    if (tx10 && !promiseCode.empty())
        tx10->setText(promiseCode);
    OrderForm::resetOnAppearance();
    if (!shown)
        wt::showInfo(kNoKind);
}

void TransferEntrust::buildKindRows(const Layout& shown)
{
    const double wide = ui::Screen::kWidth - wt::kFormLabelWidth;
    auto add = [&](double y, const char* title) {
        // The division is cut to a whole row number, so a y in kLayouts that is no multiple of
        // wt::kFormRowStep would place its row too high. Label and field both go into arrayview,
        // which removeKindRows empties.
        const wt::FormRow row = wt::addFormRow(*findView, int(y / wt::kFormRowStep), title, wide, inputFilter());
        arrayview.push_back(row.label);
        arrayview.push_back(row.field);
        return row.field;
    };
    if (shown.funds >= 0) {
        tx8 = add(shown.funds, "可用资金");
        tx8->setTextColor(kFundsGreen);
        tx8->setAlpha(0.6);
        tx8->setEnabled(false);
    }
    // The seat and agreement rows share their settings; a negative y leaves the member pointer
    // null, which other methods read as "no such row".
    for (auto [y, title, field] : { std::tuple { shown.seat, "对方席位", &tx9 }, std::tuple { shown.promise, "约定序号", &tx10 } }) {
        if (y < 0)
            continue;
        *field = add(y, title);
        (*field)->setKeyboardType(ui::KeyboardType::NamePhonePad);
        (*field)->setClearsOnBeginEditing(true);
    }
}

void TransferEntrust::removeKindRows()
{
    for (ui::View* row : arrayview)
        row->removeFromSuperview();
    arrayview.clear();
    // Must be nulled along with the views: submitRefusal and captureMore take a non-null tx9 or
    // tx10 as a field they can read.
    tx8 = tx9 = tx10 = nullptr;
}

void TransferEntrust::viewWillDisappear(bool animated)
{
    OrderForm::viewWillDisappear(animated);
    removeKindRows();
}

void TransferEntrust::viewDidDisappear(bool animated)
{
    OrderForm::viewDidDisappear(animated);
    str1036.clear();
}

// Sells, and a form without a kind, read the holding. Buys ask how much the account can buy at
// this price, and send nothing when a field does not fit.
void TransferEntrust::requestAvailable(const std::string& price)
{
    const Layout* shown = layout();
    if (!shown || !shown->buy) {
        requestHolding(kHoldingTag);
        return;
    }
    std::string exchange, account, category, code, wirePrice;
    // Named copies, because fitFields is given their addresses.
    const std::string shownAccount = tx0->text(), shownCode = tx1->text();
    if (!fitFields({ { &gc1021, &exchange }, { &shownAccount, &account }, { &m1003, &category }, { &shownCode, &code },
                     { &price, &wirePrice } }))
        return;
    TradeDataEngine::Instance().request11110(shown->code, exchange.c_str(), account.c_str(), category.c_str(),
                                             code.c_str(), wirePrice.c_str(), "0", "0", kBuyableTag);
}

bool TransferEntrust::responseOwn(int function)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    if ((function == trade_fn::kMaxQuantityReply || function == trade_fn::kMaxQuantity)
        && engine.TYPE11110 == kBuyableTag) {
        // A failed calculation shows 0 and raises no alert from here, unlike a failed holdings
        // read, which goes to refused().
        tx5->setText(function == trade_fn::kMaxQuantityReply ? engine.Str1061 : std::string("0"));
        return true;
    }
    if ((function != trade_fn::kHoldingsReply && function != trade_fn::kHoldings) || engine.TYPE11146 != kHoldingTag)
        return false;
    if (function == trade_fn::kHoldings) {
        refused();
        return true;
    }
    std::optional<std::string> account;
    showSellable(&account);
    // When showSellable names an account, the form switches to it.
    if (account)
        selectHeldAccount(*account);
    return true;
}

// Returns the text of the first check that fails, or an empty string when the order may go on. The
// seat and agreement number are checked only where their rows exist.
std::string TransferEntrust::submitRefusal() const
{
    if (!layout())
        return kNoKind;
    if (tx0->text().empty())
        return kNoAccount;
    if (!wt::isDigits(tx1->text()))
        return kBadCode;
    if (tx9 && !wt::isAlphanumeric(tx9->text()))
        return kBadSeat;
    if (tx10 && !wt::isAlphanumeric(tx10->text()))
        return kBadPromise;
    return {};
}

bool TransferEntrust::captureMore(Order& order)
{
    // Kept in the order, so sendOrder uses the kind captured here and not the one the form shows
    // by then.
    order.kindCode = kind().orderKind;
    // Only a deal confirmation names the counterparty.
    if (tx9 && tx10) {
        order.seat = tx9->text();
        order.promise = tx10->text();
    }
    std::string seat, promise;
    // Called for the verdict alone: the converted copies are dropped, and sendOrder passes the
    // order's own strings.
    if (!wt::fieldText(order.seat, kTransferField, false, seat) || !wt::fieldText(order.promise, kTransferField, false, promise)) {
        wt::showInfo(wt::kTooLong);
        return false;
    }
    return true;
}

// Reads the captured order, never the form's fields; false means that a value did not fit and
// nothing was sent.
bool TransferEntrust::sendOrder(const Order& o)
{
    std::string account, code, price, quantity;
    if (!fitFields({ { &o.account, &account }, { &o.code, &code }, { &o.price, &price }, { &o.quantity, &quantity } }))
        return false;
    TradeDataEngine::Instance().request12072(o.kindCode.c_str(), o.exchange.c_str(), account.c_str(), code.c_str(),
                                             price.c_str(), quantity.c_str(), o.seat.c_str(), o.promise.c_str());
    return true;
}

// True marks the reply as dealt with, whether the order was accepted or refused; false leaves
// other functions to the caller.
bool TransferEntrust::orderReply(int function)
{
    if (function == trade_fn::kShareTransferOrderReply) {
        accepted(TradeDataEngine::Instance().GFZRWT1042);
        return true;
    }
    if (function == trade_fn::kShareTransferOrder) {
        refused();
        return true;
    }
    return false;
}
