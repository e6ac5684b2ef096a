/*
 * Builds the single shared TradeUserData when Instance() is first called.
 */
#include "Market/DataProvider/TradeUserData.h"

TradeUserData& TradeUserData::Instance()
{
    static TradeUserData data;
    return data;
}
