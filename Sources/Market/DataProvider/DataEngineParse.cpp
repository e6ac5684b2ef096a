#include "Market/DataProvider/DataEngine.h"

// What the dispatch rules ask of the held series.

bool DataEngine::hasMinuteData() const
{
    return stk_minute && !stk_minute->mins.empty();
}

// The series is an object of the engine from the start; only its bars come and go.
bool DataEngine::hasKlineData() const
{
    return true;
}

bool DataEngine::hasKlineBars() const
{
    return !stk_kline.empty();
}
