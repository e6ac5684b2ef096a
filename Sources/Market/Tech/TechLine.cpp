/*
 * Lets one indicator compute on its own: calculate fills temporary price columns from m_klines, or
 * leaves them empty without bars, then runs compute.
 */
#include "Market/Tech/TechLine.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/Tech/TechPrices.h"

void TechLine::calculate(int cycle)
{
    TechPrices prices;
    if (m_klines)
        prices.fill(*m_klines, useExRightsPrices(cycle));
    compute(prices);
}

bool TechLine::useExRightsPrices(int cycle)
{
    if (cycle != 7)
        return false;
    const DataEngine& engine = DataEngine::Instance();
    return useExRightsPrices(cycle, engine.stockERType, engine.stk_type);
}
