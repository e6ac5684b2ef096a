/*
 * Describes the fund accounts list for the shared query table, which asks for ten rows from a
 * given start and reads rows and count from TradeDataEngine.
 */
#include "Trade/View/FundOpenTableController.h"

#include "Trade/View/TradeQueryEngineList.h"

#include <string>

const TradeQuery& FundOpenTableController::accountsQuery()
{
    using namespace query_text;
    // Built once, on the first call. request11926 is given no type tag, so accepts has nothing to
    // compare.
    static const TradeQuery query = member({
        .caption = "基金账户",
        .reply = trade_fn::kFundAccountsReply,
        .columns = { { "基金公司", 1089, raw, true }, { "基金账号", 1114, raw }, { "客户姓名", 1020, raw },
                     { "开户日期", 1288, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::KHCX11926, &TradeDataEngine::KHCXCOUNT>(),
        .request = [](int start) { return TradeDataEngine::Instance().request11926(std::to_string(start).c_str(), "10"); },
        .accepts = nullptr,
    });
    return query;
}

FundOpenTableController::FundOpenTableController() : FundQueryTable(accountsQuery()) {}
