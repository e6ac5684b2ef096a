/*
 * Implements the fund order forms: one class parameterised by a Kind for subscription and
 * purchase, and a separate one for redemption. In both, a complete code starts a chain in which
 * the fund lookup's reply fills the information rows and then triggers a second request, for cash
 * or for the holding. Submitting validates the rows and stores the order's values in members, and
 * sendConfirmed later sends those members, not the fields. All requests go through the shared
 * engine, so each reply is matched by its tag or order kind before a form claims it.
 */
#include "Trade/View/FundEntrust.h"

#include "Foundation/Text.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <cstdio>

namespace {

using ui::KeyboardType;

// Name, net value and status of the last fund-information reply (11917); nothing when a
// dictionary reply holds no record.
std::optional<std::array<std::string, 3>> fundInformation()
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // Without a dictionary the engine has already put the values into fixed members, so there is
    // no record to search.
    if (!engine.hasDictionary(trade_fn::kFundInfoReply))
        return std::array<std::string, 3> { engine.Str1091, engine.Str1094, engine.Str1123 };
    const auto found = wt::matchFirstRecord(trade_fn::kFundInfoReply, engine.JJXX11917,
                                            { { "1091", "基金名称" }, { "1094", "基金净值" }, { "1123", "基金状态" } });
    if (!found)
        return std::nullopt;
    std::array<std::string, 3> shown;
    // A column the record lacks becomes an empty string, so the caller overwrites the old text
    // instead of keeping it.
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = (*found)[i].value_or(std::string());
    return shown;
}

} // namespace

// The two numbers are the lookup tag and the order kind: 1 and 0 here, 2 and 1 for purchase, with
// FundAtone using 0 and 2. Both must differ between the forms, or one would claim another's
// replies.
const FundPurchaseForm::Kind FundEntrustRG::kKind { "基金认购", "购买金额", "认购", 1, 0, "  基金代码和认购金额必须填写。",
                                                    "认购金额：", "开放式基金认购确认信息" };
const FundPurchaseForm::Kind FundEntrustSG::kKind { "基金申购", "申购金额", "申购", 2, 1, "  基金代码和申购金额必须填写。",
                                                    "申购金额：", "开放式基金申购确认信息" };

// Only a reference to the Kind is kept, so it must outlive the form; the static kKind objects do.
FundPurchaseForm::FundPurchaseForm(const Kind& kind)
    : FundForm(kind.title, WTViewControllerMgr::kFundMenu)
    , m_kind(kind)
{
}

void FundPurchaseForm::buildForm()
{
    tx0 = addRow(0, "基金代码", FundForm::kWideField, KeyboardType::Default, true, false);
    tx1 = addRow(1, m_kind.amountCaption, FundForm::kWideField, KeyboardType::NumbersAndPunctuation, true, true);
    tx2 = addRow(2, "可用资金", FundForm::kWideField, KeyboardType::NamePhonePad, false, true);
    tx3 = addRow(3, "基金名称", FundForm::kWideField, KeyboardType::NamePhonePad, false, true);
    tx4 = addRow(4, "前 净 值", FundForm::kWideField, KeyboardType::NamePhonePad, false, true);
    tx5 = addRow(5, "基金状态", FundForm::kWideField, KeyboardType::NamePhonePad, false, true);
    addSubmit(6, m_kind.button);
    setCodeField(tx0);
}

void FundPurchaseForm::codeChanged()
{
    // The cash row goes too, because it is refilled only at the end of the lookup chain. The
    // amount is the customer's own input and stays.
    for (ui::TextField* shown : { tx2, tx3, tx4, tx5 })
        shown->setText({});
}

void FundPurchaseForm::lookUp(const std::string&, const std::string& wire)
{
    TradeDataEngine::Instance().request11916(wire.c_str(), "0", "1", m_kind.tag);
}

