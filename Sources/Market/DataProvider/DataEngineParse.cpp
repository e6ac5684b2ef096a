#include "Market/DataProvider/DataEngine.h"

// What the dispatch rules ask of the held series.

bool DataEngine::hasMinuteData() const
{
    return stk_minute && !stk_minute->mins.empty();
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
