/*
 * Lists the orders that can still be cancelled and carries one cancellation through three alerts.
 * A tap copies the order into m_confirmed and asks for confirmation through Promsg; agreeing runs
 * cancel(), which shows the waiting alert and sends 11114. The reply replaces that alert with
 * sendmsg, and closing sendmsg requests the list again. All three alerts report to
 * clickedButtonAtIndex, which tells them apart by address.
 */
#include "Trade/View/CancelTableController.h"

#include "Trade/View/TradeQueryEngineList.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/WTAlerts.h"

#include <string>

namespace {

constexpr size_t kCancelFieldWidth = 20;

std::string page(int start)
{
    // Returned by value: at the call sites the temporary lives until the whole request expression
    // ends, so its c_str() stays valid for the call.
    return std::to_string(start);
}

} // namespace

const TradeQuery& CancelTableController::cancelQuery()
{
    using namespace query_text;
    static const TradeQuery query {
        .caption = "交易撤单",
        .reply = trade_fn::kCancellableOrdersReply,
        .columns = { { "股票名称", 1037, raw, true }, { "委托数量", 1040, raw }, { "委托价格", 1041, raw },
                     { "买卖类别", 1026, entrustType }, { "申报时间", 1039, raw }, { "股票代码", 1036, raw },
                     { "合同号", 1042, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::JYCD11132, &TradeDataEngine::JYCDCOUNT>(),
        .request = [](int start) { return TradeDataEngine::Instance().request11132(page(start).c_str(), "10", "", ""); },
        .accepts = nullptr,
        // The confirmation: each value by its tag or its column's title.
        .detail = { { "股票名称：", 1037, "股票名称", raw }, { "股票代码：", 1036, "股票代码", raw },
                    { "买卖类别：", 1026, "买卖类别", entrustType }, { "委托编号：", 1042, "委托编号", raw } },
        .detailByTag = true,
    };
    return query;
}

CancelTableController::CancelTableController() : TradeQueryTable(cancelQuery()) {}

void CancelTableController::onClicked(WTViewBase*, void*)
{
    size_t index = 0;
    if (!selectedRecord(index))
        return;
    const TradeQueryRecord record = query().record(index);
    // With a dictionary a tag met twice gives its last value.
    auto value = [&](int tag) {
        const std::string* found = query().hasDictionary() ? record.findLast(std::to_string(tag)) : record.get(tag);
        return found ? *found : std::string();
    };
    // Filled by position, so the tags must keep the order of Order's fields: code 1036, name 1037,
    // kind 1026, contract 1042, account 1019, market 1003. A tag the record lacks leaves an empty
    // string.
    m_confirmed = { value(1036), value(1037), value(1026), value(1042), value(1019), value(1003) };
    Promsg = wt::showAlert(kConfirmTitle, query().detailText(record) + "\n" + kConfirmClosing, this, "取消", { "确定" });
}

void CancelTableController::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    if (&alert == Promsg.get()) {
        // Index 1 is "确定", the button after "取消" at 0; any other index drops the request without
        // sending anything.
        if (index == 1)
            cancel();
        return;
    }
    if (&alert == sendmsg.get() && index == 0) {
        TradeDataEngine& engine = TradeDataEngine::Instance();
        // Reloads from the list's current position, so a list standing at 10 asks for "10" again
        // rather than jumping to the start; without a list it begins at 0.
        const TradeQueryList* list = listRowView();
        engine.request11132(page(list ? list->m_pos : 0).c_str(), "10", "", "");
        // Provisional until the page comes back.
        engine.JYCDCOUNT -= 1;
    }
}

void CancelTableController::cancel()
{
    const Order& o = m_confirmed;
    std::string code, name, kind, contract, account, market;
    // All six values must fit before anything is sent. One that does not fit stops the whole
    // cancellation, so no order goes out with a shortened contract number or account.
    const bool fits = wt::fieldText(o.code, kCancelFieldWidth, false, code) && wt::fieldText(o.name, kCancelFieldWidth, false, name)
                      && wt::fieldText(o.kind, kCancelFieldWidth, false, kind)
                      && wt::fieldText(o.contract, kCancelFieldWidth, false, contract)
                      && wt::fieldText(o.account, kCancelFieldWidth, false, account)
                      && wt::fieldText(o.market, kCancelFieldWidth, false, market);
    if (!fits) {
        wt::showInfo(kTooLong);
        return;
    }
    message = wt::showAlert(kDetailTitle, kWaiting, this, kDetailButton);
    TradeDataEngine::Instance().request11114("1", code.c_str(), name.c_str(), kind.c_str(), contract.c_str(),
                                             account.c_str(), market.c_str());
}

void CancelTableController::responseC(int function, void* userobj)
{
    // The base class sees every reply first, since the list's own pages come in through this
    // method as well.
    TradeQueryTable::responseC(function, userobj);
    TradeDataEngine& engine = TradeDataEngine::Instance();
    if (function == trade_fn::kCancelOrderReply) {
        wt::closeWaiting(message);
        sendmsg = wt::showAlert(kDetailTitle, engine.WTCD1208, this, kDetailButton);
    } else if (function == trade_fn::kCancelOrder) {
        // The request's own code, as opposed to the reply's, marks a failed cancellation; sendmsg
        // is not set here, so closing the failure notice does not reload the list.
        wt::closeWaiting(message);
        wt::showFailure();
    }
}
