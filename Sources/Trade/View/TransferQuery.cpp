/*
 * Lets the user choose a bank and a currency, then lists the matching transfers. The form requests
 * the banks whenever it appears, fills its picker from the reply, and on submit stores the two
 * codes before it switches to the result screen. The table there is described by one query object,
 * whose request function finds the form through the screen manager and reads those codes again for
 * each request. The form therefore has to stay reachable there while the list loads.
 */
#include "Trade/View/TransferQuery.h"

#include "Core/Log.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/TradeQueryEngineList.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/AlertView.h"
#include "UI/TextField.h"

namespace {

constexpr int kResultScreen = wtscreens::kTransferTable;
constexpr int kFormScreen = wtscreens::kTransferBank;

// The form's own currency names; a code outside its rows shows as it is.
std::string currencyText(const std::string& code)
{
    // Row 0 is skipped because "9" asks for every currency and names none. Code "1" gives "美  元",
    // while an unlisted code such as "7" comes back unchanged.
    for (size_t row = 1; row < std::size(TransferBank::kCurrencies); ++row)
        if (code == TransferBank::kCurrencyCodes[row])
            return TransferBank::kCurrencies[row];
    return code;
}

// A missing value is passed on as nullopt rather than as empty text, and a direction without a
// name shows as an empty cell.
std::string transferName(const std::string* value)
{
    return TradeHelper::Instance().getTransferName(value ? std::optional<std::string_view>(*value) : std::nullopt).value_or("");
}

// Null when the manager has no such screen or holds one of another type, so callers must check it.
const TransferBank* form()
{
    return dynamic_cast<const TransferBank*>(WTViewControllerMgr::Instance().CatchUIViewControl(kFormScreen));
}

} // namespace

TransferBank::TransferBank() : FundForm(kTitle, WTViewControllerMgr::kTransferMenu) {}

void TransferBank::buildForm()
{
    tx0 = addRow(0, "银行名称", 200, ui::KeyboardType::NamePhonePad, false, false);
    addChooser(0, 0);
    tx1 = addRow(1, "币种", 200, ui::KeyboardType::NamePhonePad, false, false);
    addChooser(1, 1);
    addSubmit(2, "查询", ui::ControlEventTouchUpInside);
}

void TransferBank::viewWillAppear(bool animated)
{
    FundForm::viewWillAppear(animated);
    // The old banks go before the new request, so until its reply arrives the picker has no chosen
    // row and confirmation() refuses to open the list.
    m_banks.clear();
    m_picker.clear();
    tx0->setText({});
    TradeDataEngine::Instance().request11130(kListTag);
    // Clearing also puts the picker back on row 0, which keeps it in step with the text set below.
    m_currencies.clear();
    m_currencies.mArray.assign(std::begin(kCurrencies), std::end(kCurrencies));
    tx1->setText(kCurrencies[0]);
}

bool TransferBank::reply(int function)
{
    // The request's tag tells this form's bank list from one requested elsewhere; a reply with
    // another tag is left unhandled.
    if (function != trade_fn::kBanksReply || TradeDataEngine::Instance().TYPE11130 != kListTag)
        return false;
    m_banks = wt::bankEntries();
    m_picker.clear();
    // One picker row per bank, in the same order, so a picker row is also an index into m_banks. A
    // bank with currency "1" shows as its name followed by "(美  元)".
    for (const wt::BankEntry& bank : m_banks)
        m_picker.mArray.push_back(bank.currency.empty() ? bank.name : bank.name + "(" + currencyText(bank.currency) + ")");
    if (!m_picker.mArray.empty())
        tx0->setText(m_picker.mArray.front());
    return true;
}

void TransferBank::sheetChosen(int which)
{
    wt::AccountPicker& picker = which == 0 ? m_picker : m_currencies;
    if (const std::string* chosen = picker.chosen())
        (which == 0 ? tx0 : tx1)->setText(*chosen);
}

// Both paths return nullopt: the query needs no confirmation, so a valid choice goes straight to
// the list.
std::optional<FundForm::Confirmation> TransferBank::confirmation()
{
    if (tx0->text().empty() || !m_picker.chosen()) {
        wt::showInfo(BankForm::kNoBank);
        return std::nullopt;
    }
    // chosen() has proved the row to be inside the picker, and thus inside m_banks. Both codes
    // must be stored before the switch, because the list reads them from this form.
    bankid = m_banks[size_t(m_picker.selectrow)].code;
    const int row = m_currencies.chosen() ? m_currencies.selectrow : 0;
    moneyid = kCurrencyCodes[row];
    WTViewControllerMgr::Instance().switchCurView(kResultScreen);
    return std::nullopt;
}

// Built once and shared by every table. The choice of bank and currency is not kept in it but read
// at request time, so a later choice needs no new query.
const TradeQuery& TransferTableController::transferQuery()
{
    using namespace query_text;
    static const TradeQuery query {
        .caption = "转账查询",
        .reply = trade_fn::kTransferHistoryReply,
        .columns = { { "流水号", 1042, raw, true }, { "币种名称", 1028, currencyName }, { "转账方向", 1193, transferName },
                     { "转账金额", 1192, raw }, { "转账状态", 1274, raw }, { "转账日期", 1195, raw },
                     { "转账时间", 1196, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::ZZCX11124, &TradeDataEngine::ZZCXCOUNT>(),
        .request =
            [](int start) {
                // Without the form both codes are sent as empty text.
                const TransferBank* shown = form();
                const std::string bank = shown ? shown->getBank() : std::string();
                const std::string money = shown ? shown->getMoney() : std::string();
                std::string wireBank, wireMoney;
                // A code that does not fit its field with the terminator, or holds a NUL, stops
                // the request here instead of being cut.
                if (!wt::fieldText(bank, FundForm::kFieldBytes, false, wireBank) ||
                    !wt::fieldText(money, FundForm::kFieldBytes, false, wireMoney))
                    return false;
                const TradeHelper& helper = TradeHelper::Instance();
                // The start row travels as decimal text, and the count of "10" has to agree with
                // the TenRows paging below.
                return TradeDataEngine::Instance().request11124(wireBank.c_str(), helper.getBeginDate().c_str(),
                                                                helper.getEndDate().c_str(), std::to_string(start).c_str(),
                                                                "10", wireMoney.c_str());
            },
        .accepts = nullptr,
        .paging = TradeQuery::Paging::TenRows,
        .empty = TradeQuery::EmptyText::KeptAfterEmptyReply,
        .detail = { { "流水号：", 1042, "流水号", raw }, { "币种名称：", 1028, "币种名称", currencyName },
                    { "转账方向：", 1193, "转账方向", transferName }, { "转账金额：", 1192, "转账金额", raw },
                    { "转账状态：", 1274, "转账状态", raw }, { "转账日期：", 1195, "转账日期", raw },
                    { "转账时间：", 1196, "转账时间", raw } },
        .reportsFailure = true,
        .dictionaryDetail = true,
    };
    return query;
}

TransferTableController::TransferTableController() : TradeQueryTable(transferQuery()) {}
