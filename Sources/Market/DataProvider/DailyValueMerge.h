#pragma once

#include "Core/Log.h"
#include "Foundation/ByteReader.h"
#include "Market/DataProvider/KLineItem.h"

#include <cstddef>
#include <cstdint>

// Merges an answer of dated daily values (an i16 count, then entries of an i32 date and the
// value) into the held bars with one forward cursor: answers and bars both run in ascending date
// order, so an entry whose date is not found from the cursor on is dropped and the cursor stays.
// The full form sets the date range to the first and last matched dates; the incremental form
// only widens it. An answer whose entries run past the payload changes nothing.
inline void mergeDailyValues(KLineSeries& bars, const uint8_t* payload, int length, size_t entrySize,
                             float (*readValue)(fnd::ByteReader&), float KLineItem::*field, int& beginDate,
                             int& endDate, bool incremental)
{
    fnd::ByteReader r(payload, length > 0 ? size_t(length) : 0);
    const int16_t n = r.i16();
    if (!r.ok() || (n > 0 && size_t(n) * entrySize > r.remaining())) {
        base::log::system("--忽略日线数据: 长度不符--");
        return;
    }
    size_t cursor = 0;
    bool firstMatch = true;
    for (int i = 0; i < n; ++i) {
        const int32_t date = r.i32();
        const float value = readValue(r);
        size_t at = cursor;
        while (at < bars.size() && bars[at].date != date)
            ++at;
        if (at == bars.size())
            continue;
        bars[at].*field = value;
        cursor = at;
        if (incremental) {
            if (firstMatch && (beginDate == 0 || beginDate > date))
                beginDate = date;
            if (date > endDate)
                endDate = date;
        } else {
            if (firstMatch)
                beginDate = date;
            endDate = date;
        }
        firstMatch = false;
    }
}
