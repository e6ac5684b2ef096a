#pragma once

#include "Trade/DataProvider/TradeText.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

// Row reading shared by the business replies (orders, queries, funds, transfers).
namespace trade_rows {

using RowRules = TradeRowRules;
using ::readRows;

// The value of the last field tagged tag in any row; false when no row has one.
bool lastValue(const TradeRows& rows, int tag, std::string_view& value);

// The text of a reply value, the empty text when it is not UTF-8.
inline std::string utf8Or(std::string_view value)
{
    return isValidUtf8(value) ? std::string(value) : std::string();
}

// The value of the last kept tag of an indexed reply into out (reset first).
void oneValue(std::string_view text, int tag, std::string& out);

// Fills one record per row: every field into WTHead/WTField in dictionary mode (a broken value
// kept as an empty text, so the lists stay parallel), else the record's known tags.
template <typename Record>
void fillRecords(const TradeRows& rows, bool byDictionary, std::vector<Record>& list)
{
    list.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        Record record;
        if (byDictionary) {
            record.WTHead.emplace();
            record.WTField.emplace();
            for (const TradeField& f : rows.row(i)) {
                record.WTHead->push_back(std::to_string(f.tag));
                record.WTField->emplace_back(isValidUtf8(f.value) ? f.value : std::string_view());
            }
        } else {
            for (const TradeField& f : rows.row(i))
                if (isValidUtf8(f.value))
                    record.set(f.tag, f.value);
        }
        list.push_back(std::move(record));
    }
}

// Nul-safe view of a caller's argument.
inline std::string_view arg(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

// The leading number of a caller's argument; 0 when it holds none.
inline int numberOf(const char* text)
{
    std::string_view value = arg(text);
    int n = 0;
    std::from_chars(value.data(), value.data() + value.size(), n);
    return n;
}

} // namespace trade_rows
