#include "Market/Tech/TechLine.h"

#include "Market/DataProvider/DataEngine.h"

bool TechLine::useExRightsPrices(int cycle)
{
    if (cycle != 7)
        return false;
    const DataEngine& engine = DataEngine::Instance();
    return useExRightsPrices(cycle, engine.stockERType, engine.stk_type);
}
