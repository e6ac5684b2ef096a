#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One reply record as the query tables read it, whatever its class: a text per known tag in
// fixed mode, the tag and value lists (in reply order) in dictionary mode.
class TradeQueryRecord {
public:
    template <class Record>
    explicit TradeQueryRecord(const Record& record)
        : m_record(&record)
        , m_get([](const void* r, int tag) { return static_cast<const Record*>(r)->get(tag); })
        , m_heads(record.getWTHead())
        , m_values(record.getWTField())
    {
    }

    // Fixed mode: the text of a tag the record's class knows; nothing when the row lacked it.
    const std::string* get(int tag) const { return m_get(m_record, tag); }
    // Dictionary mode: the value at the first position whose tag is `tag`.
    const std::string* find(std::string_view tag) const;
    // Dictionary mode: the value at the last such position.
    const std::string* findLast(std::string_view tag) const;
    // Dictionary mode: every field, tags and values in reply order; none in fixed mode.
    const std::vector<std::string>* heads() const { return m_heads; }
    const std::vector<std::string>* values() const { return m_values; }

private:
    const void* m_record;
    const std::string* (*m_get)(const void*, int);
    const std::vector<std::string>* m_heads;
    const std::vector<std::string>* m_values;
};

// What one member of the query-table family shows and sends; everything else is the family's.
// Members are built once (TradeQueryMembers) and live for the process.
struct TradeQuery {
    // The text a value shows as; the value is missing when the row lacked its tag.
    using CellText = std::string (*)(const std::string* value);
    struct Column {
        const char* title;
        int tag;
        CellText text;
        bool yellow { false };
    };
    // One line of the row's detail alert: a label ending in "：" and its value. In dictionary
    // mode the value comes from the column titled `title` (or, when the member says so, the
    // column of the tag).
    struct DetailLine {
        const char* label;
        int tag;
        const char* title;
        CellText text;
    };
    enum class Paging {
        TenRows,   // ten rows a page from the server's total; the caption counts pages of ten
        SinglePage, // every row in one reply; swipes do nothing; the caption is page 1 of what fits
        Local       // every row in one reply, shown ten a page; swipes turn the pages without a request
    };
    enum class EmptyText {
        KeptAfterEmptyReply, // "-无记录-" from an empty reply until the screen shows again
        ShownOnce            // "-无记录-" for one drawing after a reply without rows
    };

    // Where the rows come from.
    struct Source {
        size_t (*count)();    // records of the last reply
        TradeQueryRecord (*record)(size_t index);
        int (*total)();       // rows on the server
        void (*clearTotal)(); // when the screen has gone; none for a single page
    };

    const char* caption;
    int reply;                   // the list is rebuilt on this number; its column dictionary
    std::vector<Column> columns; // without a dictionary
    CellText dictionaryOthers;   // dictionary tags outside the trade code tables
    Source source;
    bool (*request)(int start);  // the page from that row
    bool (*accepts)();           // the reply is this screen's (request type tag); none: always
    bool (*requestFirst)() { nullptr }; // the first page as the screen shows; none: request(0)
    Paging paging { Paging::TenRows };
    EmptyText empty { EmptyText::KeptAfterEmptyReply };
    std::vector<DetailLine> detail {}; // none: a tap does nothing
    bool detailByTag { false };
    // A refused read shows the server's text, and the list stops saying it is loading.
    bool reportsFailure { false };
    // What the empty list reads after a refused read; none: nothing.
    const char* failedText { nullptr };
    // A downward swipe turns to the next page, an upward one to the previous (the fund deals).
    bool forwardOnDownSwipe { false };
    // Always the member's own columns, whatever dictionary the login gave for the reply.
    bool fixedColumns { false };
    int visibleColumns { 2 };
    // Tag 1026 of a dictionary shown as sent (the share-transfer kinds), not as an order kind.
    bool kindAsSent { false };
    // A tap lists "title: value" for every field of each dictionary column, the currency by name.
    bool dictionaryDetail { false };

    size_t count() const { return source.count(); }
    TradeQueryRecord record(size_t index) const { return source.record(index); }
    int total() const { return source.total(); }

    bool hasDictionary() const;
    // The dictionary's titles and tags; empty when the login delivered none for the reply.
    const std::vector<std::string>& dictionaryTitles() const;
    const std::vector<std::string>& dictionaryTags() const;
    // The detail alert's text for a record (no line break after the last value).
    std::string detailText(const TradeQueryRecord& record) const;
    // The values of those lines for a record: with a dictionary each column fills the first line
    // whose title (or tag, by detailByTag) it bears, a later column of that line overwriting.
    std::vector<std::string> detailValues(const TradeQueryRecord& record, const std::vector<DetailLine>& lines) const;
    // The dictionary detail: a line for every field of each column's tag, in dictionary order.
    std::string dictionaryDetailText(const TradeQueryRecord& record) const;
};

// Value texts shared by the members.
namespace query_text {
std::string raw(const std::string* value);
std::string entrustType(const std::string* value);
std::string currencyName(const std::string* value);
std::string amount(const std::string* value);
// A dictionary cell: the code tables by tag, else `others`; "--" when the row lacks the tag.
std::string dictionaryCell(const TradeQueryRecord& record, std::string_view tag, TradeQuery::CellText others,
                           bool kindAsSent = false);
} // namespace query_text
