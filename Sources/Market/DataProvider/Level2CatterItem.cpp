/*
 * Gives one big-trade row its type text and colour, time and volume.
 */
#include "Market/DataProvider/Level2CatterItem.h"

#include "Market/DataProvider/Level2Types.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const std::string& Level2CatterItem::getTypeString()
{
    // The null test matters: assigning a null pointer to a std::string is undefined.
    if (const char* text = level2TradeTypeText(jytype))
        strtype = text;
    return strtype;
}

const gfx::Color* Level2CatterItem::getTypeColor() const
{
    // Types 0 and 2 are the buying kinds; unknown values take "clrFall" too.
    return RF::color(jytype == 0 || jytype == 2 ? "clrRise" : "clrFall");
}

const std::string& Level2CatterItem::getDateString() { return RF::keep(strdate, RF::hourMinute(date)); }
const std::string& Level2CatterItem::getVolString() { return RF::keep(strvol, Util::FromInteger(vol)); }
