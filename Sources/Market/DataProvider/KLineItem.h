#pragma once

#include <memory>
#include <string>
#include <vector>

class BSItem;

// One bar of the held K-line series. Prices are integers with the security's implied decimals.
class KLineItem {
public:
    int ktype { 0 };  // 7 day, 8 week or month, 1 any minute period
    int date { 0 };   // YYYYMMDD, or the packed minute time for minute bars
    int open { 0 }, high { 0 }, low { 0 }, close { 0 };
    int vol { 0 };
    int amount { 0 };
    int eropen { 0 }, erhigh { 0 }, erlow { 0 }, erclose { 0 };
    int position { 0 };
    const KLineItem* preKItem { nullptr };  // the bar before, not owned
    float ddxvalue { 0 }, ddyvalue { 0 }, ddzvalue { 0 };
    float suplvalue { 0 };
    std::shared_ptr<BSItem> bsitem;

    std::string strdate, stropen, strhigh, strlow, strclose, strvol, stramount, strposition,
        strincstock, strzf, strhs, streropen, strerhigh, strerlow, strerclose, strerzf,
        strddxvalue, strddyvalue, strddzvalue, strsuplvalue;
};

// The held bars in ascending date order; each bar's preKItem is the one before it.
using KLineSeries = std::vector<KLineItem>;
