/*
 * Drives three exchange fund forms, two that spend cash and one that redeems shares, from one
 * class and a Kind record each. A typed code is looked up; the answer sets exchange, category,
 * name and account, and then the cash or the holding is requested. m_quotedCode and
 * m_quotedSession mark what the last usable answer was for, and confirmation() refuses an order
 * when either no longer matches. The agreed values wait in m_confirmed for sendConfirmed().
 */
#include "Trade/View/IFundEntrust.h"

#include "Foundation/Text.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <algorithm>

namespace {

using ui::KeyboardType;

} // namespace

// The quoted digit is the order kind sent as the first argument of 12018. The plain numbers are
// tags sent with requests, by which reply() tells this form's answers from others of the same
// function.
const ListedFundForm::Kind IFundEntrustRG::kKind { "场内认购", "认购金额", "认购", 2, 3, "2", 0,
                                                   "  基金代码和认购金额必须填写。", "认购金额：", "场内基金认购确认信息",
                                                   false };
const ListedFundForm::Kind IFundEntrustSG::kKind { "场内申购", "申购金额", "申购", 1, 4, "0", 1,
                                                   "  基金代码和申购金额必须填写。", "申购金额：", "场内基金申购确认信息",
                                                   false };
// The final true marks the redeeming kind: the fourth row then shows a holding asked for with
// 11146 instead of cash from 11104.
const ListedFundForm::Kind IFundAtone::kKind { "场内赎回", "赎回份额", "赎回", 0, 3, "1", 2,
                                               "  基金代码和赎回金额必须填写。", "赎回份额：", "场内基金赎回确认信息",
                                               true };

ListedFundForm::ListedFundForm(const Kind& kind)
    : FundForm(kind.title, WTViewControllerMgr::kIFundMenu)
    , m_kind(kind)
{
}

void ListedFundForm::buildForm()
{
    tx0 = addRow(0, "股东账号", 200, KeyboardType::NamePhonePad, false, true);
    addChooser(0);
    tx1 = addRow(1, "基金代码", FundForm::kWideField, KeyboardType::NumberPad, true, true);
    tx2 = addRow(2, m_kind.quantityCaption, FundForm::kWideField, KeyboardType::NumbersAndPunctuation, true, true);
    tx3 = addRow(3, m_kind.redeem ? "可赎份额" : "可用资金", FundForm::kWideField, KeyboardType::NamePhonePad, false, true);
    tx4 = addRow(4, "基金名称", FundForm::kWideField, KeyboardType::NamePhonePad, false, true);
    addSubmit(5, m_kind.button);
    setCodeField(tx1);
}

void ListedFundForm::viewWillAppear(bool animated)
{
    FundForm::viewWillAppear(animated);
    m_picker.clear();
    const std::vector<std::string>& accounts = TradeDataEngine::Instance().GDYD1019;
    // Without accounts the picker stays empty and tx0 is not set here. Otherwise the first account
    // is shown until a lookup or a pick changes it.
    if (accounts.empty())
        return;
    tx0->setText(accounts.front());
    m_picker.mArray = accounts;
}

// Drops what was learned about the previous code. With m_quotedCode empty, a filled-in form is
// refused until a new lookup has been answered.
void ListedFundForm::codeChanged()
{
    tx3->setText({});
    tx4->setText({});
    gc1021.clear();
    market.clear();
    m_quotedCode.clear();
    m_lookupCode.clear();
}

void ListedFundForm::lookUp(const std::string& code, const std::string& wire)
{
    // This has to come before m_lookupCode is set, because it clears that too; the other way round
    // lookupAnswered() would discard the answer.
    codeChanged();
    m_lookupCode = code;
    TradeDataEngine::Instance().request11102("0", wire.c_str(), m_kind.lookupTag);
}

bool ListedFundForm::reply(int function)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // Cash and holdings arrive under different functions with separate tags, so the tag compared
    // depends on the kind.
    const bool amount = m_kind.redeem ? engine.TYPE11146 == m_kind.amountTag : engine.TYPE11104 == m_kind.amountTag;
    const bool order = engine.TYPE12018 == m_kind.orderTag;
    if (function == trade_fn::kSecurityLookupReply && engine.SearchHQType == m_kind.lookupTag)
        lookupAnswered();
    else if (function == (m_kind.redeem ? trade_fn::kHoldingsReply : trade_fn::kAssetsReply) && amount)
        m_kind.redeem ? showHolding() : tx3->setText(wt::availableCash());
    else if (function == trade_fn::kExchangeFundOrderReply && order)
        accepted(engine.CNJJ1042);
    else if ((function == trade_fn::kAssets && amount && !m_kind.redeem)
             || (function == trade_fn::kExchangeFundOrder && order))
        refused();
    else
        return false;
    return true;
}

