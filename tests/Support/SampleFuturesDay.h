/*
 * Fills the shared DataEngine with one repeatable futures day: static record, minute list, then a
 * quote whose price, high, low and volume are taken from those minutes so that the two agree.
 */
#pragma once

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"

#include <cmath>
#include <memory>

namespace testing_support {

// A whole 241-minute day of the index futures contract "IF2612" as qel-sim shapes it: static data
// settled at 3895.0, the quote and every minute with its open interest; the product fields set.
inline void holdSampleFuturesDay(int minutes = 241)
{
    DataEngine& e = DataEngine::Instance();
    e.productCode = e.tmpProductCode = "IF2612";
    e.securityMinuteTitle = "沪深300期货2612";
    auto s = std::make_unique<SecurityStatic>();
    s->code = "IF2612";
    s->name = e.securityMinuteTitle;
    s->market = 7;
    s->type = 7;
    s->median = 1;
    s->lastclose = 39000;
    // Limits a tenth either side of lastclose.
    s->stopprice = 42900;
    s->stopfall = 35100;
    s->totalequity = 38950;
    e.securitystaticlist = std::move(s);
    auto m = std::make_unique<SecurityMinVal>();
    int32_t volume = 0, high = 0, low = 1 << 30;
    for (int i = 0; i < minutes; ++i) {
        // A running total, not the minute's own trade: 50 at i = 0, then 50 + 53 more makes 153.
        volume += 50 + (i * 53) % 90;
        SecurityMinValItem item;
        // Minutes since midnight, skipping the midday break: i = 134 is 689, or 1129, and i = 135
        // is 690 + 90 = 780, or 1300. The last of 241 is 1445.
        const int t = 9 * 60 + 15 + i + (i >= 135 ? 90 : 0);
        item.dtime = t / 60 * 100 + t % 60;
        item.newprice = 39000 + int32_t(300 * std::sin(i / 25.0) + 40 * std::sin(i / 3.0));
        item.avgprice = item.newprice - 20;
        item.volume = volume;
        item.position = 4000 + i;
        high = std::max(high, item.newprice);
        low = std::min(low, item.newprice);
        m->minvallist.push_back(item);
    }
    m->num = minutes;
    e.securityminvallist = std::move(m);
    auto d = std::make_unique<SecurityDynamic>();
    // Read back through the engine because m was moved from above; an empty day falls back to the
    // last close.
    d->newprice = e.securityminvallist->minvallist.empty() ? 39000 : e.securityminvallist->minvallist.back().newprice;
    d->openprice = 39000;
    d->highprice = high;
    d->lowprice = low;
    d->volume = volume;
    d->avgprice = 39010;
    // One more than the last minute's open interest: 4241 against 4240 for a whole day.
    d->position = 4000 + minutes;
    e.securitydynamiclist = std::move(d);
}

} // namespace testing_support
