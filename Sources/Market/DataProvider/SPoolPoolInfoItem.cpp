/*
 * Formats the latest price of a pooled stock with the stock's own type and decimals, not those of
 * the open security, and colours it against the previous close.
 */
#include "Market/DataProvider/SPoolPoolInfoItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

const gfx::Color* SPoolPoolInfoItem::getNameColor() const { return RecordFormat::color("clrText"); }

const std::string& SPoolPoolInfoItem::getNewPriceString()
{
    return RecordFormat::keep(strnewprice, Util::FormatPrice(newprice, Util::GetLenCount(nType), median));
}

const gfx::Color* SPoolPoolInfoItem::getNewPriceColor() const { return Util::getColorFromPrice(newprice, lastclose); }
