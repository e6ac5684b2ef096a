/*
 * Drives the two bank transfer forms and the balance enquiry from one class, with a Kind holding
 * what differs. Each appearance empties the form and asks for the bank list; the reply fills the
 * picker, and the bank in force decides which passwords are needed. On submit the input is checked
 * and copied into m_captured. The balance request goes out at once, while a transfer waits for the
 * user's confirmation and then sends the captured values. The captured passwords are wiped after
 * sending, on cancelling and when the form disappears.
 */
#include "Trade/View/BankForms.h"

#include "Foundation/Secret.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/TextField.h"

#include <algorithm>
#include <cstdlib>

namespace wt {

std::vector<BankEntry> bankEntries()
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // The engine keeps the lists of 11131 row by row; a row lacking a tag holds an empty text.
    const size_t rows = std::min({ engine.Array1186.size(), engine.Array1187.size(), engine.Array1028.size(),
                                   engine.Array1303.size(), engine.Array1339.size(), engine.Array1340.size() });
    std::vector<BankEntry> banks;
    for (size_t i = 0; i < rows; ++i) {
        // Skipped rows shift the later ones, so an index into the result is not an index into the
        // engine's lists.
        if (engine.Array1186[i].empty())
            continue;
        banks.push_back({ engine.Array1187[i], engine.Array1028[i], engine.Array1186[i],
                          { engine.Array1303[i], engine.Array1339[i], engine.Array1340[i] } });
    }
    return banks;
}

} // namespace wt

namespace {

// The position is the currency code: "0", "1" and "2" in this order. currencyRow and sheetChosen
// both depend on it.
constexpr const char* kBankCurrencies[] = { "人民币", "美  元", "港  币" };
using ui::KeyboardType;

// A currency code's row in the picker, -1 for a code it lacks.
int currencyRow(const std::string& code)
{
    // "2" gives row 2, while "10", "A" and an empty text give -1.
    return code.size() == 1 && code[0] >= '0' && code[0] <= '2' ? code[0] - '0' : -1;
}

} // namespace

const BankForm::Kind TransferB2T::kKind { "银行转证券", "银行转证券\n", 0, 0, "1", "0", false };
const BankForm::Kind TransferT2B::kKind { "证券转银行", "证券转银行\n", 1, 1, "2", "1", true };
const BankForm::Kind BankBalance::kKind { "银行余额", "", 3, 2, "1", nullptr, false };

BankForm::BankForm(const Kind& kind) : FundForm(kind.title, WTViewControllerMgr::kTransferMenu), m_kind(kind) {}

void BankForm::buildForm()
{
    m_bankText = addRow(0, "银行名称", 200, KeyboardType::NamePhonePad, false, true);
    addChooser(0, 0);
    m_currencyText = addRow(1, "币种类型", 200, KeyboardType::NamePhonePad, false, true);
    addChooser(1, 1);
    // A transfer has the amount in row 2, the passwords in 3 and 4 and the button in 5. The
    // balance form has no amount, so everything below moves up by one; other methods test
    // m_amountField for null to tell.
    int row = 2;
    if (!balance())
        m_amountField = addRow(row++, "转账金额", FundForm::kWideField, KeyboardType::NumbersAndPunctuation, true, true);
    m_bankField = addRow(row++, "银行密码", FundForm::kWideField, KeyboardType::NumbersAndPunctuation, true, true);
    m_fundField = addRow(row++, "资金密码", FundForm::kWideField, KeyboardType::NumbersAndPunctuation, true, true);
    // Passwords never show: a field not asked for is disabled instead.
    m_bankField->setSecureTextEntry(true);
    m_fundField->setSecureTextEntry(true);
    addSubmit(row, balance() ? "查询" : "转账");
}

void BankForm::viewWillAppear(bool animated)
{
    FundForm::viewWillAppear(animated);
    m_shown = true;
    // Emptied before the new request, so a bank from the last visit cannot be submitted while the
    // list is on its way.
    m_banks.clear();
    m_picker.clear();
    m_bankRow = 0;
    // The loop ends at the first index for which field returns null.
    for (size_t n = 0; field(n); ++n)
        field(n)->setText({});
    TradeDataEngine::Instance().request11130(m_kind.listTag);
    m_currencies.clear();
    m_currencies.mArray.assign(std::begin(kBankCurrencies), std::end(kBankCurrencies));
    m_currency.assign(1, '0');  // not = "0": GCC 12 warns of an overlap there that is not
    showCurrency();
}

