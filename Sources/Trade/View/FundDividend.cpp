/*
 * Plugs the dividend-method form into the hooks of FundForm: a code of six or more characters
 * sends a lookup whose reply fills the name row, and the submit button checks the three rows and
 * sends the request itself. A reset or a sheet choice changes m_method together with the text of
 * the method row, while typed text reaches m_method only at submit. Replies are told apart by
 * function number, and lookups also by kLookupTag.
 */
#include "Trade/View/FundDividend.h"

#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <iterator>

using ui::KeyboardType;

FundDividend::FundDividend() : FundForm(kTitle, WTViewControllerMgr::kFundMenu) {}

void FundDividend::buildForm()
{
    tx0 = addRow(0, "基金代码", 240, KeyboardType::Default, true, true);
    tx1 = addRow(1, "基金名称", 240, KeyboardType::NumberPad, true, false);
    // The method that goes out: chosen on the sheet, or typed (its name or its row).
    tx2 = addRow(2, "分红方式", 200, KeyboardType::NumberPad, true, false);
    addChooser(2);
    addSubmit(3, "确定");
    setCodeField(tx0);
    resetMethod();
}

void FundDividend::viewWillAppear(bool animated)
{
    // Leaving the form empties every field, the method row included, so each appearance has to put
    // the default method back.
    FundForm::viewWillAppear(animated);
    for (ui::TextField* shown : { tx0, tx1 })
        shown->setText({});
    resetMethod();
}

void FundDividend::resetMethod()
{
    m_picker.clear();
    m_picker.mArray.assign(std::begin(kMethods), std::end(kMethods));
    m_method = 0;
    tx2->setText(kMethods[0]);
}

void FundDividend::sheetChosen(int)
{
    if (const std::string* chosen = m_picker.chosen()) {
        m_method = m_picker.selectrow;
        tx2->setText(*chosen);
    }
}

// A method's name or its row number; nothing for any other text.
std::optional<int> FundDividend::methodOf(const std::string& text)
{
    // The comparison is exact, without trimming: "1" and 红利再投 both give 1, while "01" gives
    // nothing.
    for (int row = 0; row < int(std::size(kMethods)); ++row)
        if (text == kMethods[row] || text == std::to_string(row))
            return row;
    return std::nullopt;
}

void FundDividend::codeChanged()
{
    tx1->setText({});
}

void FundDividend::lookUp(const std::string& code, const std::string&)
{
    std::string utf8;
    if (fit(code, false, utf8))
        TradeDataEngine::Instance().request11916(utf8.c_str(), "0", "1", kLookupTag);
}

bool FundDividend::reply(int function)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // The engine is shared, so the tag keeps this form from claiming a lookup that another screen
    // sent.
    const bool lookup = engine.SFundCodeType == kLookupTag;
    if (function == trade_fn::kFundInfoReply && lookup) {
        if (!engine.hasDictionary(trade_fn::kFundInfoReply)) {
            tx1->setText(engine.Str1091);
        } else if (const auto found =
                       wt::matchFirstRecord(trade_fn::kFundInfoReply, engine.JJXX11917, { { "1091", "基金名称" } })) {
            // A record without a matching name column empties the row; having no record at all
            // leaves it as it was.
            tx1->setText((*found)[0].value_or(std::string()));
        }
    } else if (function == trade_fn::kDividendModeReply) {
        succeeded(engine.FHFS1208);
    } else if ((function == trade_fn::kFundInfo && lookup) || function == trade_fn::kDividendMode) {
        refused();
    } else {
        return false;
    }
    return true;
}

std::optional<FundForm::Confirmation> FundDividend::confirmation()
{
    for (ui::TextField* typed : { tx0, tx1, tx2 })
        typed->resignFirstResponder();
    if (!allPass({ { tx0->text().empty(), kNoCode }, { tx1->text().empty(), kNoName } }))
        return std::nullopt;
    const std::optional<int> shown = methodOf(tx2->text());
    if (!shown) {
        wt::showInfo(kNoMethod);
        return std::nullopt;
    }
    m_method = *shown;
    std::string code;
    if (!fit(tx0->text(), false, code))
        return std::nullopt;
    // No confirmation: the method goes out as its row, the one the form shows.
    const std::string method = std::to_string(m_method);
    TradeDataEngine::Instance().request11914(code.c_str(), method.c_str());
    // An empty result keeps FundForm from showing a confirmation, so sendConfirmed is never
    // reached.
    return std::nullopt;
}
