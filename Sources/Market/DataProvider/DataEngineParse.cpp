#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Foundation/Dates.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Util/TradingSession.h"

// What the dispatch rules ask of the held series.

bool DataEngine::hasMinuteData() const
{
    return stk_minute && !stk_minute->mins.empty();
}

bool DataEngine::dayAsked() const
{
    return minuteAsks.wholeOut();
}

namespace {

// The session of the held static record's security; the exchange's while none is held.
const TradingSession& sessionOf(const SecurityStatic* record, bool futures)
{
    if (!record)
        return TradingSession::exchange();
    return futures ? TradingSession::ofFutures(record->market, record->type) : TradingSession::of(record->market, record->type);
}

// The device's clock inside the session, on a weekday.
bool sessionUnderway(const TradingSession& session, double now)
{
    const fnd::DateComponents c = fnd::Dates::components(now);
    if (!TradingSession::opensOn(c.weekday))
        return false;
    const int minute = c.hour * 60 + c.minute;
    return minute >= session.opensAt() && session.tradingMinute(minute) < session.minutesOfDay() - 1;
}

bool completeDay(size_t held, const TradingSession& session) { return int(held) >= session.minutesOfDay(); }

} // namespace

const TradingSession& DataEngine::followedSession() const
{
    return sessionOf(securitystaticlist.get(), false);
}

std::string DataEngine::heldSecurity() const
{
    return securitystaticlist ? securitystaticlist->code : std::string();
}

bool DataEngine::minutesOutlived() const
{
    return stk_minute
        && minutesDay.outlived(connectionCuts, fnd::Dates::now(), sessionOf(securitystaticlist.get(), false).opensAt());
}

bool DataEngine::minutesOfHeldSecurity(bool futures) const
{
    return (futures ? futuresMinutesDay : minutesDay).of(heldSecurity());
}

bool DataEngine::heldDayComplete() const
{
    const SecurityStatic* record = securitystaticlist.get();
    return record && stk_minute && completeDay(stk_minute->mins.size(), sessionOf(record, false)) && !minutesOutlived();
}

bool DataEngine::dayTurnAwaited() const
{
    return heldDayComplete() && sessionUnderway(sessionOf(securitystaticlist.get(), false), fnd::Dates::now());
}

bool DataEngine::futuresMinutesOutlived() const
{
    return securityminvallist
        && futuresMinutesDay.outlived(connectionCuts, fnd::Dates::now(), sessionOf(securitystaticlist.get(), true).opensAt());
}

bool DataEngine::futuresHeldDayComplete() const
{
    const SecurityStatic* record = securitystaticlist.get();
    return record && securityminvallist && completeDay(securityminvallist->minvallist.size(), sessionOf(record, true))
        && !futuresMinutesOutlived();
}

bool DataEngine::futuresDayTurnAwaited() const
{
    return futuresHeldDayComplete() && sessionUnderway(sessionOf(securitystaticlist.get(), true), fnd::Dates::now());
}

bool DataEngine::futuresDayAsked() const
{
    if (!futuresMinuteAsks.wholeOut())
        return false;
    // Not handed yet (no send time) it is still on its way; one past its lifetime is lost, and
    // the day is asked again.
    const double since = futuresMinuteAsks.oldestOut();
    return since <= 0 || !engine_limits::pastLifetime(since, base::RunLoop::main().now());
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

void DataEngine::quoteHeard(HeldDay::QuoteMark mark, bool futures)
{
    HeldDay& day = futures ? futuresMinutesDay : minutesDay;
    const bool watched = futures ? futuresDayTurnAwaited() : dayTurnAwaited();
    // A day outlived already was told as such (a new connection, the open): its turn is no news.
    const bool outlived = futures ? futuresMinutesOutlived() : minutesOutlived();
    if (day.quoted(connectionCuts, heldSecurity(), mark, watched) && !outlived)
        turnFound(futures);
    // Minutes of a day the broker may have left would be drawn under this quote, which may be of
    // its new day: they go, and the screens ask for the day whole as for none held.
    if (futures ? futuresMinutesOutlived() : minutesOutlived()) {
        base::log::system("--所持分钟线或属前一交易日, 不与新报价同示--");
        dropDaySeries(futures);
    }
}

void DataEngine::dropDaySeries(bool futures)
{
    if (futures) {
        securityminvallist.reset();
        return;
    }
    stk_minute.reset();
    forgetLevel2Minutes();
}

void DataEngine::brokersDayLeft(bool futures)
{
    // Outlived already, the turn is no news: a new connection, a wake or the open told it.
    const bool told = futures ? futuresMinutesOutlived() : minutesOutlived();
    (futures ? futuresMinutesDay : minutesDay).disowned();
    dropDaySeries(futures);
    if (!told)
        turnFound(futures);
}

void DataEngine::turnFound(bool futures)
{
    // A contract's quote of the new day would be shown against the previous settlement its static
    // record holds, of the day before: neither shows until the break asks both. A stock's order
    // book of the day before does not stand under the new day's quote.
    if (futures)
        securitydynamiclist.reset();
    else
        buyselldata.reset();
    m_breaks->brokerDayTurned();
}
