/*
 * Reads reply records for the query tables and turns their fields into cell and alert texts. A
 * record is read in one of two ways: by a member's own fixed tags, or through the column
 * dictionary held by the trade engine, whose titles and tags are parallel lists matched by
 * position. hasDictionary makes that choice, and the detail and cell builders then look values up
 * with find. Lookups return pointers into the record's own lists, with null for a tag the row
 * lacks.
 */
#include "Trade/View/TradeQuery.h"

#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/TradeHelper.h"

namespace {

TradeHelper::Code codeOf(const std::string* value)
{
    return value ? TradeHelper::Code(*value) : std::nullopt;
}

// Callers get a reference, so the empty list has to outlive the call; a local one would dangle.
const std::vector<std::string>& noStrings()
{
    static const std::vector<std::string> none;
    return none;
}

} // namespace

const std::string* TradeQueryRecord::find(std::string_view tag) const
{
    if (!m_heads || !m_values)
        return nullptr;
    // Stops at the shorter list, so a tag without a value counts as missing. For tags 1026, 1019,
    // 1026 find gives the value at position 0 and findLast the one at position 2.
    for (size_t i = 0; i < m_heads->size() && i < m_values->size(); ++i)
        if ((*m_heads)[i] == tag)
            return &(*m_values)[i];
    return nullptr;
}

const std::string* TradeQueryRecord::findLast(std::string_view tag) const
{
    if (!m_heads || !m_values)
        return nullptr;
    const std::string* found = nullptr;
    for (size_t i = 0; i < m_heads->size() && i < m_values->size(); ++i)
        if ((*m_heads)[i] == tag)
            found = &(*m_values)[i];
    return found;
}

bool TradeQuery::hasDictionary() const
{
    // fixedColumns wins over a delivered dictionary. The two getters below don't look at that
    // flag, so ask here before relying on them.
    return !fixedColumns && TradeDataEngine::Instance().hasDictionary(reply);
}

const std::vector<std::string>& TradeQuery::dictionaryTitles() const
{
    const TradeDataEngine::ColumnDictionary* dictionary = TradeDataEngine::Instance().dictionary(reply);
    return dictionary ? dictionary->Headers : noStrings();
}

const std::vector<std::string>& TradeQuery::dictionaryTags() const
{
    const TradeDataEngine::ColumnDictionary* dictionary = TradeDataEngine::Instance().dictionary(reply);
    return dictionary ? dictionary->fields : noStrings();
}

// The result has one text per line, in the order of the lines. With a dictionary, a line that no
// column matches stays empty and its text function is not called; in fixed mode the function is
// called even for a missing value and receives null.
std::vector<std::string> TradeQuery::detailValues(const TradeQueryRecord& record,
                                                 const std::vector<DetailLine>& lines) const
{
    std::vector<std::string> values(lines.size());
    if (hasDictionary()) {
        const std::vector<std::string>& titles = dictionaryTitles();
        const std::vector<std::string>& tags = dictionaryTags();
        for (size_t i = 0; i < titles.size() && i < tags.size(); ++i) {
            const std::string* value = record.find(tags[i]);
            if (!value)
                continue;
            // A column fills the first line it fits; a later column of that line overwrites.
            for (size_t line = 0; line < lines.size(); ++line) {
                const DetailLine& d = lines[line];
                if (titles[i] == d.title || (detailByTag && tags[i] == std::to_string(d.tag))) {
                    values[line] = d.text(value);
                    // Stopping at the first match means two lines with the same title never both
                    // fill: the second stays empty unless detailByTag matches it through another
                    // column.
                    break;
                }
            }
        }
    } else {
        for (size_t line = 0; line < lines.size(); ++line)
            values[line] = lines[line].text(record.get(lines[line].tag));
    }
    return values;
}

std::string TradeQuery::detailText(const TradeQueryRecord& record) const
{
    const std::vector<std::string> values = detailValues(record, detail);
    std::string message;
    for (size_t line = 0; line < detail.size(); ++line) {
        // The break goes before each line but the first, so two lines give "label value", one
        // break, "label value" and nothing after.
        if (line > 0)
            message += '\n';
        message += detail[line].label;
        message += values[line];
    }
    return message;
}

std::string TradeQuery::dictionaryDetailText(const TradeQueryRecord& record) const
{
    const std::vector<std::string>* heads = record.heads();
    const std::vector<std::string>* values = record.values();
    if (!heads || !values)
        return {};
    const std::vector<std::string>& titles = dictionaryTitles();
    const std::vector<std::string>& columns = dictionaryTags();
    std::string text;
    // Walks every field for each column instead of using find, so a tag sent twice gives two lines
    // under the same title. Each line ends in a break, the last one too, unlike detailText.
    for (size_t j = 0; j < titles.size() && j < columns.size(); ++j)
        for (size_t f = 0; f < heads->size() && f < values->size(); ++f)
            if ((*heads)[f] == columns[j]) {
                // The title is tested as well, so a currency column sent under a different tag
                // still shows a name.
                const bool currency = columns[j] == "1028" || titles[j] == "币种";
                text += titles[j] + ": " + (currency ? query_text::currencyName(&(*values)[f]) : (*values)[f]) + "\n";
            }
    return text;
}

namespace query_text {

std::string raw(const std::string* value)
{
    return value ? *value : std::string();
}

std::string entrustType(const std::string* value)
{
    return TradeHelper::Instance().getEntrustType(codeOf(value)).value_or(std::string());
}

std::string currencyName(const std::string* value)
{
    return TradeHelper::Instance().getCurrencyName(codeOf(value)).value_or(std::string());
}

std::string amount(const std::string* value)
{
    return value ? TradeDataEngine::getAmountString(*value) : std::string();
}

std::string dictionaryCell(const TradeQueryRecord& record, std::string_view tag, TradeQuery::CellText others,
                           bool kindAsSent)
{
    const std::string* value = record.find(tag);
    // "--" marks a tag the row lacks. A value that is present but has no name in its code table
    // comes out as an empty text instead.
    if (!value)
        return "--";
    // Has to come before the tables, or tag 1026 would be translated as an order kind.
    if (kindAsSent && tag == "1026")
        return *value;
    const TradeHelper& helper = TradeHelper::Instance();
    TradeHelper::Text text;
    if (tag == "1026")
        text = helper.getEntrustType(*value);
    else if (tag == "1028")
        text = helper.getCurrencyName(*value);
    else if (tag == "1214")
        text = helper.getCancelCode(*value);
    else if (tag == "1193")
        text = helper.getTransferName(*value);
    else if (tag == "1021")
        text = helper.getTradeTypeCode(*value);
    else
        return others(value);
    return text.value_or(std::string());
}

} // namespace query_text
