/*
 * Runs the fund account opening form, from the profile reply that fills it to the request that
 * sends it. The profile supplies the editable contact fields and three values kept unseen for
 * sending back; the company comes from PARAM11925, a buffer shared with the company list, which
 * holds both the code and the chosen row. The account type decides whether the fund account field
 * is open, and confirmation() sends the request itself, with the outcome arriving later in
 * reply().
 */
#include "Trade/View/FundOpenForm.h"

#include "Foundation/Text.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/FundCompanyTable.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <charconv>
#include <cstring>

using ui::KeyboardType;

namespace {

// The chosen company's row on the list, as the company list wrote it.
std::optional<size_t> chosenRow()
{
    // strnlen bounds the read even when no terminator lies within kRowSize bytes. The whole text
    // must be digits: "3" gives row 3, while "", "3x" and "-1" give nothing.
    const char* text = PARAM11925 + FundCompanyTable::kRowAt;
    const size_t length = strnlen(text, FundCompanyTable::kRowSize);
    size_t row = 0;
    const auto [end, error] = std::from_chars(text, text + length, row);
    if (length == 0 || error != std::errc() || end != text + length)
        return std::nullopt;
    return row;
}

} // namespace

FundOpenForm::FundOpenForm() : FundForm(kTitle, WTViewControllerMgr::kFundMenu, TradeInputFilter::kAlphanumeric) {}

void FundOpenForm::buildForm()
{
    const auto row = [this](int n, const char* caption, double width, bool editable, bool clears) {
        ui::TextField* field = addRow(n, caption, width, KeyboardType::NamePhonePad, editable, clears);
        if (!editable)
            field->setAlpha(kDisabledAlpha);
        return field;
    };
    tx0 = row(0, "基金公司", FundForm::kWideField, false, true);
    tx1 = row(1, "开户类型", 200, false, true);
    addChooser(1);
    tx2 = row(2, "基金账号", FundForm::kWideField, false, true);
    tx3 = row(3, "联系地址", FundForm::kWideField, true, false);
    tx4 = row(4, "邮政编码", FundForm::kWideField, true, false);
    tx5 = row(5, "电话号码", FundForm::kWideField, true, false);
    tx6 = row(6, "手机号码", FundForm::kWideField, true, false);
    tx7 = row(7, "电子邮件", FundForm::kWideField, true, false);
    addSubmit(8, "开户");
    m_picker.mArray.assign(std::begin(kTypes), std::end(kTypes));
    showAccountType(0, kNewAccount);
}

void FundOpenForm::viewWillAppear(bool animated)
{
    FundForm::viewWillAppear(animated);
    m_picker.clear();
    m_picker.mArray.assign(std::begin(kTypes), std::end(kTypes));
    showAccountType(0, kNewAccount);
    // The contact fields stay empty until the next profile reply fills them.
    for (ui::TextField* profile : { tx3, tx4, tx5, tx6, tx7 })
        profile->setText({});
}

void FundOpenForm::showAccountType(int type, const std::string& shown)
{
    // m_type must change together with the field: confirmation() reads it to tell whether tx2
    // holds an account or the not-needed notice. An earlier entry in tx2 is lost on each call.
    m_type = type;
    const bool existing = type == 1;
    tx1->setText(shown);
    tx2->setText(existing ? std::string() : kNotNeeded);
    tx2->setEnabled(existing);
    tx2->setAlpha(existing ? 1.0 : kDisabledAlpha);
}

void FundOpenForm::sheetChosen(int)
{
    if (const std::string* chosen = m_picker.chosen())
        showAccountType(m_picker.selectrow, *chosen);
}

void FundOpenForm::fillProfile()
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    m_1018 = engine.KHZL1018;
    m_1184 = fnd::utf8ToGB18030(engine.KHZL1184);
    m_1183 = fnd::utf8ToGB18030(engine.KHZL1183);
    tx3->setText(engine.KHZL1182);
    tx4->setText(engine.KHZL1185);
    tx5->setText(engine.KHZL1290);
    tx6->setText(engine.KHZL2002);
    tx7->setText(engine.KHZL1025);
    // The row is checked against the current Array1089: with 5 names, row 5 or no row at all
    // leaves the company blank.
    const std::optional<size_t> company = chosenRow();
    tx0->setText(company && *company < engine.Array1089.size() ? engine.Array1089[*company] : std::string());
}

bool FundOpenForm::reply(int function)
{
    if (function == trade_fn::kCustomerProfileReply)
        fillProfile();
    else if (function == trade_fn::kOpenFundAccountReply)
        wt::showInfo(kAccepted + TradeDataEngine::Instance().JJKH1042);
    else if (function == trade_fn::kOpenFundAccount)
        refused();
    else
        return false;
    return true;
}

std::optional<FundForm::Confirmation> FundOpenForm::confirmation()
{
    for (ui::TextField* typed : { tx2, tx3, tx4, tx5, tx6, tx7 })
        typed->resignFirstResponder();
    std::string address;
    // An address that does not fit stops the submission before anything is sent.
    if (!fit(tx3->text(), true, address, kAddressBytes))
        return std::nullopt;
    // Nothing is checked or cut: the profile's own texts go back as they came.
    const std::string company(PARAM11925, strnlen(PARAM11925, FundCompanyTable::kCodeSize));
    const std::string post = fnd::utf8ToGB18030(tx4->text());
    const std::string phone = fnd::utf8ToGB18030(tx5->text());
    const std::string mobile = fnd::utf8ToGB18030(tx6->text());
    const std::string email = fnd::utf8ToGB18030(tx7->text());
    // For a new account tx2 holds the notice text, so an empty account goes out instead.
    const std::string account = m_type == 1 ? fnd::utf8ToGB18030(tx2->text()) : std::string();
    TradeDataEngine::Instance().request11918(company.c_str(), "", address.c_str(), post.c_str(), phone.c_str(),
                                             mobile.c_str(), email.c_str(), "0", account.c_str(), m_1018.c_str(),
                                             m_1184.c_str(), m_1183.c_str());
    // The request has already gone, so there is nothing left to confirm.
    return std::nullopt;
}