void ListedFundForm::lookupAnswered()
{
    // An answer for a code the customer has since changed fills nothing.
    if (m_lookupCode.empty() || m_lookupCode != tx1->text())
        return;
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    const std::string exchange = wt::lookupSlot(0);
    // Leaving here keeps m_quotedCode empty, so the order stays refused as not looked up.
    if (engine.GDYD1019.empty() || engine.GDYD1021.empty() || exchange.empty())
        return;
    // The two lists are read side by side, account and exchange; the shorter one sets the bound.
    const size_t accounts = std::min(engine.GDYD1019.size(), engine.GDYD1021.size());
    std::string holder;
    for (size_t i = 0; i < accounts; ++i) {
        // Every match is applied: the last one wins. The wheel stays where the customer left it.
        if (engine.GDYD1021[i] == exchange) {
            // For exchanges "1", "2", "1" and a fund on "1", rows 0 and 2 match and the account of
            // row 2 remains. Without a match tx0 keeps its text and holder stays empty.
            m_picker.selectrow = int(i);
            tx0->setText(engine.GDYD1019[i]);
            holder = engine.GDYD1019[i];
        }
    }
    const std::string category = wt::lookupSlot(1);
    gc1021 = exchange;
    market = category.empty() ? "0" : category;
    // Code and session are recorded together; a session begun later makes this answer too old for
    // an order.
    m_quotedCode = m_lookupCode;
    m_quotedSession = tradeSessionSerial();
    tx4->setText(wt::lookupSlot(4));
    requestAmount(holder);
}

// The cash, or the holding of the fund in that account (every account when empty).
void ListedFundForm::requestAmount(const std::string& holder)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    if (!m_kind.redeem) {
        engine.request11104("", "1", m_kind.amountTag);
        return;
    }
    // Both texts must fit their fields, or no request is sent and the quantity stays as it is.
    std::string account, code;
    if (wt::fieldText(holder, kFieldBytes, false, account) && wt::fieldText(tx1->text(), kFieldBytes, true, code))
        engine.request11146(account.c_str(), code.c_str(), "0", "1", m_kind.amountTag);
}

void ListedFundForm::showHolding()
{
    if (std::optional<std::string> quantity = wt::sellableQuantity(nullptr))
        tx3->setText(*quantity);
}

void ListedFundForm::sheetChosen(int)
{
    // Picking the account already shown changes nothing and sends no request.
    const std::string* chosen = m_picker.chosen();
    if (!chosen || *chosen == tx0->text())
        return;
    tx0->setText(*chosen);
    // The redeemable quantity belongs to the account: asked for again, empty until it answers.
    if (m_kind.redeem && !m_quotedCode.empty() && m_quotedCode == tx1->text()) {
        tx3->setText({});
        requestAmount(*chosen);
    }
}

std::optional<FundForm::Confirmation> ListedFundForm::confirmation()
{
    const std::string& code = tx1->text();
    // The first reason that applies is the one told: missing input, then a wrong code length, then
    // a code or session without a valid lookup.
    const char* refusal = code.empty() || tx2->text().empty()            ? m_kind.noInput
                          : fnd::characterCount(code) != kCodeLength            ? kShortCode
                          : m_quotedCode != code                           ? kNotLookedUp
                          : m_quotedSession != tradeSessionSerial()        ? kNotLookedUp
                                                                           : nullptr;
    if (refusal) {
        wt::showInfo(refusal);
        return std::nullopt;
    }
    Order o;
    // The chain stops at the first value that fails. The order is built locally and moved into
    // m_confirmed at the end, so a failed attempt leaves no half-filled order there.
    if (!isAmount(tx2->text(), m_kind.quantityCaption) || !fit(tx0->text(), true, o.account) || !fit(code, true, o.code) || !fit(tx2->text(), true, o.quantity) ||
        !fit(gc1021, false, o.exchange) || !fit(market, false, o.category))
        return std::nullopt;
    m_confirmed = std::move(o);
    return Confirmation { m_kind.confirmTitle, "基金名称：" + tx4->text() + "\n" + m_kind.quantityLine + tx2->text() + "\n" +
                                                   (m_kind.redeem ? "可赎份额：" : "可用资金：") + tx3->text() +
                                                   "\n   是否交易？\n" };
}

bool ListedFundForm::sendConfirmed()
{
    // Exchange and category come from the lookup, account, code and quantity from the fields, as
    // they were when the confirmation was made.
    const Order& o = m_confirmed;
    return TradeDataEngine::Instance().request12018(m_kind.orderKind, o.exchange.c_str(), o.account.c_str(),
                                                    o.category.c_str(), o.code.c_str(), "", o.quantity.c_str(),
                                                    m_kind.orderTag);
}
