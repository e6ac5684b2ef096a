/*
 * Describes the wealth product list to the common fund query table and supplies its page request
 * and detail alert. The page request is a static function without access to the screen, so the
 * list type travels through a variable shared by all instances, set on each appearance.
 */
#include "Trade/View/QJLCController.h"

#include "Trade/View/TradeQueryEngineList.h"
#include "Trade/View/WTAlerts.h"

#include <string>

namespace {

// The list as last shown: pages keep asking for it until the screen shows again.
int shownType = QJLCController::kSeries;

} // namespace

const TradeQuery& QJLCController::productQuery()
{
    using namespace query_text;
    // Built once and shared by every instance. The request type sent with each page is compared
    // again in accepts, so that a reply to another type of fund request is not taken for this
    // list.
    static const TradeQuery query = member({
        .caption = "晴岬系列理财产品",
        .reply = trade_fn::kFundInfoReply,
        .columns = { { "基金名称", 1091, raw, true }, { "单位净值", 1094, raw }, { "累计净值", 1414, raw },
                     { "基金状态", 1043, raw }, { "基金代码", 1090, raw }, { "风险等级", 1336, raw } },
        .dictionaryOthers = raw,
        // The reply tells no grand total: the rows it brought stand for it.
        .source = engineSource<&TradeDataEngine::JJXX11917, &TradeDataEngine::JJXXCOUNT>(),
        .request = requestPage,
        .accepts = [] { return TradeDataEngine::Instance().SFundCodeType == kRequestType; },
        .fixedColumns = true,
    });
    return query;
}

QJLCController::QJLCController() : FundQueryTable(productQuery()) {}

// The series is asked for by code and a company by number: -1 sends kSeriesCode with an empty
// company, 5 sends an empty code with "5".
bool QJLCController::requestPage(int start)
{
    const bool series = shownType == kSeries;
    const std::string company = series ? std::string() : std::to_string(shownType);
    return TradeDataEngine::Instance().request11916(series ? kSeriesCode : "", company.c_str(),
                                                    std::to_string(start).c_str(), "10", "", "", "", "", "",
                                                    kRequestType);
}

void QJLCController::viewWillAppear(bool animated)
{
    // Set before the base class runs, so that a page requested during its appearance already uses
    // the new type.
    shownType = listType;
    FundQueryTable::viewWillAppear(animated);
}

void QJLCController::onClicked(WTViewBase*, void*)
{
    size_t index = 0;
    if (!selectedRecord(index))
        return;
    // A local copy, which keeps the value pointers below valid while the message is built.
    const TradeQueryRecord record = query().record(index);
    static constexpr struct {
        const char* label;
        int tag;
    } kLines[] = { { "基金代码：", 1090 }, { "基金名称：", 1091 }, { "基金状态：", 1043 }, { "风险名称：", 1336 },
                   { "基金净值：", 1094 } };
    std::string message;
    for (const auto& line : kLines) {
        const std::string* value = record.get(line.tag);
        message += line.label;
        // A tag the record lacks leaves its label with nothing after it.
        message += value ? *value : std::string();
        message += '\n';
    }
    wt::showAlert(kDetailTitle, message, nullptr, kDetailButton);
}
