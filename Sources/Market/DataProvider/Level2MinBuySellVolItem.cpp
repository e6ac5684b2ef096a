/*
 * Formats one minute's buy and sell volumes, each into its own string, anew at each call.
 */
#include "Market/DataProvider/Level2MinBuySellVolItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const std::string& Level2MinBuySellVolItem::getNumBuyString() { return RF::keep(strnumbuy, Util::FormatVolume(numbuy)); }
const std::string& Level2MinBuySellVolItem::getNumSellString()
{
    return RF::keep(strnumsell, Util::FormatVolume(numsell));
}
