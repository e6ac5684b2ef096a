#pragma once

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace testing_support {

constexpr int kIndexDayMinutes = 241;

// A slow swing with a quicker ripple around 3200 points.
inline int32_t indexPriceAt(int i)
{
    return 320000 + int32_t(4000 * std::sin(i / 25.0) + 700 * std::sin(i / 3.0));
}

// SH000001 open in the engine with a whole day: its static record, a quote and 241 minutes
// from 09:30 with the midday break.
inline void holdSampleIndexDay()
{
    DataEngine& e = DataEngine::Instance();
    e.stk_code = "SH000001";
    e.stk_name = "上证指数";
    e.stk_type = 0;
    auto s = std::make_unique<SecurityStatic>();
    s->code = "SH000001";
    s->market = 1;
    s->median = 2;
    s->lastclose = 320000;
    e.securitystaticlist = std::move(s);
    auto d = std::make_unique<Stkdynamic>();
    d->newprice = indexPriceAt(kIndexDayMinutes - 1);
    d->lastclose = 320000;
    d->open = 320500;
    d->high = 326000;
    d->low = 314000;
    d->vol = 123456789;
    d->amount = 23456789;
    e.stk_dynamic = std::move(d);
    auto m = std::make_unique<StkMinute>();
    m->closeprice = 320000;
    int32_t vol = 0;
    for (int i = 0; i < kIndexDayMinutes; ++i) {
        vol += 500 + (i * 53) % 900;
        const int t = 9 * 60 + 30 + i + (i >= 120 ? 90 : 0);
        StkMinuteItem item;
        item.time = t / 60 * 100 + t % 60;
        item.price = indexPriceAt(i);
        item.vol = vol;
        item.ave = indexPriceAt(i) - 300;
        m->mins.push_back(item);
    }
    e.stk_minute = std::move(m);
}

} // namespace testing_support
