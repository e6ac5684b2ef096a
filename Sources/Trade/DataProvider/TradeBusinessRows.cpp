#include "Trade/DataProvider/TradeBusinessRows.h"

#include <charconv>

namespace trade_rows {

namespace {

int leadingCount(std::string_view field)
{
    std::string_view value = fieldValue(field);
    int n = 0;
    std::from_chars(value.data(), value.data() + value.size(), n);
    return n < 0 ? 0 : n;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

bool readRows(std::string_view text, const RowRules& rules, int& count, TradeRows& rows, int requested)
{
    rows.clear();
    TradeFieldCursor cursor(text);
    std::string_view field;
    if (rules.countFirst) {
        if (text.size() <= 7 || !startsWith(text, "21000=") || !cursor.next(field))
            return false;
        count = leadingCount(field);
    } else {
        if (text.size() <= 6 || !startsWith(text, "1289=") || !cursor.next(field))
            return false;
        count = leadingCount(field);
        if (text.size() - cursor.offset() <= 7 || !cursor.next(field) || !startsWith(field, "21000="))
            return false;
    }
    int announced = leadingCount(field);
    if (announced > kMaxTradeRows)
        announced = kMaxTradeRows;

    bool endOfData = false;
    for (int i = 0; i < announced && !endOfData; ++i) {
        if (cursor.atEnd() && i >= requested)
            break;
        size_t first = rows.fields.size();
        while (cursor.next(field)) {
            int tag = fieldTag(field);
            if (tag == 21003)
                break;
            if (tag < 0 || tag == 21002 || (tag == 21000 && rules.skip21000))
                continue;
            if (tag == 21001) {
                if (rules.endMarker)
                    endOfData = true;
                continue;
            }
            if (!endOfData)
                rows.fields.push_back({ tag, fieldValue(field) });
        }
        if (endOfData)
            rows.fields.resize(first);
        else
            rows.rowStart.push_back(uint32_t(first));
    }
    return true;
}

bool lastValue(const TradeRows& rows, int tag, std::string_view& value)
{
    bool found = false;
    for (const TradeField& f : rows.fields) {
        if (f.tag == tag) {
            value = f.value;
            found = true;
        }
    }
    return found;
}

void oneValue(std::string_view text, int tag, std::string& out)
{
    out.clear();
    TradeRows rows;
    readIndexedReply(text, rows);
    std::string_view value;
    if (lastValue(rows, tag, value))
        out = utf8Or(value);
}

} // namespace trade_rows
