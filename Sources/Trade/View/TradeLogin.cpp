/*
 * Adds a choice of account type to the login form of TradeLoginBase, which does the checking,
 * sending and reply handling. The types are loaded anew at each appearance into two lists with a
 * common index: mArray for the picker, typecode for the request. selectrow is that index, and the
 * base asks for the resulting account through chosenAccount.
 */
#include "Trade/View/TradeLogin.h"

#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "UI/Button.h"
#include "UI/TextField.h"

TradeLogin::TradeLogin() : TradeLoginBase(1, 100, 200) {}

void TradeLogin::addTypeRowExtras(ui::View& view)
{
    wt::addChooseButton(view, this, 0, [this](ui::Control&) { done(); });
}

void TradeLogin::loadTypes()
{
    auto [codes, names] = TradeHelper::Instance().getAccountSupport(TradeDataEngine::Instance().NSMA12011);
    typecode = std::move(codes);
    mArray = std::move(names);
}

void TradeLogin::showFirstType()
{
    tx0->setText(mArray.empty() ? std::string() : mArray.front());
}

void TradeLogin::viewWillAppear(bool animated)
{
    TradeLoginBase::viewWillAppear(animated);
    loadTypes();
    // The list may have changed since the last visit, so an old index could mean another type; the
    // choice starts again at the first.
    selectrow = 0;
    tx1->setText({});
    tx2->setText({});
    tx3->setText({});
    showFirstType();
}

void TradeLogin::viewWillDisappear(bool animated)
{
    TradeLoginBase::viewWillDisappear(animated);
    view()->endEditing(true);
    showFirstType();
}

void TradeLogin::done()
{
    wt::showPickerSheet(view(), this, this, this, selectrow, int(mArray.size()));
}

int TradeLogin::numberOfComponentsInPickerView(ui::PickerView&)
{
    return 1;
}

int TradeLogin::numberOfRowsInComponent(ui::PickerView&, int)
{
    return int(mArray.size());
}

std::string TradeLogin::titleForRow(ui::PickerView&, int row, int)
{
    return row >= 0 && size_t(row) < mArray.size() ? mArray[size_t(row)] : std::string();
}

void TradeLogin::didSelectRow(ui::PickerView&, int row, int)
{
    // Turning the picker just records the row; the form changes when a button of the sheet is
    // pressed.
    selectrow = row;
}

void TradeLogin::clickedButtonAtIndex(ui::ActionSheet&, int)
{
    if (selectrow < 0 || size_t(selectrow) >= mArray.size())
        return;
    const std::string& name = mArray[size_t(selectrow)];
    tx0->setText(name);
    // Replaces whatever account was typed: these two Shanghai types start with their letter, the
    // others with an empty field.
    tx1->setText(name == "上海A股" ? "A" : name == "上海B股" ? "C" : "");
}

std::optional<TradeLoginBase::Account> TradeLogin::chosenAccount()
{
    // With no types loaded even row 0 is out of range, and this is how the user learns of it.
    if (selectrow < 0 || size_t(selectrow) >= typecode.size()) {
        wt::showInfo(kNoType);
        return std::nullopt;
    }
    return Account { typecode[size_t(selectrow)], tx1->text(), wt::slotText(PARAM12057, sizeof PARAM12057) };
}

std::string TradeLogin::bindingBranch(const Account&) const
{
    // The branch for the binding is read from TRADELOGIN at offset 20, while the login itself used
    // the one in PARAM12057.
    return wt::slotText(TRADELOGIN + 20, 20);
}
