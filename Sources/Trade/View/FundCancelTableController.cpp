/*
 * Lists recent fund orders and cancels the one the user confirms. onClicked copies the selected
 * order's values into m_confirmed and asks; the confirming button leads to cancel, which checks
 * the lengths, shows a waiting alert and sends the request. responseC closes that alert, shows the
 * outcome and, after a cancel reply, reads the page again. Promsg is the question and message the
 * waiting alert, both with this object as delegate.
 */
#include "Trade/View/FundCancelTableController.h"

#include "Core/Log.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/TradeQueryEngineList.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/WTAlerts.h"

namespace {

constexpr size_t kFundCancelFieldWidth = 20;
constexpr size_t kContractWidth = 1024;

// What the cancellation sends, each value by its tag or its column's title. Without a dictionary
// the record names no shares of its own (tag 1092 is not one of its fields): the server goes by
// the contract.
const std::vector<TradeQuery::DetailLine>& requestValues()
{
    using query_text::raw;
    // The order of these lines matters: onClicked copies values 0 to 3 into code, contract, time
    // and shares by position.
    static const std::vector<TradeQuery::DetailLine> lines = { { "", 1090, "基金代码", raw },
                                                               { "", 1042, "合同号", raw },
                                                               { "", 1038, "申报时间", raw },
                                                               { "", 1092, "基金份额", raw } };
    return lines;
}

} // namespace

// Static, so that it can serve as the query's plain request function as well as the refresh after
// a cancellation. The date range is worked out afresh at each call.
bool FundCancelTableController::requestPage(int start)
{
    const TradeHelper& helper = TradeHelper::Instance();
    const std::string begin = helper.getBeginDate();
    const std::string end = helper.getEndDate();
    base::log::system("%s", begin.c_str());
    base::log::system("%s", end.c_str());
    return TradeDataEngine::Instance().request11908(begin.c_str(), end.c_str(), std::to_string(start).c_str(), "10",
                                                    kRequestType);
}

// The kind tag is a parameter because the lists sharing these columns read the order kind from
// different fields; this screen passes 1027.
std::vector<TradeQuery::Column> FundCancelTableController::orderColumns(int kindTag)
{
    using query_text::raw;
    return { { "基金名称", 1091, raw, true }, { "委托状态", 1043, raw }, { "委托份额", 1111, raw, true },
             { "委托金额", 1093, raw },       { "委托类别", kindTag, raw }, { "申报时间", 1038, raw },
             { "合同号", 1042, raw },         { "基金代码", 1090, raw } };
}

const TradeQuery& FundCancelTableController::cancelQuery()
{
    using namespace query_text;
    // The accepts test compares the tag of the latest 11908 request with kRequestType, so a reply
    // asked for by the order list does not fill this table.
    static const TradeQuery query = member({
        .caption = "基金撤单",
        .reply = trade_fn::kFundOrdersReply,
        .columns = orderColumns(1027),
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::JJDR11908, &TradeDataEngine::COUNT11909>(),
        .request = requestPage,
        // The order list of screen 30 reads the same function under tag 1.
        .accepts = [] { return TradeDataEngine::Instance().TYPE11908 == kRequestType; },
        // The confirmation: each value by its tag or its column's title.
        .detail = { { "基金名称：", 1091, "基金名称", raw }, { "基金代码：", 1090, "基金代码", raw },
                    { "委托类别：", 1027, "委托类别", raw }, { "委托编号：", 1042, "委托编号", raw },
                    { "委托份额：", 1111, "委托份额", raw } },
        .detailByTag = true,
    });
    return query;
}

FundCancelTableController::FundCancelTableController() : FundQueryTable(cancelQuery()) {}

void FundCancelTableController::onClicked(WTViewBase*, void*)
{
    size_t index = 0;
    // Without a selected record there is nothing to confirm.
    if (!selectedRecord(index))
        return;
    const TradeQueryRecord record = query().record(index);
    const std::vector<std::string> v = query().detailValues(record, requestValues());
    // Kept as copies: the list may be replaced while the question is open, and cancel must send
    // the order the user was shown.
    m_confirmed = { v[0], v[1], v[2], v[3] };
    Promsg = wt::showAlert(kConfirmTitle, query().detailText(record) + "\n" + kConfirmClosing, this, "取消", { "确定" });
}

void FundCancelTableController::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    // Index 1 is "确定", after "取消" at 0. Comparing the alert as well keeps a button of the waiting
    // alert from sending a cancellation.
    if (&alert == Promsg.get() && index == 1)
        cancel();
}

void FundCancelTableController::cancel()
{
    const Order& o = m_confirmed;
    std::string code, contract, time, shares;
    // All four values must fit before anything is sent; a shortened contract number could name a
    // different order.
    const bool fits = wt::fieldText(o.code, kFundCancelFieldWidth, true, code)
                      && wt::fieldText(o.contract, kContractWidth, true, contract)
                      && wt::fieldText(o.time, kFundCancelFieldWidth, true, time)
                      && wt::fieldText(o.shares, kFundCancelFieldWidth, true, shares);
    if (!fits) {
        wt::showInfo(wt::kTooLong);
        return;
    }
    // Shown before the request goes out, so that message is already set when a reply or failure
    // arrives to close it.
    message = wt::showAlert(kResultTitle, kWaiting, this, kDetailButton);
    TradeDataEngine::Instance().request11902(code.c_str(), contract.c_str(), time.c_str(), shares.c_str());
}

void FundCancelTableController::responseC(int function, void* userobj)
{
    // The base class goes first, as it handles the list replies; the code below deals with the
    // cancellation alone.
    FundQueryTable::responseC(function, userobj);
    TradeDataEngine& engine = TradeDataEngine::Instance();
    if (function == trade_fn::kFundCancelReply) {
        wt::closeWaiting(message);
        wt::showAlert(kResultTitle, engine.NSS11903, nullptr, kDetailButton);
        // The same page again; its rows and the selection stay until the reply replaces them.
        const TradeQueryList* list = listRowView();
        // With m_pos at 20 this asks for ten orders from 20 on; without a list it starts at 0.
        requestPage(list ? list->m_pos : 0);
    } else if (function == trade_fn::kFundCancel) {
        wt::closeWaiting(message);
        wt::showFailure(kResultTitle, kDetailButton);
    }
}