void FundPurchaseForm::showInformation()
{
    const std::optional<std::array<std::string, 3>> shown = fundInformation();
    if (!shown)
        return;
    tx3->setText((*shown)[0]);
    tx4->setText((*shown)[1]);
    tx5->setText((*shown)[2]);
    // Cash is requested only after the fund's details have arrived, so a lookup without a record
    // ends here and leaves the cash row empty or unchanged.
    TradeDataEngine::Instance().request11104("", "1", m_kind.tag);
}

bool FundPurchaseForm::reply(int function)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // These values describe the engine's latest request of each type. A reply whose tag belongs to
    // another form falls through to the final branch and returns false.
    const bool lookup = engine.SFundCodeType == m_kind.tag;
    const bool cash = engine.TYPE11104 == m_kind.tag;
    const bool order = engine.FundEntrustType == m_kind.orderKind;
    if (function == trade_fn::kFundInfoReply && lookup)
        showInformation();
    else if (function == trade_fn::kAssetsReply && cash)
        tx2->setText(wt::availableCash());
    else if (function == trade_fn::kFundOrderReply && order)
        accepted(engine.KFJJ1042);
    else if ((function == trade_fn::kFundInfo && lookup) || (function == trade_fn::kAssets && cash)
             || (function == trade_fn::kFundOrder && order))
        refused();
    else
        return false;
    return true;
}

std::optional<FundForm::Confirmation> FundPurchaseForm::confirmation()
{
    if (tx0->text().empty() || tx1->text().empty()) {
        wt::showInfo(m_kind.noInput);
        return std::nullopt;
    }
    if (fnd::characterCount(tx0->text()) != kCodeLength) {
        wt::showInfo(kShortCode);
        return std::nullopt;
    }
    std::string code, amount;
    // The checks stop at the first failure, and each shows its own alert, so the customer sees one
    // message at a time. Conversion goes into locals, so a refused input leaves the previously
    // captured order untouched.
    if (!isAmount(tx1->text(), m_kind.amountCaption) || !fit(tx0->text(), true, code) || !fit(tx1->text(), true, amount))
        return std::nullopt;
    m_code = std::move(code);
    m_amount = std::move(amount);
    return Confirmation { m_kind.confirmTitle, "基金名称：" + tx3->text() + "\n" + m_kind.amountLine + tx1->text() +
                                                   "\n可用资金：" + tx2->text() + "\n   是否交易？\n" };
}

bool FundPurchaseForm::sendConfirmed()
{
    const std::string kind = std::to_string(m_kind.orderKind);
    // The last two arguments are the shares and the large-redemption handling, which only a
    // redemption fills.
    return TradeDataEngine::Instance().request11900(kind.c_str(), m_code.c_str(), m_amount.c_str(), "", "");
}

// --- Redemption

namespace {

constexpr const char* kAtoneChoices[] = { "取消", "延期" };

} // namespace

FundAtone::FundAtone() : FundForm(kTitle, WTViewControllerMgr::kFundMenu) {}

void FundAtone::buildForm()
{
    tx0 = addRow(0, "基金代码", FundForm::kWideField, KeyboardType::Default, true, false);
    tx1 = addRow(1, "赎回份额", FundForm::kWideField, KeyboardType::NumbersAndPunctuation, true, true);
    tx2 = addRow(2, "巨额赎回", 200, KeyboardType::NamePhonePad, false, true);
    addChooser(2);
    tx3 = addRow(3, "可赎份额", FundForm::kWideField, KeyboardType::NamePhonePad, false, true);
    tx4 = addRow(4, "基金名称", FundForm::kWideField, KeyboardType::NamePhonePad, false, true);
    tx5 = addRow(5, "前 净 值", FundForm::kWideField, KeyboardType::NamePhonePad, false, true);
    tx6 = addRow(6, "基金状态", FundForm::kWideField, KeyboardType::NamePhonePad, false, true);
    addSubmit(7, "赎回");
    setCodeField(tx0);
    resetChoice();
}

