/*
 * Lists the fund accounts held in TradeDataEngine and keeps a flag that says whether the screen is
 * showing. The flag is raised on appearing, lowered on disappearing and tested before a reply is
 * passed to the shared table. It belongs to the file and not to an object, so all instances share
 * it.
 */
#include "Trade/View/FundsAccount.h"

#include "Trade/View/TradeQueryEngineList.h"

namespace {

bool isFundAccount_ = false;

} // namespace

const TradeQuery& FundsAccount::accountQuery()
{
    using Accounts = EngineList<&TradeDataEngine::ZJDB12093>;
    using Total = EngineCount<&TradeDataEngine::COUNT12093>;
    static const TradeQuery query = FundQueryTable::member({
        .caption = "资金帐号明细",
        .reply = trade_fn::kAllocationAccountsReply,
        .columns = {},
        .dictionaryOthers = query_text::raw,
        // The rows held, whatever count the reply claimed.
        .source = { Accounts::count, Accounts::record, [] { return int(Accounts::count()); }, Total::clear },
        .request = [](int) { return TradeDataEngine::Instance().request12092(); },
        .accepts = nullptr,
        .paging = TradeQuery::Paging::Local,
        .dictionaryDetail = true,
    });
    return query;
}

FundsAccount::FundsAccount() : FundQueryTable(accountQuery()) {}

bool FundsAccount::isFundAccount()
{
    return isFundAccount_;
}

void FundsAccount::viewWillAppear(bool animated)
{
    // Raised before the base call, so a reply delivered during that call is not dropped.
    isFundAccount_ = true;
    FundQueryTable::viewWillAppear(animated);
}

void FundsAccount::viewDidDisappear(bool animated)
{
    // The base goes first, so the flag still stands while it closes down.
    FundQueryTable::viewDidDisappear(animated);
    isFundAccount_ = false;
}

void FundsAccount::responseC(int function, void* userobj)
{
    if (isFundAccount_)
        FundQueryTable::responseC(function, userobj);
}
