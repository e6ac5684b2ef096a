/*
 * Describes the company list for the shared query table and turns a tap on a row into a move to
 * the products screen. The tapped record's field 1115 is read as text, companyNumber makes an int
 * of it, and that int travels with the screen switch.
 */
#include "Trade/View/FundMarketController.h"

#include "Trade/View/TradeQueryEngineList.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <algorithm>
#include <climits>
#include <string>

const TradeQuery& FundMarketController::marketQuery()
{
    using namespace query_text;
    static const TradeQuery query = member({
        .caption = "晴岬系列理财产品",
        .reply = trade_fn::kFundCompaniesReply,
        .columns = { { "基金公司代码", 1115, raw, true }, { "基金公司名称", 1089, raw } },
        .dictionaryOthers = raw,
        // The reply tells no grand total: the rows it brought stand for it.
        .source = engineSource<&TradeDataEngine::JJHQ11925, &TradeDataEngine::JJHQCOUNT>(),
        .request = [](int start) {
            return TradeDataEngine::Instance().request11924(std::to_string(start).c_str(), "10", "", "", "", "", "",
                                                            "", kRequestType);
        },
        .accepts = [] { return TradeDataEngine::Instance().TYPE11924 == kRequestType; },
        .fixedColumns = true,
        .visibleColumns = 1,
    });
    return query;
}

FundMarketController::FundMarketController() : FundQueryTable(marketQuery()) {}

int FundMarketController::companyNumber(std::string_view code)
{
    size_t i = 0;
    while (i < code.size() && (code[i] == ' ' || (code[i] >= '\t' && code[i] <= '\r')))
        ++i;
    bool negative = false;
    // One sign at most is taken, so "+-5" stops at the second sign and gives 0.
    if (i < code.size() && (code[i] == '+' || code[i] == '-'))
        negative = code[i++] == '-';
    long long value = 0;
    // The cap one above INT_MAX keeps long digit runs from overflowing and still lets
    // "-2147483648" come out exactly; without the sign the same digits clamp to 2147483647.
    for (; i < code.size() && code[i] >= '0' && code[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (code[i] - '0'), 1LL + INT_MAX);
    if (negative)
        value = -value;
    // Out of range reads as the nearest number that fits, as the platform's reading does.
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void FundMarketController::onClicked(WTViewBase*, void*)
{
    size_t index = 0;
    if (!selectedRecord(index))
        return;
    // A record without 1115 counts as an empty code, so the switch still happens, with 0.
    const std::string* code = query().record(index).get(1115);
    WTViewControllerMgr::Instance().switchCurView(kProducts, companyNumber(code ? *code : std::string()));
}
