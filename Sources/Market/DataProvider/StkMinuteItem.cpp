/*
 * Formats one intraday minute as text and picks its colours. The price, the average and the change
 * are coloured against the close that closeprice() reads from the engine, which is not stored in
 * the item.
 */
#include "Market/DataProvider/StkMinuteItem.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

namespace {

// Looked up on each call, so items follow the series the engine holds now. Without a series the
// reference is 0, which goes on to the colour and percentage helpers as it is.
int32_t closeprice()
{
    const auto& minute = DataEngine::Instance().stk_minute;
    return minute ? minute->closeprice : 0;
}

} // namespace

const std::string& StkMinuteItem::getTimeString() { return RF::keep(strtime, RF::hourMinute(time)); }
const gfx::Color* StkMinuteItem::getTimeColor() const { return RF::color("clrText"); }
const std::string& StkMinuteItem::getPriceString() { return RF::keep(strprice, RF::securityPrice(price)); }
const gfx::Color* StkMinuteItem::getPriceColor() const { return Util::getColorFromPrice(price, closeprice()); }
const std::string& StkMinuteItem::getVolString() { return RF::keep(strvol, Util::FormatVolume(vol)); }
const gfx::Color* StkMinuteItem::getVolColor() const { return RF::color("clrVol"); }
const std::string& StkMinuteItem::getAveString() { return RF::keep(strave, RF::securityPrice(ave)); }
const gfx::Color* StkMinuteItem::getAveColor() const { return Util::getColorFromPrice(ave, closeprice()); }
const std::string& StkMinuteItem::getXSString() { return RF::keep(strxs, Util::FormatVolume(xs)); }
const gfx::Color* StkMinuteItem::getXSColor() const { return RF::color("clrVol"); }
const std::string& StkMinuteItem::getZFString() { return RF::keep(strzf, RF::percentChange(price, closeprice(), false)); }
// Same inputs as getPriceColor, so a price and its change share one colour.
const gfx::Color* StkMinuteItem::getZFColor() const { return Util::getColorFromPrice(price, closeprice()); }
