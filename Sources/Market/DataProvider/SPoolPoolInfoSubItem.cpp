/*
 * Offers the packed entry time of a pool stock in three text forms, each made by SPoolTime from
 * the same in_time and kept in its own string, so the references can be used side by side.
 */
#include "Market/DataProvider/SPoolPoolInfoSubItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Market/DataProvider/SPoolTime.h"

const std::string& SPoolPoolInfoSubItem::getInPoolTimeString()
{
    return RecordFormat::keep(strintime, SPoolTime::inPoolTime(in_time));
}

const std::string& SPoolPoolInfoSubItem::getDateString() { return RecordFormat::keep(strdate, SPoolTime::date(in_time)); }

const std::string& SPoolPoolInfoSubItem::getTimeString() { return RecordFormat::keep(strtime, SPoolTime::time(in_time)); }
