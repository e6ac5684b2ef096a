/*
 * Runs the fund conversion form as a chain of requests and replies. The out code asks for its
 * fund, and that reply fills company and name and then asks for the convertible shares; the in
 * code asks for its fund's name alone. Replies are read from the shared TradeDataEngine, where the
 * type tag tells which request they answer. confirmation() checks the entries and sends the
 * conversion itself, and reply() later reports success or refusal.
 */
#include "Trade/View/FundTransfer.h"

#include "Foundation/Text.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <utility>

using ui::KeyboardType;

namespace {

// Company and name of the last fund-information reply (11917); nothing when a dictionary reply
// holds no record.
std::optional<std::pair<std::string, std::string>> fundOfReply()
{
    // The pair is company first, name second. Without a dictionary the engine's plain strings are
    // used as they stand; with one, a field missing from the record becomes an empty text.
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    if (!engine.hasDictionary(trade_fn::kFundInfoReply))
        return std::pair { engine.Str1089, engine.Str1091 };
    const auto found = wt::matchFirstRecord(trade_fn::kFundInfoReply, engine.JJXX11917,
                                            { { "1089", "基金公司" }, { "1091", "基金名称" } });
    if (!found)
        return std::nullopt;
    return std::pair { (*found)[0].value_or(std::string()), (*found)[1].value_or(std::string()) };
}

} // namespace

FundTransfer::FundTransfer() : FundForm(kTitle, WTViewControllerMgr::kFundMenu) {}

ui::TextField* FundTransfer::row(int n, const char* caption, bool editable, bool clearsOnBeginEditing)
{
    ui::TextField* field = addRow(n, caption, 240, editable ? KeyboardType::Default : KeyboardType::NumberPad, editable,
                                  clearsOnBeginEditing);
    if (!editable)
        field->setAlpha(kDisabledAlpha);
    return field;
}

void FundTransfer::buildForm()
{
    tx0 = row(0, "转出代码", true, true);
    tx1 = row(1, "基金公司", false, false);
    tx2 = row(2, "转出基金", false, false);
    tx3 = row(3, "转入代码", true, true);
    tx4 = row(4, "转入基金", false, true);
    tx5 = row(5, "可转份额", false, true);
    tx6 = row(6, "转换份额", true, true);
    addSubmit(7, "修改");
    // These follow the rows, since both fields must exist before they are named as the code
    // fields.
    setCodeField(tx0);
    setSecondCodeField(tx3);
}

// A code cut short clears only what its own lookup filled; the convertible shares stay.
void FundTransfer::codeChanged()
{
    tx1->setText({});
    tx2->setText({});
}

void FundTransfer::secondCodeChanged()
{
    tx4->setText({});
}

void FundTransfer::lookUp(const std::string& code, const std::string&)
{
    lookUpFund(code, kOutTag);
}

void FundTransfer::lookUpSecond(const std::string& code, const std::string&)
{
    lookUpFund(code, kInTag);
}

void FundTransfer::lookUpFund(const std::string& code, int tag)
{
    std::string utf8;
    // A code that does not fit sends nothing and leaves str1090 as it was.
    if (!fit(code, false, utf8))
        return;
    str1090 = code;
    TradeDataEngine::Instance().request11916(utf8.c_str(), "0", "1", tag);
}

void FundTransfer::showOutFund()
{
    const auto fund = fundOfReply();
    if (!fund)
        return;
    tx1->setText(fund->first);
    tx2->setText(fund->second);
    std::string code;
    // The code is read afresh from the field, so the shares are asked for whatever it holds when
    // the name reply arrives. Text that does not fit skips the request, and tx5 keeps its old
    // value.
    if (wt::fieldText(tx0->text(), kFieldBytes, false, code))
        TradeDataEngine::Instance().request11906(code.c_str(), "0", "1", kSharesTag);
}

void FundTransfer::showInFund()
{
    if (const auto fund = fundOfReply())
        tx4->setText(fund->second);
}

bool FundTransfer::reply(int function)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // One reply number serves both codes, so the tag picks the fields: 5 fills company and out
    // fund, 6 the in fund. An 11917 reply under another tag matches no branch and returns false.
    if (function == trade_fn::kFundInfoReply && engine.SFundCodeType == kOutTag) {
        showOutFund();
    } else if (function == trade_fn::kFundInfoReply && engine.SFundCodeType == kInTag) {
        showInFund();
    } else if (function == trade_fn::kFundHoldingsReply && engine.TYPE11906 == kSharesTag) {
        // Without a value tx5 keeps what it shows, yet the reply still counts as handled.
        if (const std::optional<std::string> shares = wt::availableShares())
            tx5->setText(*shares);
    } else if (function == trade_fn::kFundConversionReply) {
        succeeded(engine.JJZH1208);
    } else if (function == trade_fn::kFundConversion) {
        refused();
    } else {
        return false;
    }
    return true;
}

std::optional<FundForm::Confirmation> FundTransfer::confirmation()
{
    for (ui::TextField* shown : { tx0, tx1, tx2, tx3, tx4, tx5, tx6 })
        shown->resignFirstResponder();
    // An empty code fails its length test too, so the missing-code message is listed ahead of it.
    // A five-character code fails the length test alone.
    if (!allPass({ { tx0->text().empty(), "  转出基金代码必须填写。" },
                   { fnd::characterCount(tx0->text()) != kCodeLength, "  转出基金代码必须为完整的6位。" },
                   { tx3->text().empty(), "  转入基金代码必须填写。" },
                   { fnd::characterCount(tx3->text()) != kCodeLength, "  转入基金代码必须为完整的6位。" },
                   { tx6->text().empty(), "  转换份额必须填写。" } }))
        return std::nullopt;
    std::string out, in, shares;
    // Evaluation stops at the first text that does not fit, and nothing is sent.
    if (!fit(tx0->text(), false, out) || !fit(tx3->text(), false, in) || !fit(tx6->text(), false, shares))
        return std::nullopt;
    // No confirmation and no waiting alert; the shares travel twice.
    TradeDataEngine::Instance().request11904(out.c_str(), in.c_str(), shares.c_str(), shares.c_str());
    return std::nullopt;
}