void BankForm::viewDidDisappear(bool animated)
{
    // Every field, the passwords with them, is emptied.
    FundForm::viewDidDisappear(animated);
    wipeCaptured();
    m_shown = false;
    m_bankRow = 0;
    m_currencies.selectrow = m_currencies.wheelRow = 0;
}

// Returns true when the reply was meant for this form and has been dealt with. The forms listen to
// the same engine, so each branch first checks whose reply it is.
bool BankForm::reply(int function)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    // The balance form ignores replies while it is off screen.
    if (balance() && !m_shown)
        return false;
    if (function == trade_fn::kBanksReply) {
        // The list must carry the tag this form asked with; a list requested by another form is
        // left to that one.
        if (engine.TYPE11130 != m_kind.listTag)
            return false;
        banksArrived();
        return true;
    }
    if (balance()) {
        if (function == trade_fn::kBankBalanceReply)
            succeeded("余额为：" + engine.YHYE1194);
        else if (function == trade_fn::kBankBalance)
            refused();
        else
            return false;
        return true;
    }
    // Keeps the outcome of a transfer in the opposite direction from being reported on this form.
    if (engine.TransferType != std::atoi(m_kind.direction))
        return false;
    if (function == trade_fn::kBankTransferReply)
        succeeded(engine.YZZZ1208);
    else if (function == trade_fn::kBankTransfer)
        refused();
    else
        return false;
    return true;
}

void BankForm::banksArrived()
{
    m_banks = wt::bankEntries();
    m_picker.clear();
    m_bankRow = 0;
    m_bankText->setText({});
    // Picker rows and m_banks are filled in step, so one index serves both.
    for (const wt::BankEntry& bank : m_banks)
        m_picker.mArray.push_back(bank.name + "(" + TradeHelper::Instance().getCurrencyName(bank.currency).value_or("") + ")");
    if (m_banks.empty())
        return;
    // The first bank with currency "0" is preselected. Without one the bank text stays blank and
    // the user has to choose, though the password fields already follow the first bank's mode.
    const auto renminbi = std::find_if(m_banks.begin(), m_banks.end(), [](const wt::BankEntry& b) { return b.currency == "0"; });
    if (renminbi != m_banks.end()) {
        m_bankRow = int(renminbi - m_banks.begin());
        m_picker.selectrow = m_picker.wheelRow = m_bankRow;
        m_bankText->setText(m_picker.mArray[size_t(m_bankRow)]);
    }
    const std::string& mode = m_banks[size_t(m_bankRow)].modes[size_t(m_kind.modeList)];
    applyMode(mode.empty() ? m_kind.defaultMode : mode);
}

void BankForm::sheetChosen(int which)
{
    if (which == 0) {
        if (m_picker.chosen())
            chooseBank(m_picker.selectrow);
        return;
    }
    if (const std::string* chosen = m_currencies.chosen()) {
        (void)chosen;
        // The picker row is itself the currency code.
        m_currency = std::to_string(m_currencies.selectrow);
        showCurrency();
    }
}

// A bank brings its currency and its password mode.
void BankForm::chooseBank(int row)
{
    if (row < 0 || size_t(row) >= m_banks.size())
        return;
    const wt::BankEntry& bank = m_banks[size_t(row)];
    m_bankRow = row;
    m_bankText->setText(m_picker.mArray[size_t(row)]);
    m_currency = bank.currency;
    showCurrency();
    // Brings the currency wheel in line with the bank, so the sheet opens on the currency shown. A
    // code without a row leaves the wheel where it was.
    if (const int currency = currencyRow(m_currency); currency >= 0)
        m_currencies.selectrow = m_currencies.wheelRow = currency;
    const std::string& mode = bank.modes[size_t(m_kind.modeList)];
    applyMode(mode.empty() ? m_kind.defaultMode : mode);
}

// A code without a picker row shows, and goes out, as it is.
void BankForm::showCurrency()
{
    const int row = currencyRow(m_currency);
    m_currencyText->setText(row >= 0 ? std::string(kBankCurrencies[row]) : m_currency);
}

