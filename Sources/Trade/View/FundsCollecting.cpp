/*
 * Fills a form from the fund account list and, once the customer agrees, sends one collection
 * request. Each appearance asks for the list with 12092; its answer comes through reply(), which
 * lets accountsArrived() choose the receiving account and fill the three fields. confirmation()
 * then copies account and currency into m_captured, and sendConfirmed() sends that copy, so a list
 * arriving in between cannot change what was agreed to.
 */
#include "Trade/View/FundsCollecting.h"

#include "Trade/View/TradeHelper.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Button.h"
#include "UI/Screen.h"

namespace {

// One flag for the whole class, since isFundsCollect() is static. FundsFlitting asks for the same
// list, so without the flag this form would also act on an answer meant for that one.
bool isFundsCollect_ = false;
constexpr double kDetailTop = 185;

} // namespace

FundsCollecting::FundsCollecting() : FundForm("资金归集", WTViewControllerMgr::kTransferMenu) {}

bool FundsCollecting::isFundsCollect()
{
    return isFundsCollect_;
}

void FundsCollecting::buildForm()
{
    using ui::KeyboardType;
    tx0 = addRow(0, "归集帐号", 240, KeyboardType::Default, false, false);
    tx1 = addRow(1, "归集币种", 240, KeyboardType::Default, false, false);
    tx2 = addRow(2, "可转金额", 240, KeyboardType::Default, false, false);
    addSubmit(3, "确定");
    m_detail = wt::addFormButton(*findView, this, kDetailTop, "明细",
                                 [](ui::Control&) { WTViewControllerMgr::Instance().switchCurView(kDetailScreen); },
                                 ui::ControlEventTouchDown);
    m_detail->setTag(1);
}

void FundsCollecting::viewWillAppear(bool animated)
{
    FundForm::viewWillAppear(animated);
    // Raised before the request goes out, so the answer finds the form listening however soon it
    // comes.
    isFundsCollect_ = true;
    emptyFields();
    TradeDataEngine::Instance().request12092();
}

void FundsCollecting::viewDidDisappear(bool animated)
{
    // The fields stay as they were under the account list; the next showing empties them.
    WTViewBaseController::viewDidDisappear(animated);
    isFundsCollect_ = false;
}

bool FundsCollecting::reply(int function)
{
    // Only this form sends it: its outcome is told also after the form was left.
    if (function == trade_fn::kFundsCollectionReply)
        succeeded(TradeDataEngine::Instance().ZJGJ1208);
    else if (function == trade_fn::kFundsCollection)
        refused();
    else if (function == trade_fn::kAllocationAccountsReply && isFundsCollect_)
        accountsArrived();
    else
        return false;
    return true;
}

// Without a renminbi account nothing is shown, so confirming is refused.
void FundsCollecting::accountsArrived()
{
    m_lists = wt::FundsLists::fromReply();
    collectrow = m_lists.firstRenminbi();
    emptyFields();
    if (!collectrow)
        return;
    const size_t row = *collectrow;
    tx0->setText(m_lists.label(row));
    tx1->setText(TradeHelper::Instance().getCurrencyName(m_lists.Array1028[row]).value_or(m_lists.Array1028[row]));
    // A sum that cannot be written exactly leaves the field empty, and confirmation() then refuses
    // with kNoAmount. With no other account of the currency the text is "0.000", which is not
    // empty and passes that check.
    tx2->setText(m_lists.collectable(row).value_or(std::string()));
}

std::optional<FundForm::Confirmation> FundsCollecting::confirmation()
{
    if (!allPass({ { tx0->text().empty(), kNoAccount }, { tx1->text().empty(), kNoCurrency },
                   { tx2->text().empty(), kNoAmount } }))
        return std::nullopt;
    if (!collectrow || *collectrow >= m_lists.size())
        return std::nullopt;
    Captured captured;
    // The wire values come from the list because the fields hold display texts: tx0 shows
    // "name(number)" and tx1 a currency name. Both must fit before m_captured is replaced.
    if (!fit(m_lists.Array1017[*collectrow], false, captured.account, kFieldBytes) ||
        !fit(m_lists.Array1028[*collectrow], false, captured.currency, kFieldBytes))
        return std::nullopt;
    m_captured = std::move(captured);
    return Confirmation { "资金归集",
                          "归集帐号：" + tx0->text() + "\n归集币种：" + tx1->text() + "\n可转金额：" + tx2->text() +
                              "\n\n\n   是否确认资金归集？",
                          "取消" };
}

bool FundsCollecting::sendConfirmed()
{
    return TradeDataEngine::Instance().request12100(m_captured.account.c_str(), m_captured.currency.c_str());
}
