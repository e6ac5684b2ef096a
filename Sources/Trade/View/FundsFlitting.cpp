/*
 * Moves an amount between two fund accounts chosen from one list. The answer to 12092 supplies
 * both pickers and every field except the amount, which the customer types. Outrow and Inrow are
 * row numbers into m_lists, and the pickers keep the same row order, so lists, pickers and rows
 * have to be renewed together. A confirmed order is sent from m_captured, not from the fields.
 */
#include "Trade/View/FundsFlitting.h"

#include "Trade/View/TradeHelper.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/TextField.h"

namespace {

// Shared by the class through the static isFundsFlit(). It keeps a list answer that
// FundsCollecting asked for from refilling this form while it is off screen.
bool isFundsFlit_ = false;

} // namespace

FundsFlitting::FundsFlitting() : FundForm("资金调拨", WTViewControllerMgr::kTransferMenu) {}

bool FundsFlitting::isFundsFlit()
{
    return isFundsFlit_;
}

void FundsFlitting::buildForm()
{
    using ui::KeyboardType;
    tx0 = addRow(0, "币种类型", 240, KeyboardType::Default, false, true);
    tx1 = addRow(1, "转出账户", 200, KeyboardType::Default, false, true);
    addChooser(1, 0);
    tx2 = addRow(2, "转入账户", 200, KeyboardType::Default, false, true);
    addChooser(2, 1);
    tx3 = addRow(3, "可转金额", 240, KeyboardType::Default, false, true);
    tx4 = addRow(4, "转出金额", 240, KeyboardType::NumbersAndPunctuation, true, true);
    addSubmit(5, "确定");
}

void FundsFlitting::viewWillAppear(bool animated)
{
    FundForm::viewWillAppear(animated);
    isFundsFlit_ = true;
    // Both lists go: an old visit's accounts are not offered before the new list arrives.
    m_picker.clear();
    m_in.clear();
    Outrow.reset();
    Inrow.reset();
    emptyFields();
    TradeDataEngine::Instance().request12092();
}

void FundsFlitting::viewDidDisappear(bool animated)
{
    // The fields stay as they were under the account list; the next showing empties them.
    WTViewBaseController::viewDidDisappear(animated);
    isFundsFlit_ = false;
    // The field texts survive the disappearance but the chosen rows do not, so confirmation()
    // gives nothing until a row is chosen again, even with every field filled.
    Outrow.reset();
    Inrow.reset();
}

bool FundsFlitting::reply(int function)
{
    // Only this form sends it: its outcome is told also after the form was left.
    if (function == trade_fn::kFundsAllocationReply)
        succeeded(TradeDataEngine::Instance().ZJDB1208);
    else if (function == trade_fn::kFundsAllocation)
        refused();
    else if (function == trade_fn::kAllocationAccountsReply && isFundsFlit_)
        accountsArrived();
    else
        return false;
    return true;
}

// Without a renminbi account the pickers offer the accounts but nothing is chosen yet.
void FundsFlitting::accountsArrived()
{
    m_lists = wt::FundsLists::fromReply();
    m_picker.clear();
    m_in.clear();
    for (size_t i = 0; i < m_lists.size(); ++i) {
        m_picker.mArray.push_back(m_lists.label(i));
        m_in.mArray.push_back(m_lists.label(i));
    }
    // The old rows pointed into the list just replaced; keeping them could pair the shown texts
    // with another account.
    Outrow.reset();
    Inrow.reset();
    emptyFields();
    const std::optional<size_t> first = m_lists.firstRenminbi();
    if (!first)
        return;
    // Both sides start on the same row. With currency codes "1", "0", "0" in the reply, first is 1
    // and the second account is shown as out and in account.
    m_picker.selectrow = m_picker.wheelRow = m_in.selectrow = m_in.wheelRow = int(*first);
    showOut(*first);
    Inrow = *first;
    tx2->setText(m_in.mArray[*first]);
}

// Takes currency, label and transferable amount from one row, so the three fields describe the
// same account. The row must be below m_lists.size(): accountsArrived() passes a row found in the
// list, and sheetChosen() checks it first.
void FundsFlitting::showOut(size_t row)
{
    Outrow = row;
    const std::string& code = m_lists.Array1028[row];
    tx0->setText(TradeHelper::Instance().getCurrencyName(code).value_or(code));
    tx1->setText(m_picker.mArray[row]);
    tx3->setText(m_lists.Array1078[row]);
}

void FundsFlitting::sheetChosen(int which)
{
    wt::AccountPicker& picker = which == 0 ? m_picker : m_in;
    // The size test also stops a negative selectrow, which becomes a huge number when cast to
    // size_t.
    if (!picker.chosen() || size_t(picker.selectrow) >= m_lists.size())
        return;
    const size_t row = size_t(picker.selectrow);
    if (which == 0) {
        showOut(row);
    } else {
        Inrow = row;
        tx2->setText(m_in.mArray[row]);
    }
}

std::optional<FundForm::Confirmation> FundsFlitting::confirmation()
{
    if (!allPass({ { tx0->text().empty(), kNoCurrency }, { tx1->text().empty(), kNoOut }, { tx2->text().empty(), kNoIn },
                   { tx3->text().empty(), kNoTransferable }, { tx4->text().empty(), kNoAmount } }))
        return std::nullopt;
    // Filled fields do not prove that a row is chosen, since the texts outlive the rows when the
    // form disappears. The range checks protect the list accesses below.
    if (!Outrow || !Inrow || *Outrow >= m_lists.size() || *Inrow >= m_lists.size())
        return std::nullopt;
    Captured captured;
    // Texts are gathered in a local copy, so one that does not fit leaves the previous m_captured
    // whole. The currency is that of the out account.
    if (!fit(m_lists.Array1017[*Outrow], false, captured.out, kFieldBytes) ||
        !fit(m_lists.Array1017[*Inrow], false, captured.in, kFieldBytes) ||
        !fit(tx4->text(), false, captured.amount, kFieldBytes) ||
        !fit(m_lists.Array1028[*Outrow], false, captured.currency, kFieldBytes))
        return std::nullopt;
    m_captured = std::move(captured);
    return Confirmation { "资金调拨",
                          "币种类别：" + tx0->text() + "\n转出账户：" + tx1->text() + "\n转入账户：" + tx2->text() +
                              "\n可转金额：" + tx3->text() + "\n转出金额：" + tx4->text() + "\n\n\n   是否确认资金调拨？",
                          "取消" };
}

bool FundsFlitting::sendConfirmed()
{
    const Captured& c = m_captured;
    return TradeDataEngine::Instance().request12094(c.out.c_str(), c.in.c_str(), c.amount.c_str(), c.currency.c_str());
}
