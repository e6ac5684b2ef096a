/*
 * Looks at what the engine holds and decides what a refresh should ask for, so that a timer tick
 * does not load again what is already there or on its way. The screens call dayAsk for the choice,
 * and it relies on the held-day check and the two tick helpers below. Those helpers may send a
 * packet themselves, so dayAsk is more than a query and belongs once in a refresh. All state lives
 * in the engine passed in.
 */
#include "Market/ViewController/ChartRequests.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Util/SecurityCode.h"

void requestDayMinutes(DataEngine& e, const char* code, bool full, bool withInfoMine)
{
    // The request for new minutes takes no code: it goes on with the series the engine holds, and
    // code counts only for a whole load.
    if (!full && e.hasMinuteData()) {
        e.requestMargMinute();
        return;
    }
    if (withInfoMine && e.list_infoMine)
        e.requestInfoMinTime(code, e.infoMineTime);
    e.requestMinute(code);
}

bool holdsBrokersDay(const DataEngine& e, DaySeries series)
{
    if (series == DaySeries::Futures)
        return e.securityminvallist && !e.securityminvallist->minvallist.empty() && !e.futuresMinutesOutlived()
            && e.minutesOfHeldSecurity(true);
    return e.hasMinuteData() && !e.minutesOutlived() && e.minutesOfHeldSecurity(false);
}

DayAsk dayAsk(DataEngine& e, DaySeries series, const std::string& code, bool full, bool closeAwaited)
{
    const SecurityStatic* record = e.securitystaticlist.get();
    const bool held = series == DaySeries::Futures ? e.securityminvallist && !e.securityminvallist->minvallist.empty()
                                                   : e.hasMinuteData();
    // A contract's minutes count only while the static record is of the same code, so a missing
    // record also means starting over.
    if (full || (series == DaySeries::Futures && (!record || record->code != code)))
        return DayAsk::Afresh;
    if (held && !holdsBrokersDay(e, series))
        return DayAsk::Afresh;
    // closeAwaited is tested first, so the tick helper is not called and no quote goes out when
    // the answer is Since anyway.
    if (held)
        return !closeAwaited && completeDayTickHandled(e, series, code) ? DayAsk::Nothing : DayAsk::Since;
    return dayOnItsWayTickHandled(e, series) ? DayAsk::Nothing : DayAsk::Day;
}

bool completeDayTickHandled(DataEngine& e, DaySeries series, const std::string& code)
{
    const bool futures = series == DaySeries::Futures;
    if (!(futures ? e.futuresHeldDayComplete() : e.heldDayComplete()))
        return false;
    // With an empty code or one that does not fit a request the tick still counts as handled, and
    // no quote is asked.
    if (!(futures ? e.futuresDayTurnAwaited() : e.dayTurnAwaited()) || code.empty() || !SecurityCode::fitsRequest(code))
        return true;
    if (futures)
        e.requestSecurityDData(code.c_str());
    else
        e.requestDynamic(code.c_str());
    return true;
}

bool dayOnItsWayTickHandled(DataEngine& e, DaySeries series)
{
    const bool futures = series == DaySeries::Futures;
    const SecurityMinVal* contract = e.securityminvallist.get();
    // A contract's minutes held of the broker's day go on from the last one.
    const bool held = futures ? contract && !contract->minvallist.empty() && !e.futuresMinutesOutlived()
                              : e.hasMinuteData();
    if (held || !(futures ? e.futuresDayAsked() : e.dayAsked()))
        return false;
    // A packet goes as the next is asked: the whole ask may still wait behind another (a break's
    // load behind a tick's packet), and with no tick asking it would wait for good.
    if (!e.outbox().requestQueue().empty())
        e.doSendRequest();
    return true;
}

bool klineRefreshes(const DataEngine& e, int cycle, bool full)
{
    return !full && !e.stk_kline.empty() && e.kline_type == cycle;
}

void requestIndexWhenDue(DataEngine& e)
{
    if (!e.isRequestIndexInfo)
        return;
    // Cleared before asking, so one raising of the flag gives one request however many refreshes
    // follow.
    e.isRequestIndexInfo = false;
    e.requestIndex();
}
