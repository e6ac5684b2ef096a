#include "Market/DataProvider/DataEngine.h"

#include "Foundation/Dates.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Util/TradingSession.h"

// What the dispatch rules ask of the held series.

bool DataEngine::hasMinuteData() const
{
    return stk_minute && !stk_minute->mins.empty();
}

namespace {

// The session of the held static record's security; the exchange's while none is held.
const TradingSession& sessionOf(const SecurityStatic* record, bool futures)
{
    if (!record)
        return TradingSession::exchange();
    return futures ? TradingSession::ofFutures(record->market, record->type) : TradingSession::of(record->market, record->type);
}

// The device's clock inside the session, on a weekday: a day held complete now is not today's,
// whenever it was loaded (a broker that turns its day at or after the open still answers with
// the day before).
bool sessionUnderway(const TradingSession& session, double now)
{
    const fnd::DateComponents c = fnd::Dates::components(now);
    if (c.weekday == 1 || c.weekday == 7)
        return false;
    const int minute = c.hour * 60 + c.minute;
    return minute >= session.opensAt() && session.tradingMinute(minute) < session.minutesOfDay() - 1;
}

// Whether a series held, of `held` minutes of `session`'s day, is outlived (HeldDay) or complete
// while the device's clock says that day is still under way.
bool outlivedSeries(const HeldDay& day, uint64_t connection, size_t held, const TradingSession& session)
{
    const double now = fnd::Dates::now();
    return day.outlived(connection, now, session.opensAt())
        || (int(held) >= session.minutesOfDay() && sessionUnderway(session, now));
}

} // namespace

bool DataEngine::minutesOutlived() const
{
    return stk_minute
        && outlivedSeries(minutesDay, connectionCuts, stk_minute->mins.size(), sessionOf(securitystaticlist.get(), false));
}

bool DataEngine::heldDayComplete() const
{
    const SecurityStatic* record = securitystaticlist.get();
    return record && stk_minute && int(stk_minute->mins.size()) >= sessionOf(record, false).minutesOfDay()
        && !minutesOutlived();
}

bool DataEngine::futuresMinutesOutlived() const
{
    return securityminvallist
        && outlivedSeries(futuresMinutesDay, connectionCuts, securityminvallist->minvallist.size(),
                          sessionOf(securitystaticlist.get(), true));
}

bool DataEngine::futuresHeldDayComplete() const
{
    const SecurityStatic* record = securitystaticlist.get();
    return record && securityminvallist
        && int(securityminvallist->minvallist.size()) >= sessionOf(record, true).minutesOfDay() && !futuresMinutesOutlived();
}

// Bars put in place by other means count as a held series too.
bool DataEngine::hasKlineData() const
{
    return stk_klineHeld || !stk_kline.empty();
}

bool DataEngine::hasKlineBars() const
{
    return !stk_kline.empty();
}
