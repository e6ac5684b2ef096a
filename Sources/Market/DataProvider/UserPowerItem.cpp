/*
 * Unpacks a 32-bit period into begin and end dates and formats each on request. A zero day or
 * month is answered with "--" before Util::formatDate is reached, so the no-end value of 2000, 0,
 * 0 is not printed as a date.
 */
#include "Market/DataProvider/UserPowerItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

UserPowerItem UserPowerItem::fromPacked(int32_t range)
{
    UserPowerItem item;
    Util::parsePowerDate(range, &item.beginyear, &item.beginmonth, &item.beginday, &item.endyaer, &item.endmonth,
                         &item.endday);
    return item;
}

const std::string& UserPowerItem::getBegindateString()
{
    if (beginday == 0 || beginmonth == 0)
        return RecordFormat::keep(strbegindate, FormatText("--"));
    return RecordFormat::keep(strbegindate, Util::formatDate(beginyear, beginmonth, beginday));
}

const std::string& UserPowerItem::getEnddateString()
{
    if (endday == 0 || endmonth == 0)
        return RecordFormat::keep(strenddate, FormatText("--"));
    return RecordFormat::keep(strenddate, Util::formatDate(endyaer, endmonth, endday));
}
