/*
 * Reads single values out of reply rows; of several fields with the same tag the last one wins,
 * whichever row it stands in.
 */
#include "Trade/DataProvider/TradeBusinessRows.h"

namespace trade_rows {

bool lastValue(const TradeRows& rows, int tag, std::string_view& value)
{
    bool found = false;
    for (const TradeField& f : rows.fields) {
        if (f.tag == tag) {
            value = f.value;
            found = true;
        }
    }
    // On false, value is still what the caller passed in.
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
