/*
 * Formats the order-size shares and unit counts of one answer, each getter rewriting the string
 * member that belongs to its field. Shares go through RF::share as ten-thousandths, so 2500 stands
 * for a quarter.
 */
#include "Market/DataProvider/Level2Catter.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const std::string& Level2Catter::getMidPerString() { return RF::keep(strmidper, RF::share(midper)); }
const std::string& Level2Catter::getBigPerString() { return RF::keep(strbigper, RF::share(bigper)); }
const std::string& Level2Catter::getBigBigPerString() { return RF::keep(strbigbigper, RF::share(bigbigper)); }
const std::string& Level2Catter::getMidPerSellString() { return RF::keep(strmidper_sell, RF::share(midper_sell)); }
const std::string& Level2Catter::getBigPerSellString() { return RF::keep(strbigper_sell, RF::share(bigper_sell)); }
const std::string& Level2Catter::getBigBigPerSellString()
{
    return RF::keep(strbigbigper_sell, RF::share(bigbigper_sell));
}
// The GG getters read the jg fields and print them as plain integers, not as shares.
const std::string& Level2Catter::getGGBuyUnitString() { return RF::keep(strjgbuyunit, Util::FromInteger(jgbuyunit)); }
const std::string& Level2Catter::getGGSellUnitString()
{
    return RF::keep(strjgsellunit, Util::FromInteger(jgsellunit));
}
