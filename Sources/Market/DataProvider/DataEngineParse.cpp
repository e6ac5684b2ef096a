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

} // namespace

bool DataEngine::minutesOutlived() const
{
    return stk_minute
        && minutesDay.outlived(connectionCuts, fnd::Dates::now(), sessionOf(securitystaticlist.get(), false).opensAt());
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
        && futuresMinutesDay.outlived(connectionCuts, fnd::Dates::now(), sessionOf(securitystaticlist.get(), true).opensAt());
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
