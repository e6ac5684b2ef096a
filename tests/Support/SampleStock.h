#pragma once

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"

#include <memory>

namespace testing_support {

// SH600100 open in the engine: its static record (two decimals, limits 11.00 / 9.00, share
// counts) and a quote at 10.50 against a previous close of 10.00.
inline void holdSampleStock()
{
    DataEngine& e = DataEngine::Instance();
    e.stk_code = "SH600100";
    e.stk_name = "长城电工";
    e.stk_type = 1;
    auto s = std::make_unique<SecurityStatic>();
    s->code = "SH600100";
    s->type = 1;
    s->median = 2;
    s->unit = 100;
    s->lastclose = 1000;
    s->stopprice = 1100;
    s->stopfall = 900;
    s->yposition = 100000000;
    s->totalequity = 200000000;
    e.securitystaticlist = std::move(s);
    auto d = std::make_unique<Stkdynamic>();
    d->newprice = 1050;
    d->vol = 20000;
    d->amount = 2100;
    d->high = 1080;
    d->low = 990;
    d->open = 1010;
    d->lastclose = 1000;
    d->gb = 1;
    d->lb = 15000;
    d->innervol = 8000;
    d->xs = 120;
    e.stk_dynamic = std::move(d);
}

} // namespace testing_support
