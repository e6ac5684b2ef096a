/*
 * Formats one ladder slot's price and volume into the slot's own strings and picks their colours.
 */
#include "Market/DataProvider/L2ExBuySellItem.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const std::string& L2ExBuySellItem::getPriceString() { return RF::keep(strprice, RF::securityPrice(price)); }

const gfx::Color* L2ExBuySellItem::getPriceColor() const
{
    const auto& dynamic = DataEngine::Instance().stk_dynamic;
    // With no quote held the reference passed is 0, so the pointer is never dereferenced when
    // empty.
    return Util::getColorFromPrice(price, dynamic ? dynamic->lastclose : 0);
}

const std::string& L2ExBuySellItem::getVolString() { return RF::keep(strvol, Util::FormatVolume(vol)); }
const gfx::Color* L2ExBuySellItem::getVolColor() const { return RF::color("clrVol"); }