void FundAtone::resetChoice()
{
    // The picker and the row are reset together, since the submit reads the picker while the
    // customer sees the row.
    m_picker.clear();
    m_picker.mArray.assign(std::begin(kAtoneChoices), std::end(kAtoneChoices));
    tx2->setText(kAtoneChoices[0]);
}

void FundAtone::viewWillAppear(bool animated)
{
    FundForm::viewWillAppear(animated);
    resetChoice();
}

void FundAtone::sheetChosen(int)
{
    if (const std::string* chosen = m_picker.chosen())
        tx2->setText(*chosen);
}

void FundAtone::codeChanged()
{
    for (ui::TextField* shown : { tx3, tx4, tx5, tx6 })
        shown->setText({});
}

void FundAtone::lookUp(const std::string&, const std::string& wire)
{
    TradeDataEngine::Instance().request11916(wire.c_str(), "0", "1", kLookupTag);
}

void FundAtone::showHolding()
{
    // Having no holding gives "0", which is shown; only a dictionary record without the column
    // gives nothing and leaves the row alone.
    if (const std::optional<std::string> shares = wt::availableShares())
        tx3->setText(*shares);
}

bool FundAtone::reply(int function)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const bool lookup = engine.SFundCodeType == kLookupTag;
    const bool order = engine.FundEntrustType == kOrderKind;
    if (function == trade_fn::kFundInfoReply && lookup) {
        const std::optional<std::array<std::string, 3>> shown = fundInformation();
        if (!shown)
            return true;
        tx4->setText((*shown)[0]);
        tx5->setText((*shown)[1]);
        tx6->setText((*shown)[2]);
        std::string code;
        // The code is converted again from the field, this time through fieldText and not fit, so
        // a value that does not fit skips the holding request without an alert.
        if (wt::fieldText(tx0->text(), kFieldBytes, true, code))
            engine.request11906(code.c_str(), "0", "1", kHoldingTag);
    } else if (function == trade_fn::kFundHoldingsReply && engine.TYPE11906 == kHoldingTag) {
        showHolding();
    } else if (function == trade_fn::kFundOrderReply && order) {
        accepted(engine.KFJJ1042);
    } else if ((function == trade_fn::kFundInfo && lookup) || (function == trade_fn::kFundOrder && order)) {
        refused();
    } else {
        return false;
    }
    return true;
}

std::optional<FundForm::Confirmation> FundAtone::confirmation()
{
    if (tx0->text().empty() || tx1->text().empty()) {
        wt::showInfo(kNoInput);
        return std::nullopt;
    }
    if (fnd::characterCount(tx0->text()) != kCodeLength) {
        wt::showInfo(kShortCode);
        return std::nullopt;
    }
    std::string code, shares;
    if (!isAmount(tx1->text(), "赎回份额") || !fit(tx0->text(), true, code) || !fit(tx1->text(), true, shares))
        return std::nullopt;
    // With nothing picked the row is 0, matching the default text of the form: the confirmation
    // then shows 取消 and "0" is sent. Picking 延期 gives row 1 and sends "1".
    const int row = m_picker.chosen() ? m_picker.selectrow : 0;
    m_code = std::move(code);
    m_shares = std::move(shares);
    // The large-redemption handling travels as its row: 0 取消, 1 延期.
    m_largeRedemption = std::to_string(row);
    return Confirmation { "开放式基金赎回确认信息", "基金名称：" + tx4->text() + "\n赎回份额：" + tx1->text() +
                                                     "\n巨额赎回：" + kAtoneChoices[row] + "\n可赎份额：" + tx3->text() +
                                                     "\n   是否交易？\n" };
}

bool FundAtone::sendConfirmed()
{
    const std::string kind = std::to_string(kOrderKind);
    // The amount stays empty because a redemption is given in shares.
    return TradeDataEngine::Instance().request11900(kind.c_str(), m_code.c_str(), "", m_shares.c_str(),
                                                    m_largeRedemption.c_str());
}
