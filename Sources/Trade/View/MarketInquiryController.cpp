/*
 * Describes the list of intention quotes to the generic query table and turns a tapped row into
 * the values the quote menu needs. The query object is shared: the table pages through it, quoteOf
 * reads records from it, and the filtered list copies it and replaces its request. How a record is
 * read depends on whether the server sent a dictionary of columns.
 */
#include "Trade/View/MarketInquiryController.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/TradeQueryEngineList.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <array>
#include <string>
#include <utility>

namespace {

// The kind code of a quote's buy/sell description.
constexpr std::array<std::pair<std::string_view, const char*>, 6> kKindOfDescription { {
    { "意向买入", "64" }, { "意向卖出", "65" }, { "定价买入", "66" },
    { "定价卖出", "67" }, { "成交确认买入", "68" }, { "成交确认卖出", "69" },
} };

} // namespace

const TradeQuery& MarketInquiryController::inquiryQuery()
{
    using namespace query_text;
    static const TradeQuery query {
        .caption = "意向行情查询",
        .reply = trade_fn::kShareTransferQuotesReply,
        .columns = { { "意向序列号", 1346, raw, true }, { "证券代码", 1036, raw }, { "证券名称", 1037, raw },
                     { "委托数量", 1040, raw }, { "委托价格", 1041, raw }, { "买卖标志", 1026, raw },
                     { "买卖说明", 1027, raw }, { "席位代码", 1059, raw }, { "客户名称", 1018, raw },
                     { "用户电话", 1024, raw }, { "申报时间", 1248, raw }, { "约定序号", 1347, raw },
                     { "行情刷新时间", 1348, raw }, { "可操作类型", 1382, raw } },
        .dictionaryOthers = raw,
        .source = engineSource<&TradeDataEngine::GFZR12074, &TradeDataEngine::GFZRCOUNT>(),
        .request = [](int start) {
            // The two empty strings are the code and the kind, so this asks for the quotes
            // unfiltered.
            return TradeDataEngine::Instance().request12074(std::to_string(start).c_str(), "10", "", "");
        },
        // 12074 carries no request type tag: every reply is the list's, the filtered list's too.
        .accepts = nullptr,
        .kindAsSent = true,
    };
    return query;
}

MarketInquiryController::MarketInquiryController() : TradeQueryTable(inquiryQuery()) {}

// Reads fixed tags when there is no dictionary; otherwise walks the dictionary's columns and sorts
// each value by tag or title. The index must be that of a record the query holds.
MarketInquiryController::Quote MarketInquiryController::quoteOf(size_t index)
{
    const TradeQueryRecord record = inquiryQuery().record(index);
    Quote quote;
    // A tag the record lacks becomes "" instead of a null dereference.
    auto text = [](const std::string* value) { return value ? *value : std::string(); };
    if (!inquiryQuery().hasDictionary()) {
        quote.code = text(record.get(1036));
        quote.seat = text(record.get(1059));
        quote.promise = text(record.get(1347));
        quote.type = text(record.get(1382));
        // Here the kind is the code sent in 1026. The dictionary branch below derives it from the
        // description in 1027 and does not read 1026.
        quote.kind = text(record.get(1026));
        return quote;
    }
    // A column supplies a value by its tag or its title; a later column overwrites an earlier.
    // Values no column supplies go as "", so no earlier quote's value reaches an order.
    const std::vector<std::string>& titles = inquiryQuery().dictionaryTitles();
    const std::vector<std::string>& tags = inquiryQuery().dictionaryTags();
    // Titles and tags are parallel lists; stopping at the shorter one keeps both lookups in range.
    for (size_t i = 0; i < titles.size() && i < tags.size(); ++i) {
        const std::string* value = record.find(tags[i]);
        if (!value)
            continue;
        const std::string& tag = tags[i];
        const std::string& title = titles[i];
        // The first matching branch takes the column, so one column fills at most one value. A
        // 1027 value of "定价卖出" gives kind "67"; a description outside the table leaves the kind as
        // it was. The type stays unset, not "", when no column supplies it.
        if (tag == "1036" || title == "证券代码")
            quote.code = *value;
        else if (tag == "1059" || title == "席位代码")
            quote.seat = *value;
        else if (tag == "1347" || title == "约定序号")
            quote.promise = *value;
        else if (tag == "1382" || title == "可操作类型")
            quote.type = *value;
        else if (tag == "1027")
            for (const auto& [description, code] : kKindOfDescription)
                if (*value == description)
                    quote.kind = code;
    }
    return quote;
}

void MarketInquiryController::onClicked(WTViewBase*, void*)
{
    size_t index = 0;
    // Without a selected record the index means nothing, so no menu opens.
    if (!selectedRecord(index))
        return;
    const Quote quote = quoteOf(index);
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kMarketInquiryMenu, quote.code, quote.seat, quote.promise, quote.type, quote.kind);
}