// The digit is a pair of bits, 1 for the bank password and 2 for the fund password: "0" needs
// neither, "2" the fund password alone, "3" both. Other texts leave the fields as they are.
void BankForm::applyMode(const std::string& mode)
{
    if (mode.size() != 1 || mode[0] < '0' || mode[0] > '3')
        return;
    const int bits = mode[0] - '0';
    m_bankPassword = bits & 1;
    m_fundPassword = bits & 2;
    for (auto [field, needed] : { std::pair { m_bankField, m_bankPassword }, std::pair { m_fundField, m_fundPassword } }) {
        field->resignFirstResponder();
        // Emptied on each change of mode, so a password typed for one bank is not carried over to
        // the next.
        field->setText({});
        field->setSecureTextEntry(true);
        field->setEnabled(needed);
        field->setPlaceholder(needed ? "" : kNotNeeded);
    }
}

// Gives the first reason the form cannot be sent, or null when it can. Passwords are demanded just
// where the current mode needs them.
const char* BankForm::refusal() const
{
    // The range check matters to capture, which indexes m_banks without one of its own.
    if (m_bankText->text().empty() || size_t(m_bankRow) >= m_banks.size())
        return kNoBank;
    if (m_amountField && m_amountField->text().empty())
        return kNoAmount;
    if (m_amountField && !wt::isDecimalNumber(m_amountField->text(), 2))
        return kBadAmount;
    if (m_bankPassword && m_bankField->text().empty())
        return kNoBankPassword;
    if (m_fundPassword && m_fundField->text().empty())
        return kNoFundPassword;
    return nullptr;
}

// Call it after refusal has returned null. The fields are fitted into a local copy first, so
// m_captured receives all of them or none, and a password not needed stays empty.
bool BankForm::capture()
{
    Captured c;
    const bool gb = m_kind.gb18030;
    const bool fits = fit(m_banks[size_t(m_bankRow)].code, gb, c.bank) && fit(m_currency, false, c.currency) &&
                      (!m_amountField || fit(m_amountField->text(), gb, c.amount)) &&
                      (!m_bankPassword || fit(m_bankField->text(), gb, c.bankPassword)) &&
                      (!m_fundPassword || fit(m_fundField->text(), false, c.fundPassword));
    // The old passwords are wiped before being replaced, and also when the new input does not fit.
    wipeCaptured();
    if (fits)
        m_captured = c;
    return fits;
}

void BankForm::wipeCaptured()
{
    fnd::wipe(m_captured.bankPassword);
    fnd::wipe(m_captured.fundPassword);
}

void BankForm::confirmationCancelled()
{
    wipeCaptured();
}

// Covers the local copy in capture as well as the member.
BankForm::Captured::~Captured()
{
    fnd::wipe(bankPassword);
    fnd::wipe(fundPassword);
}

// An empty result means there is nothing to confirm: the input was refused, did not fit, or was a
// balance enquiry already sent.
std::optional<FundForm::Confirmation> BankForm::confirmation()
{
    if (const char* refused = refusal()) {
        wt::showInfo(refused);
        return std::nullopt;
    }
    if (!capture())
        return std::nullopt;
    if (balance()) {
        // The balance is asked for at once.
        const Captured& c = m_captured;
        TradeDataEngine::Instance().request11126(c.bank.c_str(), c.fundPassword.c_str(), c.bankPassword.c_str(),
                                                 c.currency.c_str());
        // c refers to m_captured itself, so the wipe has to follow the call that reads it.
        wipeCaptured();
        return std::nullopt;
    }
    return Confirmation { m_kind.title,
                          std::string("转账方向：") + m_kind.directionLine + "银行名称：" + m_bankText->text() + "\n币种类型：" +
                              m_currencyText->text() + "\n转账金额：" + m_amountField->text() + "\n\n\n   是否确认转账？",
                          "取消" };
}

// Sends what was captured when the confirmation was built, not the present field texts, so the
// transfer matches what the user agreed to.
bool BankForm::sendConfirmed()
{
    const Captured& c = m_captured;
    TradeDataEngine::Instance().request11122(m_kind.direction, c.bank.c_str(), c.fundPassword.c_str(),
                                             c.bankPassword.c_str(), c.amount.c_str(), c.currency.c_str(),
                                             m_kind.listTag);
    wipeCaptured();
    return true;
}
