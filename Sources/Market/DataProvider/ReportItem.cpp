/*
 * Formats one trade tick, partly from state outside the tick itself. The price text takes its
 * width and decimals from the open security, and the price colour takes its reference from the
 * tick page the engine holds.
 */
#include "Market/DataProvider/ReportItem.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const std::string& ReportItem::getTimeString() { return RF::keep(strtime, RF::hourMinute(time)); }
const gfx::Color* ReportItem::getTimeColor() const { return RF::color("clrText"); }
const std::string& ReportItem::getPriceString() { return RF::keep(strprice, RF::securityPrice(price)); }

const gfx::Color* ReportItem::getPriceColor() const
{
    const auto& page = DataEngine::Instance().reportdata;
    // Without a page the reference passed on is 0.
    return Util::getColorFromPrice(price, page ? page->lastclose : 0);
}

const std::string& ReportItem::getVolString() { return RF::keep(strvol, Util::FormatVolume(vol)); }
const gfx::Color* ReportItem::getVolColor() const { return RF::color("clrVol"); }
